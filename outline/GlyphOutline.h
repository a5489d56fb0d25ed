// The in-memory outline of one glyph: closed TrueType contours of on-curve
// nodes and quadratic control points, in working units (Fixed, y up).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "outline/Fixed.h"

namespace outline {

struct OutlinePoint {
  std::int16_t onCurve = 0;  // 1 node, 0 control point; any non-zero value is a node
  Fixed x = 0;
  Fixed y = 0;

  bool IsOnCurve() const { return onCurve != 0; }
};

// A rectangle in the sense of a Windows RECT: top is the smallest y and
// bottom the largest, although outline y grows upwards.
struct Rect32 {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;

  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool Contains(std::int32_t x, std::int32_t y) const {
    return x >= left && x < right && y >= top && y < bottom;
  }
  bool operator==(const Rect32&) const = default;
};

// The union of two rectangles, ignoring empty ones (an empty result is all zero).
Rect32 UnionRect(const Rect32& a, const Rect32& b);

struct Contour {
  Rect32 bounds;                 // whole working units, kept current by ContourBounds
  std::int16_t orientation = 0;  // +1 clockwise, -1 counter-clockwise; set by orientation correction
  std::int16_t depth = 0;        // enclosing contours; set by orientation correction
  std::vector<OutlinePoint> points;

  std::size_t PointCount() const { return points.size(); }
  bool StartsOnCurve() const { return !points.empty() && points[0].IsOnCurve(); }
};

// A glyph holds at most this many contours and a contour this many points:
// the counts are 16-bit in glyph data and on the clipboard.
inline constexpr std::size_t kMaxContours = 0xFFFF;
inline constexpr std::size_t kMaxContourPoints = 0xFFFF;

// A slot may be null for a moment inside an operation; every walk skips it.
using ContourList = std::vector<std::unique_ptr<Contour>>;

class GlyphOutline {
 public:
  GlyphOutline() = default;
  GlyphOutline(GlyphOutline&&) noexcept = default;
  GlyphOutline& operator=(GlyphOutline&&) noexcept = default;

  // Holds a glyph (possibly with no contours), as opposed to nothing at all.
  bool HasGlyph() const { return hasGlyph_; }
  ContourList* Glyph() { return hasGlyph_ ? &contours_ : nullptr; }
  const ContourList* Glyph() const { return hasGlyph_ ? &contours_ : nullptr; }
  std::size_t ContourCount() const { return contours_.size(); }
  // The contour in slot i, or null for a null slot or an index past the end.
  Contour* ContourAt(std::size_t i);
  const Contour* ContourAt(std::size_t i) const;

  void AttachOutline(ContourList contours);
  void FreeOutline();
  void SwapOutlines(GlyphOutline& other);
  // Replaces target with a deep copy of this outline.
  void CloneOutline(GlyphOutline& target) const;
  // Makes point 0 of every contour an on-curve node without changing its shape.
  void NormalizeStart();

 private:
  bool hasGlyph_ = false;
  ContourList contours_;
};

// Integer point of a flattened polyline, in rounded working units.
struct PolyPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const PolyPoint&) const = default;
};

struct FixedPoint {
  Fixed x = 0;
  Fixed y = 0;
};

// The shared point buffer that contours are flattened into for drawing. It
// grows to the largest contour seen and is reused, so drawing allocates
// nothing in the steady state.
using ScratchPoints = std::vector<PolyPoint>;

// Samples the quadratic P0-P1-P2 at t = 1/16 ... 16/16 and appends the sixteen
// rounded points (P0 itself is not output). Returns 16.
std::size_t FlattenQuadratic(FixedPoint p0, FixedPoint p1, FixedPoint p2, ScratchPoints& out);

// The same sixteen rounded samples without a buffer, for hit testing and
// region building, which sample one segment at a time.
std::array<PolyPoint, 16> QuadraticSamples(FixedPoint p0, FixedPoint p1, FixedPoint p2);

// Replaces out with the closed polyline of the contour (the first point is
// repeated at the end) and returns its point count; 0 for an empty contour or
// one whose point 0 is a control point.
std::size_t FlattenContour(const Contour& contour, ScratchPoints& out);

// Recomputes contour.bounds from its curve.
void ContourBounds(Contour& contour);

// Walks the closed outline of a contour in drawing order. For every node of a
// run of nodes it calls node(point); for every quadratic segment it calls
// quad(start, control, end). Implied on-curve midpoints between consecutive
// control points are formed here. Nothing is called when the contour is empty
// or starts with a control point. Returns whether anything was walked; the
// outline then closes back onto point 0, which the caller handles.
template <typename NodeFn, typename QuadFn>
bool WalkContour(const Contour& contour, NodeFn&& node, QuadFn&& quad) {
  const auto& p = contour.points;
  const std::size_t n = p.size();
  if (n == 0 || !p[0].IsOnCurve()) return false;
  const FixedPoint start{p[0].x, p[0].y};
  FixedPoint pen = start;
  std::size_t i = 0;
  while (i < n) {
    if (p[i].IsOnCurve()) {
      for (; i < n && p[i].IsOnCurve(); ++i) {
        pen = {p[i].x, p[i].y};
        node(pen);
      }
      continue;
    }
    std::size_t j = i;
    while (j < n && !p[j].IsOnCurve()) ++j;
    for (std::size_t k = i; k + 1 < j; ++k) {
      const FixedPoint mid{FixedMidpoint(p[k].x, p[k + 1].x), FixedMidpoint(p[k].y, p[k + 1].y)};
      quad(pen, FixedPoint{p[k].x, p[k].y}, mid);
      pen = mid;
    }
    const FixedPoint end = j < n ? FixedPoint{p[j].x, p[j].y} : start;
    quad(pen, FixedPoint{p[j - 1].x, p[j - 1].y}, end);
    pen = end;
    i = j < n ? j + 1 : n;
  }
  return true;
}

}  // namespace outline
