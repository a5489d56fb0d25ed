// The picture of a glyph window: the canvas with its margins, the em frame,
// the outline as polylines, and the marks the tools show and remove by
// drawing them inverted (selection handles, node markers, the cut mark, drag
// rectangles and the contour being dragged). Outlines are drawn in working
// units through the window's mapping, marks in device pixels.
#pragma once

#include <QColor>
#include <QSize>

#include "outline/GlyphOutline.h"
#include "outline/HitTest.h"
#include "outline/Selection.h"
#include "outline/ViewMapping.h"
#include "platform/ui/DrawingContext.h"

namespace charsmith {

struct AppState;

inline const QColor kCanvasFill(0, 128, 128);
inline const QColor kEditorFrame(255, 0, 0);
inline const QColor kReferenceFrame(0, 0, 255);
inline const QColor kDragRectPen(0, 0, 255);

// Node marker half-size, larger for point 0 of a contour.
constexpr int NodeMarkerRadius(std::int32_t point) { return point == 0 ? 4 : 3; }

// Selects the window's mapping on the context.
void SetMapping(ui::DrawingContext& dc, const outline::ViewMapping& mapping);

// Every contour with the current pen, in working units (mapping selected).
void DrawOutline(const outline::GlyphOutline& outline, ui::DrawingContext& dc, AppState& state);

struct GlyphPicture {
  const outline::GlyphOutline* outline = nullptr;
  outline::ViewMapping mapping;
  QSize client;
  QColor frameColour = kEditorFrame;
  bool selectionShown = false;
  bool nodesShown = false;  // editor only
  bool cutMark = false;     // editor only
  outline::NodeRef cutNode;
};

// The whole picture, on a context whose device is the window's client area.
void PaintGlyphWindow(const GlyphPicture& picture, ui::DrawingContext& dc, AppState& state);

// Lays out and draws (or, drawn again, removes) the eight handles of the
// selection's union box.
void DrawHandles(ui::DrawingContext& dc, const outline::ViewMapping& mapping,
                 outline::SelectionState& selection);
// The node markers of the selected contours.
void DrawNodes(const outline::GlyphOutline& outline, const outline::SelectionState& selection,
               ui::DrawingContext& dc, const outline::ViewMapping& mapping);
// The mark of the node chosen first by the cut-and-fuse tool.
void DrawCutMark(const outline::GlyphOutline& outline, ui::DrawingContext& dc,
                 const outline::ViewMapping& mapping, outline::NodeRef node);
// The dotted feedback rectangle, corners in working units (mapping selected).
void DrawDragRect(ui::DrawingContext& dc, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

// The contour feedback of a node drag (mapping selected): Begin turns the
// contour into an inverted drawing, each Step moves the node and redraws it,
// End draws it for good and brings bounds and union box up to date.
void BeginNodeDrag(const outline::GlyphOutline& outline, ui::DrawingContext& dc, AppState& state,
                   outline::NodeRef node);
void NodeDragStep(outline::GlyphOutline& outline, ui::DrawingContext& dc, AppState& state,
                  outline::NodeRef node, std::int32_t dx, std::int32_t dy);
void EndNodeDrag(outline::GlyphOutline& outline, ui::DrawingContext& dc, AppState& state,
                 outline::NodeRef node);

}  // namespace charsmith
