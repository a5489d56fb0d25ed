// The changes a user makes to the selected contours and to single nodes.
// Every operation leaves changed contours with fresh bounds and the union
// box recomputed; undo copies and repainting are the window's business.
#pragma once

#include <cstdint>

#include "outline/GlyphOutline.h"
#include "outline/HitTest.h"
#include "outline/Selection.h"

namespace outline {

// Which pointer coordinates a drag follows; owned by the view.
enum class MoveMode : std::uint8_t { Horizontal = 1, Vertical = 2, Free = 3 };

constexpr bool FollowsX(MoveMode m) { return (static_cast<unsigned>(m) & 1u) != 0; }
constexpr bool FollowsY(MoveMode m) { return (static_cast<unsigned>(m) & 2u) != 0; }

// The mirror and rotation commands.
enum class TransformCommand {
  MirrorLeftRight,
  MirrorTopBottom,
  Rotate90,  // a quarter turn clockwise on screen
  Rotate180,
  Rotate270,  // a quarter turn counter-clockwise on screen
};

// Translates the selected contours by whole working units; a coordinate the
// move mode does not follow stays put.
void MoveSelection(GlyphOutline& outline, SelectionState& selection, std::int32_t dx, std::int32_t dy,
                   MoveMode mode);

// The box a handle drag stretches: (x1, y1) and (x2, y2) in the field order
// of a RECT but not normalised, since the pointer may cross the anchored
// side and mirror it.
struct ResizeRect {
  std::int32_t x1 = 0;
  std::int32_t y1 = 0;
  std::int32_t x2 = 0;
  std::int32_t y2 = 0;
  std::int32_t width = 0;  // of the union box when the drag began
  std::int32_t height = 0;
  std::int32_t pointerX = 0;  // the pointer as last followed
  std::int32_t pointerY = 0;
};

// The resize box at the press of a handle at (pressX, pressY).
ResizeRect StartResizeRect(const Rect32& unionBox, std::int32_t pressX, std::int32_t pressY);

// Follows the pointer during a drag of handle `kind`: edge handles move one
// side; corner handles keep the aspect ratio about the opposite corner. A
// selection of zero width or height never changes the box.
void ResizeBox(ResizeRect& box, int kind, std::int32_t px, std::int32_t py, MoveMode mode);

// Scales the selected contours so that their union box becomes the resize
// box, about the anchor of the handle `kind`; a mirrored box mirrors them.
void ScaleSelection(GlyphOutline& outline, SelectionState& selection, const ResizeRect& box, int kind);

// Mirrors or rotates the selection about the centre of its union box.
// Unknown commands change nothing.
void TransformSelection(GlyphOutline& outline, SelectionState& selection, TransformCommand command);

// Removes the selected contours; the selection is left empty.
void DeleteSelection(GlyphOutline& outline, SelectionState& selection);

// Appends a clockwise square of four nodes centred on (x, y), with sides of
// 2 * halfSide working units, and makes it the only selected contour. This
// is how a character is begun in an empty cell. False, with nothing
// changed, when the glyph already holds the most contours it can.
bool AddSquareContour(GlyphOutline& outline, SelectionState& selection, std::int32_t x, std::int32_t y,
                      std::int32_t halfSide);

// The node operations answer whether anything is still selected. None of
// them touches point 0 except AddNode, which may add a point after it.
bool DeleteNode(GlyphOutline& outline, SelectionState& selection, NodeRef node);
bool AddNode(GlyphOutline& outline, SelectionState& selection, NodeRef node);
bool NodeToLine(GlyphOutline& outline, SelectionState& selection, NodeRef node);
bool NodeToCurve(GlyphOutline& outline, SelectionState& selection, NodeRef node);

// Moves one point by whole units, keeping its fraction; called for every
// pointer step of a node drag. Bounds are brought up to date by
// FinishNodeDrag when the drag ends.
void DragNode(GlyphOutline& outline, NodeRef node, std::int32_t dx, std::int32_t dy, MoveMode mode);
void FinishNodeDrag(GlyphOutline& outline, SelectionState& selection, NodeRef node);

}  // namespace outline
