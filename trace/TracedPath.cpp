/*
 * Helpers over a path's flat node list: closed subpaths are found by their flag pairs, cubic
 * segments are sampled at 21 fixed parameters from a weight table built once, and a path is boxed
 * by its anchors and those same samples, so drawing and bounds see identical points.
 */
#include "trace/TracedPath.h"

#include <algorithm>

namespace trace {
namespace {

// Row k holds the four weights at t = k/20. For example, k = 10 gives t = 0.5 and weights 0.125,
// 0.375, 0.375, 0.125; they are computed in double, then stored as float.
CurveWeights MakeWeights() {
  CurveWeights table{};
  for (int k = 0; k <= kCurveSteps; ++k) {
    const double t = static_cast<double>(k) / kCurveSteps;
    const double s = 1.0 - t;
    table.w[k][0] = static_cast<float>(s * s * s);
    table.w[k][1] = static_cast<float>(3.0 * t * s * s);
    table.w[k][2] = static_cast<float>(3.0 * t * t * s);
    table.w[k][3] = static_cast<float>(t * t * t);
  }
  return table;
}

void Extend(PathBounds& b, PathPoint p) {
  b.minX = std::min(b.minX, p.x);
  b.minY = std::min(b.minY, p.y);
  b.maxX = std::max(b.maxX, p.x);
  b.maxY = std::max(b.maxY, p.y);
}

}  // namespace

std::vector<SubpathRange> ClosedSubpaths(const TracedPath& path) {
  // A node opens or closes a subpath only when both of its bits are set; SubpathStart alone is
  // skipped.
  constexpr std::uint16_t kStart = SubpathStart | SubpathClosed;
  constexpr std::uint16_t kEnd = SubpathEnd | SubpathClosed;
  std::vector<SubpathRange> ranges;
  const auto& nodes = path.nodes;
  std::size_t i = 0;
  while (i < nodes.size()) {
    if ((nodes[i].flags & kStart) != kStart) {
      ++i;
      continue;
    }
    std::size_t last = i;
    while (last < nodes.size() && (nodes[last].flags & kEnd) != kEnd) ++last;
    // A start with no matching end drops that subpath and ends the scan.
    if (last == nodes.size()) break;
    ranges.push_back({i, last - i + 1});
    // Scanning resumes past the end node, so ranges never overlap.
    i = last + 1;
  }
  return ranges;
}

const CurveWeights& DrawingWeights() {
  static const CurveWeights table = MakeWeights();
  return table;
}

PathPoint CurveSample(const PathNode& a, const PathNode& b, int k) {
  const float* w = DrawingWeights().w[k];
  const float x = w[0] * static_cast<float>(a.anchor.x) + w[1] * static_cast<float>(a.out.x) +
                  w[2] * static_cast<float>(b.in.x) + w[3] * static_cast<float>(b.anchor.x);
  const float y = w[0] * static_cast<float>(a.anchor.y) + w[1] * static_cast<float>(a.out.y) +
                  w[2] * static_cast<float>(b.in.y) + w[3] * static_cast<float>(b.anchor.y);
  return {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
}

PathBounds PathBoundingBox(const TracedPath& path) {
  PathBounds bounds;
  if (path.nodes.size() < 2) return bounds;
  for (const SubpathRange& sub : ClosedSubpaths(path)) {
    for (std::size_t j = 0; j < sub.count; ++j) {
      const PathNode& a = path.nodes[sub.first + j];
      // The modulo wraps the last node back to the first, so the closing segment is boxed too.
      const PathNode& b = path.nodes[sub.first + (j + 1) % sub.count];
      Extend(bounds, a.anchor);
      Extend(bounds, b.anchor);
      if (!IsCurveSegment(a, b)) continue;
      // Samples at k = 0 and 20 are the anchors already added.
      for (int k = 1; k < kCurveSteps; ++k) Extend(bounds, CurveSample(a, b, k));
    }
  }
  const std::int32_t units = path.unitsPerPixel;
  // The check skips the empty start values, whose minima lie above their maxima.
  if (units > 1 && bounds.minX <= bounds.maxX) {
    // down rounds toward minus infinity and up toward plus infinity; with 4 units, down(-5) = -((5
    // + 3) / 4) = -2 and up(5) = 2, so the box covers every fractional point.
    const auto down = [units](std::int32_t v) { return v >= 0 ? v / units : -((-v + units - 1) / units); };
    const auto up = [units](std::int32_t v) { return v >= 0 ? (v + units - 1) / units : -(-v / units); };
    bounds = {down(bounds.minX), down(bounds.minY), up(bounds.maxX), up(bounds.maxY)};
  }
  return bounds;
}

}  // namespace trace
