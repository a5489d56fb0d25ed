/*
 * Flattens each closed subpath into a polyline of integer points: straight segments give their
 * start anchor, curves the samples CurveSample takes from the shared weight table, and the closing
 * segment brings the line back to the first anchor.
 */
#include "trace/Polyline.h"

#include <algorithm>
#include <new>

namespace trace {

std::vector<Polyline> TracedPolylines(const TracedPath& path) {
  try {
    std::vector<Polyline> polylines;
    // Clamping to 1 keeps a zero or negative unitsPerPixel from reaching the division below.
    const std::int32_t units = std::max(1, path.unitsPerPixel);
    for (const SubpathRange& sub : ClosedSubpaths(path)) {
      Polyline line;
      const auto node = [&](std::size_t j) -> const PathNode& { return path.nodes[sub.first + j]; };
      for (std::size_t j = 0; j + 1 < sub.count; ++j) {
        if (!IsCurveSegment(node(j), node(j + 1))) {
          line.push_back(node(j).anchor);
          continue;
        }
        for (int k = 0; k < kCurveSteps; ++k) line.push_back(CurveSample(node(j), node(j + 1), k));
      }
      const PathNode& last = node(sub.count - 1);
      const PathNode& first = node(0);
      if (IsCurveSegment(last, first)) {
        for (int k = 0; k <= kCurveSteps; ++k) line.push_back(CurveSample(last, first, k));
      } else {
        line.push_back(last.anchor);
        line.push_back(first.anchor);
      }
      if (units > 1) {
        // Scaling comes after sampling, and integer division truncates toward zero: with 4 units,
        // 7 becomes 1 and -7 becomes -1.
        for (PathPoint& p : line) p = {p.x / units, p.y / units};
      }
      polylines.push_back(std::move(line));
    }
    return polylines;
  } catch (const std::bad_alloc&) {
    return {};
  }
}

}  // namespace trace
