// The trace command from image to traced path, for the image window and the
// batch tool: load -> TraceBitmap -> TracedPolylines to draw,
// BuildClipboardOutline to copy, TracedContours or TracedPathSvg to write.
#pragma once

#include <cstddef>
#include <optional>

#include "charsmith/trace/CurveFit.h"
#include "charsmith/trace/MonoImage.h"
#include "charsmith/trace/TracedPath.h"

namespace trace {

struct TraceSettings {
  std::size_t minimumLength = 10;  // chains of this many points or fewer are noise
  FitSettings fit;
};

// Edge map, contours and fit of the ink of an image. An image without ink
// gives an empty path; nullopt only when memory runs out (message 216).
std::optional<TracedPath> TraceBitmap(const Bitmap& image, const TraceSettings& settings = {});

}  // namespace trace
