// Geometry the tracing tests judge results by.
#pragma once

#include <cstdint>
#include <vector>

#include "trace/Contours.h"
#include "trace/Coverage.h"
#include "trace/TracedPath.h"

namespace trace_fixtures {

// Twice the signed area of a closed chain; positive when it runs clockwise
// on the screen (y downward).
inline std::int64_t TwiceSignedArea(const std::vector<trace::ChainPoint>& points) {
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const auto& a = points[i];
    const auto& b = points[(i + 1) % points.size()];
    sum += static_cast<std::int64_t>(a.x) * b.y - static_cast<std::int64_t>(b.x) * a.y;
  }
  return sum;
}

// Pixels where the even-odd filled traced path and the ink of the image
// differ, sampled 4 x 4 per pixel.
inline double TraceError(const trace::TracedPath& path, const trace::Bitmap& image) {
  const auto polygons = trace::TracedPolygons(path, 32);
  const auto coverage = trace::EvenOddCoverage(polygons, image.width, image.height, 4);
  return trace::DifferingArea(image, coverage, 4);
}

// Pixels that come out wrong when the even-odd filled traced path is drawn
// onto the image's grid (a pixel at least half covered, 4 x 4 samples, is ink).
inline std::size_t WrongPixels(const trace::TracedPath& path, const trace::Bitmap& image) {
  const auto coverage = trace::EvenOddCoverage(trace::TracedPolygons(path, 32), image.width, image.height, 4);
  std::size_t wrong = 0;
  for (std::int32_t y = 0; y < image.height; ++y) {
    for (std::int32_t x = 0; x < image.width; ++x) {
      const bool drawn = 2 * coverage[static_cast<std::size_t>(y) * image.width + x] >= 16;
      if (drawn != image.IsInk(x, y)) ++wrong;
    }
  }
  return wrong;
}

}  // namespace trace_fixtures
