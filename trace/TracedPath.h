// The traced path: closed subpaths of straight and cubic Bezier segments in
// image pixels or a whole fraction of them (y downward), the record that
// fitting produces and that the window draws, the clipboard conversion scales
// and the SVG writer writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace trace {

enum PathNodeFlag : std::uint16_t {
  CurveIn = 0x0001,   // the segment arriving at this node is a curve
  CurveOut = 0x0002,  // the segment leaving this node is a curve
  SubpathStart = 0x0010,
  SubpathEnd = 0x0020,
  SubpathClosed = 0x0100,  // on the first and the last node of a closed subpath
};

struct PathPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const PathPoint&) const = default;
};

struct PathNode {
  std::uint16_t flags = 0;
  PathPoint anchor;
  PathPoint in;   // control point of the curve arriving here
  PathPoint out;  // control point of the curve leaving here
};

// Start values of an empty path: minima above maxima.
struct PathBounds {
  std::int32_t minX = 0x7FFF;
  std::int32_t minY = 0x7FFF;
  std::int32_t maxX = -0x7FFF;
  std::int32_t maxY = -0x7FFF;
  bool operator==(const PathBounds&) const = default;
};

// What a path point stands for: the default trace runs through pixel
// centres, the exact trace along pixel sides, through pixel corners.
enum class PathGrid : std::uint8_t {
  PixelCentres,  // point (x, y) is the centre of pixel (x, y)
  PixelCorners,  // point (x, y) is the top-left corner of pixel (x, y)
};

struct TracedPath {
  PathGrid grid = PathGrid::PixelCentres;
  // Path coordinates count 1/unitsPerPixel of a pixel: the default trace's
  // whole pixels (1), the exact trace's quarter pixels (4), fine enough that
  // a long edge is not shifted by rounding. The bounds are whole pixels.
  std::int32_t unitsPerPixel = 1;
  PathBounds bounds;
  std::size_t subpathCount = 0;
  std::vector<PathNode> nodes;  // subpath after subpath

  bool IsEmpty() const { return subpathCount == 0 || nodes.empty(); }
};

// Nodes [first, first + count) of one subpath.
struct SubpathRange {
  std::size_t first = 0;
  std::size_t count = 0;
};

// The closed subpaths of a path in order: each runs from a node with
// SubpathStart and SubpathClosed to the next node with SubpathEnd and
// SubpathClosed. Nodes outside such a pair are passed over.
std::vector<SubpathRange> ClosedSubpaths(const TracedPath& path);

// The segment from one node to the next is a curve when either end says so.
inline bool IsCurveSegment(const PathNode& from, const PathNode& to) {
  return (from.flags & CurveOut) != 0 || (to.flags & CurveIn) != 0;
}

// The cubic Bernstein weights (1-t)^3, 3t(1-t)^2, 3t^2(1-t), t^3 at
// t = k/20, k = 0 ... 20, in single precision: the samples that drawing and
// the bounding box take of every curve.
inline constexpr int kCurveSteps = 20;
struct CurveWeights {
  float w[kCurveSteps + 1][4];
};
const CurveWeights& DrawingWeights();

// Point k (0 ... 20) of the curve from a to b, truncated toward zero.
PathPoint CurveSample(const PathNode& a, const PathNode& b, int k);

// Bounding box of the anchors and the curve samples at k = 1 ... 19 of every
// segment, closing segments included, in whole pixels (a path in finer units
// is boxed by the pixels round it); the start values for fewer than 2 nodes.
PathBounds PathBoundingBox(const TracedPath& path);

}  // namespace trace
