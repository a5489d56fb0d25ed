/*
 * Answers pointer queries against the outline and keeps the selection they feed. Outline tests
 * walk each contour with WalkContour, break quadratics into sixteen samples, and run SegmentNear
 * on every straight piece. Node and handle tests compare client pixels with mapped points and with
 * the handle rectangles LayoutHandles stored in the selection. Every selecting call rewrites
 * selection.selected and selection.unionBox together, so the box is the bounds of the selected
 * contours.
 */
#include "outline/HitTest.h"

#include <algorithm>
#include <cstdlib>

namespace outline {
namespace {

// 64-bit so that extreme coordinates cannot overflow the products below.
using Wide = std::int64_t;

Wide Abs(Wide v) { return v < 0 ? -v : v; }

PolyPoint Rounded(FixedPoint p) { return {FixedRound(p.x), FixedRound(p.y)}; }

// With all three tolerances at 5, a point counts as near within 10 units on each axis.
bool EdgeNear(PolyPoint a, PolyPoint b, std::int32_t px, std::int32_t py) {
  return SegmentNear(a.x, a.y, b.x, b.y, px, py, kNearTolerance, kNearTolerance, kNearTolerance);
}

// Appends contours to the selection in list order while there is room, and
// sets the union box over them.
template <typename Pred>
bool SelectWhere(const GlyphOutline& outline, SelectionState& selection, Pred&& wanted) {
  // Contours are taken in list order, so the kMaxSelected cap drops the ones at the end of the
  // list.
  selection.Clear();
  for (std::size_t i = 0; i < outline.ContourCount(); ++i) {
    if (selection.Count() >= SelectionState::kMaxSelected) break;
    const Contour* c = outline.ContourAt(i);
    if (c && wanted(*c)) selection.selected.push_back(static_cast<std::uint16_t>(i));
  }
  RefreshUnionBox(outline, selection);
  return !selection.Empty();
}

}  // namespace

bool SegmentNear(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t px,
                 std::int32_t py, std::int32_t tx, std::int32_t ty, std::int32_t tm) {
  const Wide dx = Wide{x2} - x1;
  const Wide dy = Wide{y2} - y1;
  const Wide nearX = Wide{tx} + tm;
  const Wide nearY = Wide{ty} + tm;
  // For a vertical segment the x distance must be under 10, and the summed distances to both ends
  // under length + 10, which lets py run up to 4 past either end. With y1 = 0 and y2 = 100, py =
  // 104 passes (108 < 110) and py = 105 fails.
  if (dx == 0) return Abs(Wide{px} - x1) < nearX && Abs(Wide{py} - y2) + Abs(Wide{py} - y1) < Abs(dy) + nearY;
  if (dy == 0) return Abs(Wide{py} - y1) < nearY && Abs(Wide{px} - x2) + Abs(Wide{px} - x1) < Abs(dx) + nearX;
  // Near vertically where the pointer's column crosses the segment, or
  // horizontally where its row does: the same rule as the two cases above,
  // so that shallow and steep edges are as easy to hit as level ones.
  const Wide xs = ((Wide{py} - y1) * dx + Wide{x1} * dy) / dy;
  // xs is the segment's x at row py and ys its y at column px, both truncated toward zero. For
  // (0,0)-(100,50) with pointer (40,22), ys = 2000/100 = 20, and 22 is within 10 of it.
  const Wide ys = ((Wide{px} - x1) * dy + Wide{y1} * dx) / dx;
  const bool inColumn = Abs(Wide{px} - x2) + Abs(Wide{px} - x1) < Abs(dx) + nearX;
  const bool inRow = Abs(Wide{py} - y2) + Abs(Wide{py} - y1) < Abs(dy) + nearY;
  return (inColumn && Abs(py - ys) < nearY) || (inRow && Abs(px - xs) < nearX);
}

// A quadratic never leaves the hull of its control points, so the rectangle rejects most pointers
// cheaply. The pointer must lie inside the rectangle itself, with no tolerance added.
bool CurveNear(FixedPoint p0, FixedPoint p1, FixedPoint p2, std::int32_t px, std::int32_t py) {
  const PolyPoint a = Rounded(p0), b = Rounded(p1), c = Rounded(p2);
  const Rect32 hull{std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::max({a.x, b.x, c.x}),
                    std::max({a.y, b.y, c.y})};
  if (!hull.Contains(px, py)) return false;
  // Edges run from the rounded start through the sixteen samples, the last of which is p2.
  PolyPoint from = a;
  for (const PolyPoint& to : QuadraticSamples(p0, p1, p2)) {
    if (EdgeNear(from, to, px, py)) return true;
    from = to;
  }
  return false;
}

bool ContourNear(const Contour& contour, std::int32_t px, std::int32_t py) {
  // Point 0 is read on the next line, so an empty contour, or one that starts with a control
  // point, is rejected first.
  if (!contour.StartsOnCurve()) return false;
  const PolyPoint start = Rounded({contour.points[0].x, contour.points[0].y});
  PolyPoint pen = start;
  bool atStart = true;  // point 0 has no incoming edge until the outline closes
  bool hit = false;
  WalkContour(
      contour,
      [&](FixedPoint p) {
        const PolyPoint q = Rounded(p);
        if (!hit && !atStart) hit = EdgeNear(pen, q, px, py);
        atStart = false;
        pen = q;
      },
      [&](FixedPoint p0, FixedPoint p1, FixedPoint p2) {
        if (!hit) hit = CurveNear(p0, p1, p2, px, py);
        pen = Rounded(p2);
      });
  // WalkContour leaves the closing edge from the last pen position back to point 0 to the caller.
  return hit || EdgeNear(pen, start, px, py);
}

std::optional<NodeRef> NodeAt(const GlyphOutline& outline, const SelectionState& selection,
                              const ViewMapping& mapping, std::int32_t clientX, std::int32_t clientY) {
  for (const std::uint16_t index : selection.selected) {
    const Contour* c = outline.ContourAt(index);
    if (!c) continue;
    for (std::size_t k = 0; k < c->points.size(); ++k) {
      const OutlinePoint& p = c->points[k];
      const PolyPoint dev = mapping.ToDevice(FixedRound(p.x), FixedRound(p.y));
      // Point 0 has a larger marker, a 9 by 9 pixel square against 7 by 7 for the others, and both
      // tests include the edge.
      const Wide r = k == 0 ? 4 : 3;
      if (Abs(Wide{dev.x} - clientX) <= r && Abs(Wide{dev.y} - clientY) <= r)
        return NodeRef{index, static_cast<std::int32_t>(k)};
    }
  }
  return std::nullopt;
}

// A box narrower than 12 is widened about its centre: left 100 and right 104 give width 5, so the
// centre is 102 and the box becomes 96 to 108.
void LayoutHandles(const DeviceRect& box, SelectionState& selection) {
  std::int32_t xL = box.left, xR = box.right, y1 = box.top, y2 = box.bottom;
  // Too small a box would bury the handles in each other: widen it to 12.
  if (Abs(Wide{xR} - xL + 1) < 12) {
    const std::int32_t m = (xL + xR) / 2;
    xL = m - 6;
    xR = m + 6;
  }
  if (Abs(Wide{y2} - y1 + 1) < 12) {
    const std::int32_t m = (y1 + y2) / 2;
    y1 = m - 6;
    y2 = m + 6;
  }
  const std::int32_t mx = (xL + xR) / 2;
  const std::int32_t my = (y1 + y2) / 2;
  // The order must match DragKind, since HandleAt returns index + kHandleLowerLeft. The corner
  // handles are 6-pixel squares just outside the box, and the edge handles are centred on their
  // sides.
  selection.handles = {{
      {xL - 6, y1, xL, y1 + 6},      // 2 lower left
      {mx - 3, y1, mx + 3, y1 + 6},  // 3 lower edge
      {xR, y1, xR + 6, y1 + 6},      // 4 lower right
      {xL - 6, my - 3, xL, my + 3},  // 5 left edge
      {xR, my - 3, xR + 6, my + 3},  // 6 right edge
      {xL - 6, y2 - 6, xL, y2},      // 7 upper left
      {mx - 3, y2 - 6, mx + 3, y2},  // 8 upper edge
      {xR, y2 - 6, xR + 6, y2},      // 9 upper right
  }};
}

int HandleAt(const SelectionState& selection, std::int32_t clientX, std::int32_t clientY) {
  if (selection.Empty()) return 0;
  for (std::size_t i = 0; i < selection.handles.size(); ++i)
    if (selection.handles[i].Contains(clientX, clientY)) return static_cast<int>(i) + kHandleLowerLeft;
  return 0;
}

// Only the first hit in list order is selected. The bounds test comes first, without tolerance, so
// a pointer outside a contour's bounds never hits it.
bool SelectAt(const GlyphOutline& outline, SelectionState& selection, std::int32_t px, std::int32_t py) {
  selection.Clear();
  selection.unionBox = {};
  for (std::size_t i = 0; i < outline.ContourCount(); ++i) {
    const Contour* c = outline.ContourAt(i);
    if (c && c->bounds.Contains(px, py) && ContourNear(*c, px, py)) {
      selection.selected.push_back(static_cast<std::uint16_t>(i));
      selection.unionBox = c->bounds;
      return true;
    }
  }
  return false;
}

// The corners may come in any order, so they are put in order before the containment test.
bool SelectInside(const GlyphOutline& outline, SelectionState& selection, const Rect32& rect) {
  const Rect32 r{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom),
                 std::max(rect.left, rect.right), std::max(rect.top, rect.bottom)};
  return SelectWhere(outline, selection, [&](const Contour& c) {
    return c.bounds.left >= r.left && c.bounds.top >= r.top && c.bounds.right <= r.right &&
           c.bounds.bottom <= r.bottom;
  });
}

bool SelectAll(const GlyphOutline& outline, SelectionState& selection) {
  return SelectWhere(outline, selection, [](const Contour&) { return true; });
}

bool SelectionHit(const GlyphOutline& outline, const SelectionState& selection, std::int32_t px,
                  std::int32_t py) {
  // Unlike SelectAt, there is no bounds test first, so each selected outline is walked in full.
  return std::any_of(selection.selected.begin(), selection.selected.end(), [&](std::uint16_t i) {
    const Contour* c = outline.ContourAt(i);
    return c && ContourNear(*c, px, py);
  });
}

void RefreshUnionBox(const GlyphOutline& outline, SelectionState& selection) {
  bool first = true;
  Rect32 box;
  for (const std::uint16_t i : selection.selected) {
    const Contour* c = outline.ContourAt(i);
    if (!c) continue;
    // The first contour's bounds are taken as they are, even if empty. With nothing selected the
    // result is all zero.
    box = first ? c->bounds : UnionRect(box, c->bounds);
    first = false;
  }
  selection.unionBox = box;
}

void RemoveFromSelection(SelectionState& selection, std::size_t c) {
  auto& s = selection.selected;
  // Every index above c drops by one, so each still names the same contour once the list shifts.
  // For example, {1, 4, 6} with c = 4 becomes {1, 5}.
  s.erase(std::remove(s.begin(), s.end(), c), s.end());
  for (auto& i : s)
    if (i > c) --i;
}

}  // namespace outline
