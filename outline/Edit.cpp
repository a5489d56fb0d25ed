/*
 * Edits a glyph outline's selected contours and single nodes: moving, handle resizing, mirroring
 * and rotating, deleting, adding a square, and per-node changes. The whole-selection edits share
 * ForEachSelectedPoint, which rewrites the points of each selected contour and then refreshes
 * bounds and the union box. Resizing takes two steps: StartResizeRect and ResizeBox track the
 * dragged box, and ScaleSelection applies it. Node edits locate their contour through NodeContour
 * and return whether the selection is still non-empty. A node drag calls DragNode on each move and
 * FinishNodeDrag at the end, because only the latter updates bounds.
 */
#include "outline/Edit.h"

#include <algorithm>

namespace outline {
namespace {

using Wide = std::int64_t;

Wide Abs(Wide v) { return v < 0 ? -v : v; }

// The contour holding the node, or null when the reference is stale.
Contour* NodeContour(GlyphOutline& outline, NodeRef node) {
  if (node.contour < 0 || node.point < 0) return nullptr;
  Contour* c = outline.ContourAt(static_cast<std::size_t>(node.contour));
  if (!c || static_cast<std::size_t>(node.point) >= c->points.size()) return nullptr;
  // Any point index in range is accepted, control points included.
  return c;
}

// Applies f to every point of every selected contour, then brings the
// bounds and the union box up to date.
template <typename PointFn>
void ForEachSelectedPoint(GlyphOutline& outline, SelectionState& selection, PointFn&& f) {
  for (const std::uint16_t i : selection.selected) {
    Contour* c = outline.ContourAt(i);
    // Indices that name no contour are skipped rather than ending the loop.
    if (!c) continue;
    for (OutlinePoint& p : c->points) f(p);
    ContourBounds(*c);
  }
  RefreshUnionBox(outline, selection);
}

// Adds a whole-unit step to the integer part of a Fixed as a 16-bit sum,
// leaving the fraction alone.
Fixed AddToWhole(Fixed v, std::int32_t step) {
  // Example: 3.25 with step -5 gives the whole part 0xFFFE, which is -1.75. The integer part wraps
  // at 16 bits.
  const auto whole =
      static_cast<std::uint16_t>((static_cast<std::uint32_t>(v) >> 16) + static_cast<std::uint32_t>(step));
  return static_cast<Fixed>((static_cast<std::uint32_t>(whole) << 16) |
                            (static_cast<std::uint32_t>(v) & 0xFFFFu));
}

Fixed FixedCentre(std::int32_t a, std::int32_t b) {
  // The sum is taken in 64 bits, so two large coordinates cannot overflow before halving.
  return static_cast<Fixed>((static_cast<Wide>(ToFixed(a)) + ToFixed(b)) / 2);
}

bool IsCorner(int kind) {
  return kind == kHandleLowerLeft || kind == kHandleLowerRight || kind == kHandleUpperLeft ||
         kind == kHandleUpperRight;
}

}  // namespace

void MoveSelection(GlyphOutline& outline, SelectionState& selection, std::int32_t dx, std::int32_t dy,
                   MoveMode mode) {
  // Steps are cut to 16 bits before conversion, and an axis that the mode does not follow gets a
  // zero step.
  const Fixed stepX = ToFixed(static_cast<std::int16_t>(FollowsX(mode) ? dx : 0));
  const Fixed stepY = ToFixed(static_cast<std::int16_t>(FollowsY(mode) ? dy : 0));
  ForEachSelectedPoint(outline, selection, [&](OutlinePoint& p) {
    p.x = WrapAdd(p.x, stepX);
    p.y = WrapAdd(p.y, stepY);
  });
}

ResizeRect StartResizeRect(const Rect32& unionBox, std::int32_t pressX, std::int32_t pressY) {
  ResizeRect box;
  box.x1 = unionBox.left;
  box.y1 = unionBox.top;
  box.x2 = unionBox.right;
  box.y2 = unionBox.bottom;
  box.width = unionBox.right - unionBox.left;
  box.height = unionBox.bottom - unionBox.top;
  box.pointerX = pressX;
  box.pointerY = pressY;
  return box;
}

void ResizeBox(ResizeRect& box, int kind, std::int32_t px, std::int32_t py, MoveMode mode) {
  // An axis that the mode locks keeps its last pointer coordinate, so px and py below come from
  // the box.
  if (FollowsX(mode)) box.pointerX = px;
  if (FollowsY(mode)) box.pointerY = py;
  px = box.pointerX;
  py = box.pointerY;
  // A flat box is left as it is, since the corner math below divides by width and height.
  if (box.width == 0 || box.height == 0) return;

  switch (kind) {
    case kHandleLowerEdge: box.y1 = py; return;
    case kHandleUpperEdge: box.y2 = py; return;
    case kHandleLeftEdge: box.x1 = px; return;
    case kHandleRightEdge: box.x2 = px; return;
    default: break;
  }
  if (!IsCorner(kind)) return;

  // The corner that follows the pointer, and the opposite one that stays.
  const bool movesLeft = kind == kHandleLowerLeft || kind == kHandleUpperLeft;
  const bool movesLower = kind == kHandleLowerLeft || kind == kHandleLowerRight;
  std::int32_t& x = movesLeft ? box.x1 : box.x2;
  std::int32_t& y = movesLower ? box.y1 : box.y2;
  const Wide ax = movesLeft ? box.x2 : box.x1;
  const Wide ay = movesLower ? box.y2 : box.y1;
  const Wide w = box.width, h = box.height;

  // Trace: w = 100, h = 50, fixed corner (0,0), pointer (80,60). Then hw = 120 and wh = 40. |120 -
  // 100| is not below |40 - 50|, so x = 80 and y = 40, keeping the 2:1 ratio. Integer division
  // truncates.
  const Wide hw = Abs(ay - py) * w / h;  // the width the pointer's height implies
  const Wide wh = Abs(ax - px) * h / w;  // the height its width implies
  if (Abs(hw - w) < Abs(wh - h)) {
    y = py;
    x = static_cast<std::int32_t>(px < ax ? ax - hw : ax + hw);
  } else {
    x = px;
    y = static_cast<std::int32_t>(py < ay ? ay - wh : ay + wh);
  }
}

void ScaleSelection(GlyphOutline& outline, SelectionState& selection, const ResizeRect& box, int kind) {
  // Only handle kinds from kHandleLowerLeft through kHandleUpperRight are scaled; any other kind
  // changes nothing.
  if (kind < kHandleLowerLeft || kind > kHandleUpperRight) return;
  const Rect32 u = selection.unionBox;
  // A side of zero extent cannot have been stretched (ResizeBox leaves such
  // a box alone); scaling by a ratio over zero would flatten it instead.
  Fixed a = u.right != u.left ? FixedRatio(box.x2 - box.x1, u.right - u.left) : kFixedOne;
  Fixed b = u.bottom != u.top ? FixedRatio(box.y2 - box.y1, u.bottom - u.top) : kFixedOne;
  if (kind == kHandleLowerEdge || kind == kHandleUpperEdge) a = kFixedOne;
  if (kind == kHandleLeftEdge || kind == kHandleRightEdge) b = kFixedOne;

  Fixed anchorX, anchorY;
  switch (kind) {
    case kHandleLowerLeft:
    case kHandleLeftEdge:
    case kHandleUpperLeft: anchorX = ToFixed(u.right); break;
    case kHandleLowerRight:
    case kHandleRightEdge:
    case kHandleUpperRight: anchorX = ToFixed(u.left); break;
    default: anchorX = FixedCentre(u.left, u.right); break;
  }
  switch (kind) {
    case kHandleLowerLeft:
    case kHandleLowerEdge:
    case kHandleLowerRight: anchorY = ToFixed(u.bottom); break;
    case kHandleUpperLeft:
    case kHandleUpperEdge:
    case kHandleUpperRight: anchorY = ToFixed(u.top); break;
    default: anchorY = FixedCentre(u.top, u.bottom); break;
  }

  // Each point maps to anchor + (p - anchor) * factor, written as anchor * (1 - factor) + p *
  // factor. Example: with a union of 0..100 and the left handle dragged to a 50-wide box, a = 0.5
  // and the anchor is 100. Then ex = 50, so x = 100 stays put and x = 0 goes to 50. For edge
  // handles, the unscaled axis has a factor of 1, so its centre anchor contributes 0.
  const Fixed ex = FixedMul(anchorX, WrapSub(kFixedOne, a));
  const Fixed ey = FixedMul(anchorY, WrapSub(kFixedOne, b));
  ForEachSelectedPoint(outline, selection, [&](OutlinePoint& p) {
    p.x = WrapAdd(ex, FixedMul(p.x, a));
    p.y = WrapAdd(ey, FixedMul(p.y, b));
  });
}

void TransformSelection(GlyphOutline& outline, SelectionState& selection, TransformCommand command) {
  // The union box is refreshed first so that the mirror and rotation centres match the current
  // points.
  RefreshUnionBox(outline, selection);
  const Rect32 u = selection.unionBox;
  const Fixed sumX = ToFixed(u.left + u.right);
  const Fixed sumY = ToFixed(u.top + u.bottom);
  // Mirrors use the exact sum of the sides, while rotations use a centre truncated to whole units.
  // With sides 0 and 5, a mirror maps 0 to 5, but rotations turn about 2.
  const Fixed cx = ToFixed((u.left + u.right) / 2);
  const Fixed cy = ToFixed((u.top + u.bottom) / 2);
  ForEachSelectedPoint(outline, selection, [&](OutlinePoint& p) {
    const Fixed x = p.x, y = p.y;
    switch (command) {
      case TransformCommand::MirrorLeftRight: p.x = WrapSub(sumX, x); break;
      case TransformCommand::MirrorTopBottom: p.y = WrapSub(sumY, y); break;
      case TransformCommand::Rotate90:
        // Rotate90 maps the offset (dx, dy) from the centre to (dy, -dx); Rotate270 below maps it
        // to (-dy, dx).
        p.x = WrapSub(WrapAdd(y, cx), cy);
        p.y = WrapSub(WrapAdd(cy, cx), x);
        break;
      case TransformCommand::Rotate180:
        p.x = WrapSub(WrapAdd(cx, cx), x);
        p.y = WrapSub(WrapAdd(cy, cy), y);
        break;
      case TransformCommand::Rotate270:
        p.x = WrapSub(WrapAdd(cy, cx), y);
        p.y = WrapSub(WrapAdd(x, cy), cx);
        break;
    }
  });
}

void DeleteSelection(GlyphOutline& outline, SelectionState& selection) {
  if (ContourList* list = outline.Glyph()) {
    // Slots are nulled first and compacted afterwards, so no erase shifts the indices still to be
    // visited. Duplicate and out-of-range indices do no harm.
    for (const std::uint16_t i : selection.selected)
      if (i < list->size()) (*list)[i].reset();
    std::erase_if(*list, [](const std::unique_ptr<Contour>& c) { return !c; });
  }
  // The old indices name other contours now.
  selection.Clear();
  selection.unionBox = {};
}

bool AddSquareContour(GlyphOutline& outline, SelectionState& selection, std::int32_t x, std::int32_t y,
                      std::int32_t halfSide) {
  // Refused before anything is changed.
  if (outline.ContourCount() >= kMaxContours) return false;
  if (!outline.HasGlyph()) outline.AttachOutline({});
  const Fixed left = ToFixed(x - halfSide), right = ToFixed(x + halfSide);
  const Fixed bottom = ToFixed(y - halfSide), top = ToFixed(y + halfSide);
  auto square = std::make_unique<Contour>();
  // Up the left side first: clockwise with y pointing up, as outer contours run.
  square->points = {{1, left, bottom}, {1, left, top}, {1, right, top}, {1, right, bottom}};
  ContourBounds(*square);
  outline.Glyph()->push_back(std::move(square));
  selection.Clear();
  selection.selected.push_back(static_cast<std::uint16_t>(outline.ContourCount() - 1));
  RefreshUnionBox(outline, selection);
  return true;
}

bool DeleteNode(GlyphOutline& outline, SelectionState& selection, NodeRef node) {
  Contour* c = NodeContour(outline, node);
  // Point 0 is never deleted. The result reports whether anything stays selected.
  if (!c || node.point == 0) return !selection.Empty();
  c->points.erase(c->points.begin() + node.point);
  ContourBounds(*c);
  // A contour left with fewer than two points is removed, and the selection drops its index.
  if (c->points.size() < 2) {
    ContourList& list = *outline.Glyph();
    list.erase(list.begin() + node.contour);
    RemoveFromSelection(selection, static_cast<std::size_t>(node.contour));
  }
  RefreshUnionBox(outline, selection);
  return !selection.Empty();
}

bool AddNode(GlyphOutline& outline, SelectionState& selection, NodeRef node) {
  Contour* c = NodeContour(outline, node);
  if (!c || c->points.size() >= kMaxContourPoints) return !selection.Empty();
  auto& pts = c->points;
  const std::size_t k = static_cast<std::size_t>(node.point);
  // The last point pairs with point 0, so its new neighbour goes at the end of the list.
  const OutlinePoint next = pts[k + 1 < pts.size() ? k + 1 : 0];
  OutlinePoint added = pts[k];  // keeps the flag of point k
  added.x = FixedMidpoint(pts[k].x, next.x);
  added.y = FixedMidpoint(pts[k].y, next.y);
  pts.insert(pts.begin() + static_cast<std::ptrdiff_t>(k) + 1, added);
  ContourBounds(*c);
  RefreshUnionBox(outline, selection);
  return !selection.Empty();
}

namespace {

bool SetNodeFlag(GlyphOutline& outline, SelectionState& selection, NodeRef node, bool onCurve) {
  Contour* c = NodeContour(outline, node);
  if (!c || node.point == 0) return !selection.Empty();
  OutlinePoint& p = c->points[static_cast<std::size_t>(node.point)];
  // Bounds are recomputed only when the flag actually changes.
  if (p.IsOnCurve() != onCurve) {
    p.onCurve = onCurve ? 1 : 0;
    ContourBounds(*c);
  }
  RefreshUnionBox(outline, selection);
  return !selection.Empty();
}

}  // namespace

bool NodeToLine(GlyphOutline& outline, SelectionState& selection, NodeRef node) {
  return SetNodeFlag(outline, selection, node, true);
}

bool NodeToCurve(GlyphOutline& outline, SelectionState& selection, NodeRef node) {
  return SetNodeFlag(outline, selection, node, false);
}

void DragNode(GlyphOutline& outline, NodeRef node, std::int32_t dx, std::int32_t dy, MoveMode mode) {
  Contour* c = NodeContour(outline, node);
  if (!c) return;
  OutlinePoint& p = c->points[static_cast<std::size_t>(node.point)];
  // There is no bounds update on each move; FinishNodeDrag does it once at the end.
  if (FollowsX(mode)) p.x = AddToWhole(p.x, dx);
  if (FollowsY(mode)) p.y = AddToWhole(p.y, dy);
}

void FinishNodeDrag(GlyphOutline& outline, SelectionState& selection, NodeRef node) {
  if (Contour* c = NodeContour(outline, node)) ContourBounds(*c);
  RefreshUnionBox(outline, selection);
}

}  // namespace outline
