#include "trace/ClipboardOutline.h"

#include <algorithm>
#include <limits>
#include <new>

#include "outline/ContourRecord.h"

namespace trace {
namespace {

using outline::Fixed;
using outline::FixedPoint;

Fixed Saturate(std::int64_t v) {
  return static_cast<Fixed>(
      std::clamp<std::int64_t>(v, std::numeric_limits<Fixed>::min(), std::numeric_limits<Fixed>::max()));
}

// A point relative to the image centre, scaled, in 16.16 but not yet moved or
// flipped. 64-bit throughout, so large ems and far control points do not wrap.
struct Relative {
  std::int64_t x;
  std::int64_t y;
};

// A path in finer units than pixels is scaled by the same factor per pixel,
// its points divided down after scaling, so they keep their fractions.
Relative RelativeOf(const PathPlacement& p, PathPoint point) {
  const std::int64_t units = p.unitsPerPixel;
  return {(static_cast<std::int64_t>(point.x) - units * p.imageCentreX) * p.scale / units,
          (static_cast<std::int64_t>(point.y) - units * p.imageCentreY) * p.scale / units};
}

FixedPoint ToGlyph(const PathPlacement& p, Relative r) {
  return {Saturate(p.glyphCentreX + r.x), Saturate(p.glyphCentreY - r.y)};
}

// Control point of the quadratic that stands for the half of the cubic
// a-b-c-d next to a: (3 (3a + 7b + c) - d) / 32, plus half a unit.
std::int64_t HalfControl(std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d) {
  return (3 * (3 * a + 7 * b + c) - d + 16 * std::int64_t{outline::kFixedOne}) / 32;
}

outline::Contour SubpathContour(const TracedPath& path, const SubpathRange& sub,
                                const PathPlacement& placement) {
  outline::Contour contour;
  // The last node closes onto the first, within a pixel of it: it is left out.
  for (std::size_t j = 0; j + 1 < sub.count; ++j) {
    const PathNode& node = path.nodes[sub.first + j];
    const PathNode& next = path.nodes[sub.first + j + 1];
    contour.points.push_back({1, 0, 0});
    const FixedPoint anchor = ToGlyph(placement, RelativeOf(placement, node.anchor));
    contour.points.back().x = anchor.x;
    contour.points.back().y = anchor.y;
    if ((node.flags & CurveOut) == 0) continue;
    const Relative p0 = RelativeOf(placement, node.anchor);
    const Relative p1 = RelativeOf(placement, node.out);
    const Relative p2 = RelativeOf(placement, next.in);
    const Relative p3 = RelativeOf(placement, next.anchor);
    const FixedPoint q1 =
        ToGlyph(placement, {HalfControl(p0.x, p1.x, p2.x, p3.x), HalfControl(p0.y, p1.y, p2.y, p3.y)});
    const FixedPoint q2 =
        ToGlyph(placement, {HalfControl(p3.x, p2.x, p1.x, p0.x), HalfControl(p3.y, p2.y, p1.y, p0.y)});
    contour.points.push_back({0, q1.x, q1.y});
    contour.points.push_back({0, q2.x, q2.y});
  }
  return contour;
}

}  // namespace

PathPlacement PlacePath(const TracedPath& path, const outline::EmGeometry& em) {
  const PathBounds& b = path.bounds;
  const std::int64_t m =
      std::max(static_cast<std::int64_t>(b.maxX) - b.minX, static_cast<std::int64_t>(b.maxY) - b.minY);
  PathPlacement p;
  // Within 16 bits the ratio is the outline model's own; beyond, the same
  // quotient taken in 64 bits.
  const Fixed ratio = m <= 0x7FFF ? outline::FixedRatio(em.workingEm, static_cast<std::int32_t>(m))
                                  : Saturate((std::int64_t{em.workingEm} << 16) / m);
  p.scale = outline::FixedMul(ratio, outline::FixedRatio(1000, 1024));
  p.imageCentreX = static_cast<std::int32_t>((static_cast<std::int64_t>(b.minX) + b.maxX) / 2);
  p.imageCentreY = static_cast<std::int32_t>((static_cast<std::int64_t>(b.minY) + b.maxY) / 2);
  p.unitsPerPixel = std::max(1, path.unitsPerPixel);
  p.glyphCentreX = static_cast<Fixed>((em.emBox.left + em.emBox.right) * 32768);
  p.glyphCentreY = static_cast<Fixed>((em.emBox.bottom + em.emBox.top) * 32768);
  return p;
}

FixedPoint MapPoint(const PathPlacement& placement, PathPoint p) {
  return ToGlyph(placement, RelativeOf(placement, p));
}

std::optional<outline::ContourList> TracedContours(const TracedPath& path, const outline::EmGeometry& em) {
  try {
    const PathPlacement placement = PlacePath(path, em);
    outline::ContourList contours;
    for (const SubpathRange& sub : ClosedSubpaths(path)) {
      auto contour = std::make_unique<outline::Contour>(SubpathContour(path, sub, placement));
      if (contour->points.size() > outline::kMaxContourPoints) continue;
      outline::ContourBounds(*contour);
      contours.push_back(std::move(contour));
    }
    return contours;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

std::optional<std::vector<std::uint8_t>> BuildClipboardOutline(const TracedPath& path,
                                                               const outline::EmGeometry& em) {
  try {
    const PathPlacement placement = PlacePath(path, em);
    std::vector<std::uint8_t> block(2, 0);
    std::uint16_t count = 0;
    for (const SubpathRange& sub : ClosedSubpaths(path)) {
      // Room is reserved for the worst case of a curve after every node.
      if (block.size() + 30 * sub.count + outline::kContourHeaderSize > kClipboardBlockLimit) continue;
      outline::AppendContourRecord(SubpathContour(path, sub, placement), block);
      ++count;
    }
    block[0] = static_cast<std::uint8_t>(count);
    block[1] = static_cast<std::uint8_t>(count >> 8);
    return block;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace trace
