// The trace command from image to traced path, for the image window and the
// batch tool: load -> TraceBitmap -> TracedPolylines to draw,
// BuildClipboardOutline to copy, TracedContours or TracedPathSvg to write.
#pragma once

#include <cstddef>
#include <optional>

#include "trace/CurveFit.h"
#include "trace/ExactFit.h"
#include "trace/MonoImage.h"
#include "trace/TracedPath.h"

namespace trace {

struct TraceSettings {
  std::size_t minimumLength = 10;  // chains of this many points or fewer are noise
  FitSettings fit;
};

// Edge map, contours and fit of the ink of an image. An image without ink
// gives an empty path; nullopt only when memory runs out (kStrOutOfMemory).
std::optional<TracedPath> TraceBitmap(const Bitmap& image, const TraceSettings& settings = {});

// The exact trace: the ink's boundary along pixel sides, fitted into a path
// of pixel corners that hugs the ink. Empty and nullopt as TraceBitmap.
std::optional<TracedPath> TraceBitmapExact(const Bitmap& image, const ExactSettings& settings = {});

// Either trace, as the image window's setting and eudctool's --exact choose.
std::optional<TracedPath> TraceBitmapAs(const Bitmap& image, bool exact);

}  // namespace trace
