// Why an image could not be loaded, and the result of a load.
#pragma once

#include <string_view>

#include "trace/MonoImage.h"

namespace trace {

enum class ImageError {
  None,
  UnknownType,    // the extension is neither BMP nor PCX
  CannotOpen,     // the file cannot be opened or read
  NotAnImage,     // short or unknown header, PCX without its 0x0A mark
  NotMonochrome,  // more than one bit per pixel, more than one plane, or compressed
  BadSize,        // width or height zero or negative, PCX Xmax < Xmin or Ymax < Ymin,
                  // PCX bytes per line too few for the width
  TooLarge,       // a side above kMaxImageSide, or a file too big to be an image of that size
  Truncated,      // the PCX run-length data or the BMP pixel rows end before the image does
  OutOfMemory,
};

// The message for an error, in Traditional Chinese (UTF-8), as every program
// words it; empty for None. Which of these a program shows, and through which
// of its own strings, is the program's choice.
std::string_view ImageErrorText(ImageError error);

struct LoadedImage {
  ImageError error = ImageError::None;
  MonoImage image;  // meaningful only when error is None

  bool Ok() const { return error == ImageError::None; }
};

}  // namespace trace
