#include <algorithm>
#include <cstring>
#include <new>

#include "trace/ImageLoader.h"
#include "trace/LittleEndian.h"

namespace trace {
namespace {

constexpr std::size_t kPcxHeaderSize = 128;
constexpr std::uint8_t kPcxMark = 10;
constexpr std::uint8_t kRunFlag = 0xC0;

LoadedImage Failure(ImageError error) {
  LoadedImage result;
  result.error = error;
  return result;
}

// Decodes one scan line starting at pos into row: bytes are produced until
// at least bytesPerLine have been, a run never continues onto the next line,
// and bytes beyond the row are dropped. False when the data end first.
bool DecodeScanLine(std::span<const std::uint8_t> data, std::size_t& pos, std::uint32_t bytesPerLine,
                    std::uint8_t* row, std::size_t rowSize) {
  std::size_t written = 0;
  while (written < bytesPerLine) {
    if (pos >= data.size()) return false;
    const std::uint8_t code = data[pos++];
    std::size_t count = 1;
    std::uint8_t value = code;
    if ((code & kRunFlag) == kRunFlag) {
      if (pos >= data.size()) return false;
      count = code & 0x3F;
      value = data[pos++];
    }
    if (written < rowSize) std::memset(row + written, value, std::min(count, rowSize - written));
    written += count;
  }
  return true;
}

}  // namespace

LoadedImage ReadPcx(std::span<const std::uint8_t> bytes) {
  const LittleEndianBytes in{bytes};
  if (bytes.size() < kPcxHeaderSize || bytes[0] != kPcxMark) return Failure(ImageError::NotAnImage);

  const std::uint8_t bitsPerPixel = *in.U8(3);
  const std::uint16_t xMin = *in.U16(4);
  const std::uint16_t yMin = *in.U16(6);
  const std::uint16_t xMax = *in.U16(8);
  const std::uint16_t yMax = *in.U16(10);
  const std::uint8_t planes = *in.U8(65);
  const std::uint16_t bytesPerLine = *in.U16(66);

  if (bitsPerPixel != 1 || planes != 1) return Failure(ImageError::NotMonochrome);
  if (xMax < xMin || yMax < yMin) return Failure(ImageError::BadSize);
  const std::int32_t width = xMax - xMin + 1;
  const std::int32_t height = yMax - yMin + 1;
  if (width > kMaxImageSide || height > kMaxImageSide) return Failure(ImageError::TooLarge);
  // Fewer bytes per line than the width needs would leave every row unfilled:
  // the header is damaged.
  if (bytesPerLine < (width + 7) / 8) return Failure(ImageError::BadSize);

  LoadedImage result;
  result.image.colours = {kBlack, kWhite};  // the header's palette is not used
  Bitmap& pixels = result.image.pixels;
  try {
    pixels = Bitmap::Filled(width, height);
  } catch (const std::bad_alloc&) {
    return Failure(ImageError::OutOfMemory);
  }

  std::size_t pos = kPcxHeaderSize;
  for (std::int32_t y = 0; y < height; ++y) {
    if (!DecodeScanLine(bytes, pos, bytesPerLine, pixels.Row(y), pixels.stride))
      return Failure(ImageError::Truncated);
  }
  return result;
}

}  // namespace trace
