// What lies under the pointer: a contour outline, a node of a selected
// contour or a selection handle; and the operations that change the
// selection. Outline tests take working units, node and handle tests client
// pixels.
#pragma once

#include <cstdint>
#include <optional>

#include "outline/GlyphOutline.h"
#include "outline/Selection.h"
#include "outline/ViewMapping.h"

namespace outline {

// A point of a contour of the glyph, by position in the lists.
struct NodeRef {
  std::int32_t contour = 0;
  std::int32_t point = 0;
  bool operator==(const NodeRef&) const = default;
};

// What a press with the select tool drags: the rubber band, the selection,
// or one of the eight handles around it.
enum DragKind : int {
  kDragRubberBand = 0,
  kDragMove = 1,
  kHandleLowerLeft = 2,
  kHandleLowerEdge = 3,
  kHandleLowerRight = 4,
  kHandleLeftEdge = 5,
  kHandleRightEdge = 6,
  kHandleUpperLeft = 7,
  kHandleUpperEdge = 8,
  kHandleUpperRight = 9,
};

// Outline tolerance: a point closer than 10 units along the tested axis is
// near, whatever the zoom.
inline constexpr std::int32_t kNearTolerance = 5;

// Is (px, py) near the segment (x1, y1)-(x2, y2)? tx, ty widen the test per
// axis and tm on both.
bool SegmentNear(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t px,
                 std::int32_t py, std::int32_t tx, std::int32_t ty, std::int32_t tm);

// Is (px, py) near the quadratic P0-P1-P2? Only points inside the control
// points' bounding rectangle can be.
bool CurveNear(FixedPoint p0, FixedPoint p1, FixedPoint p2, std::int32_t px, std::int32_t py);

// Is (px, py) near any edge of the closed outline of the contour?
bool ContourNear(const Contour& contour, std::int32_t px, std::int32_t py);

// The first node of the selected contours (in selection order, then point
// order) whose marker holds the client point.
std::optional<NodeRef> NodeAt(const GlyphOutline& outline, const SelectionState& selection,
                              const ViewMapping& mapping, std::int32_t clientX, std::int32_t clientY);

// Places the eight handles around the union box mapped to device pixels:
// box.left/right are its x edges, box.top the device y of its smallest y
// (the lower edge on screen) and box.bottom that of its largest y, as
// ViewMapping::ToDevice(unionBox) gives them.
void LayoutHandles(const DeviceRect& box, SelectionState& selection);

// The kind (2 ... 9) of the handle of the last layout under the client
// point, or 0; always 0 with nothing selected.
int HandleAt(const SelectionState& selection, std::int32_t clientX, std::int32_t clientY);

// The selecting operations replace the selection and answer whether
// anything is selected afterwards. At most SelectionState::kMaxSelected
// contours are selected: further ones are left out.
bool SelectAt(const GlyphOutline& outline, SelectionState& selection, std::int32_t px, std::int32_t py);
// Selects every contour whose bounds lie wholly inside the rectangle (given
// by any two opposite corners).
bool SelectInside(const GlyphOutline& outline, SelectionState& selection, const Rect32& rect);
bool SelectAll(const GlyphOutline& outline, SelectionState& selection);

// Is (px, py) near any selected contour?
bool SelectionHit(const GlyphOutline& outline, const SelectionState& selection, std::int32_t px,
                  std::int32_t py);

// Recomputes the union box from the bounds of the selected contours.
void RefreshUnionBox(const GlyphOutline& outline, SelectionState& selection);

// Drops contour index c from the selection and renumbers the indices above
// it, for operations that remove contour c from the list.
void RemoveFromSelection(SelectionState& selection, std::size_t c);

}  // namespace outline
