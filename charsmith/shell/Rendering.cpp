#include "charsmith/shell/Rendering.h"

#include <algorithm>

#include "charsmith/shell/AppState.h"
#include "outline/Edit.h"
#include "outline/Fixed.h"

namespace charsmith {
namespace {

using outline::PolyPoint;

// Flattens one contour into the shared buffers; the number of points.
std::size_t Flatten(const outline::Contour& contour, AppState& state) {
  const std::size_t count = outline::FlattenContour(contour, state.scratchPoints);
  state.polyline.resize(count);
  for (std::size_t i = 0; i < count; ++i)
    state.polyline[i] = QPoint(state.scratchPoints[i].x, state.scratchPoints[i].y);
  return count;
}

void DrawPolyline(ui::DrawingContext& dc, AppState& state) { dc.Polyline(state.polyline); }

const outline::Contour* ContourOf(const outline::GlyphOutline& outline, outline::NodeRef node) {
  if (node.contour < 0) return nullptr;
  return outline.ContourAt(static_cast<std::size_t>(node.contour));
}

}  // namespace

void SetMapping(ui::DrawingContext& dc, const outline::ViewMapping& mapping) {
  dc.SetIsotropicMapping(mapping.n, mapping.d, mapping.originX, mapping.originY);
}

void DrawOutline(const outline::GlyphOutline& outline, ui::DrawingContext& dc, AppState& state) {
  for (std::size_t i = 0; i < outline.ContourCount(); ++i) {
    const outline::Contour* contour = outline.ContourAt(i);
    if (!contour) continue;
    if (Flatten(*contour, state) >= 2) DrawPolyline(dc, state);
  }
}

void PaintGlyphWindow(const GlyphPicture& picture, ui::DrawingContext& dc, AppState& state) {
  const outline::EmGeometry& em = state.em;
  const int width = picture.client.width();
  const int height = picture.client.height();
  dc.SetIdentityMapping();
  dc.FillRect(0, 0, width, height, Qt::white);
  SetMapping(dc, picture.mapping);

  dc.SetPen(picture.frameColour);
  const QPoint frame[] = {{em.emBox.left, em.emBox.top},
                          {em.emBox.right, em.emBox.top},
                          {em.emBox.right, em.emBox.bottom},
                          {em.emBox.left, em.emBox.bottom},
                          {em.emBox.left, em.emBox.top}};
  dc.Polyline(frame);

  // The view never scrolls past the canvas' left and top edges, so only the
  // right and bottom of the client area can lie outside it.
  const QPoint canvasEnd = dc.ToDevice(em.canvasBox.right, em.canvasBox.bottom);
  dc.SetIdentityMapping();
  if (canvasEnd.x() < width) dc.FillRect(canvasEnd.x(), 0, width, height, kCanvasFill);
  if (canvasEnd.y() < height) dc.FillRect(0, canvasEnd.y(), width, height, kCanvasFill);
  SetMapping(dc, picture.mapping);

  dc.SetPen(Qt::black);
  const QPoint border[] = {{em.canvasBox.right, em.canvasBox.top},
                           {em.canvasBox.right, em.canvasBox.bottom},
                           {em.canvasBox.left, em.canvasBox.bottom}};
  dc.Polyline(border);

  if (picture.outline) DrawOutline(*picture.outline, dc, state);

  if (picture.selectionShown && !state.selection.Empty()) DrawHandles(dc, picture.mapping, state.selection);
  if (picture.outline && picture.nodesShown) {
    DrawNodes(*picture.outline, state.selection, dc, picture.mapping);
    if (picture.cutMark) DrawCutMark(*picture.outline, dc, picture.mapping, picture.cutNode);
  }
}

void DrawHandles(ui::DrawingContext& dc, const outline::ViewMapping& mapping,
                 outline::SelectionState& selection) {
  outline::LayoutHandles(mapping.ToDevice(selection.unionBox), selection);
  dc.Save();
  dc.SetIdentityMapping();
  dc.SetPen(Qt::black);
  dc.SetBrush(Qt::black);
  dc.SetRasterOp(ui::RasterOp::NotXorPen);
  for (const outline::DeviceRect& h : selection.handles) dc.Rectangle(h.left, h.top, h.right, h.bottom);
  dc.Restore();
}

void DrawNodes(const outline::GlyphOutline& outline, const outline::SelectionState& selection,
               ui::DrawingContext& dc, const outline::ViewMapping& mapping) {
  dc.Save();
  dc.SetIdentityMapping();
  dc.SetPen(Qt::black);
  dc.SetBrush(Qt::white);  // leaves the inside of control point markers unchanged
  dc.SetRasterOp(ui::RasterOp::NotXorPen);
  for (std::uint16_t index : selection.selected) {
    const outline::Contour* contour = outline.ContourAt(index);
    if (!contour) continue;
    for (std::size_t k = 0; k < contour->PointCount(); ++k) {
      const outline::OutlinePoint& p = contour->points[k];
      const PolyPoint at = mapping.ToDevice(outline::FixedRound(p.x), outline::FixedRound(p.y));
      const int r = NodeMarkerRadius(static_cast<std::int32_t>(k));
      if (p.IsOnCurve()) {
        const QPoint square[] = {{at.x - r, at.y - r},
                                 {at.x + r, at.y - r},
                                 {at.x + r, at.y + r},
                                 {at.x - r, at.y + r},
                                 {at.x - r, at.y - r}};
        dc.Polyline(square);
      } else {
        dc.RoundRect(at.x - r, at.y - r, at.x + r, at.y + r, r, r);
      }
    }
  }
  dc.Restore();
}

void DrawCutMark(const outline::GlyphOutline& outline, ui::DrawingContext& dc,
                 const outline::ViewMapping& mapping, outline::NodeRef node) {
  const outline::Contour* contour = ContourOf(outline, node);
  if (!contour || node.point < 0 || static_cast<std::size_t>(node.point) >= contour->PointCount()) return;
  const outline::OutlinePoint& p = contour->points[static_cast<std::size_t>(node.point)];
  const PolyPoint at = mapping.ToDevice(outline::FixedRound(p.x), outline::FixedRound(p.y));
  const int r = NodeMarkerRadius(node.point);
  dc.Save();
  dc.SetIdentityMapping();
  dc.SetPen(Qt::black);
  dc.SetBrush(Qt::black);
  dc.SetRasterOp(ui::RasterOp::NotXorPen);
  dc.Line(at.x - r, at.y - r, at.x + r, at.y - r);
  dc.Line(at.x - r, at.y + r, at.x - r, at.y - r);
  dc.Rectangle(at.x - r, at.y - r, at.x + r, at.y + r);
  dc.Restore();
}

void DrawDragRect(ui::DrawingContext& dc, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                  std::int32_t y2) {
  dc.Save();
  dc.SetPen(kDragRectPen, ui::PenStyle::Dotted);
  dc.SetRasterOp(ui::RasterOp::NotXorPen);
  const QPoint sides[] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
  dc.Polyline(sides);
  dc.Restore();
}

void BeginNodeDrag(const outline::GlyphOutline& outline, ui::DrawingContext& dc, AppState& state,
                   outline::NodeRef node) {
  const outline::Contour* contour = ContourOf(outline, node);
  if (!contour || Flatten(*contour, state) < 2) return;
  dc.Save();
  dc.SetPen(Qt::white);
  dc.SetRasterOp(ui::RasterOp::CopyPen);
  DrawPolyline(dc, state);
  dc.SetPen(Qt::black);
  dc.SetRasterOp(ui::RasterOp::NotXorPen);
  DrawPolyline(dc, state);
  dc.Restore();
}

void NodeDragStep(outline::GlyphOutline& outline, ui::DrawingContext& dc, AppState& state,
                  outline::NodeRef node, std::int32_t dx, std::int32_t dy) {
  const outline::Contour* contour = ContourOf(outline, node);
  if (!contour) return;
  dc.Save();
  dc.SetPen(Qt::black);
  dc.SetRasterOp(ui::RasterOp::NotXorPen);
  if (Flatten(*contour, state) >= 2) DrawPolyline(dc, state);
  outline::DragNode(outline, node, dx, dy, state.moveMode);
  if (Flatten(*contour, state) >= 2) DrawPolyline(dc, state);
  dc.Restore();
}

void EndNodeDrag(outline::GlyphOutline& outline, ui::DrawingContext& dc, AppState& state,
                 outline::NodeRef node) {
  outline::Contour* contour =
      node.contour >= 0 ? outline.ContourAt(static_cast<std::size_t>(node.contour)) : nullptr;
  if (!contour) return;
  outline::ContourBounds(*contour);
  dc.Save();
  dc.SetPen(Qt::black);
  dc.SetRasterOp(ui::RasterOp::CopyPen);
  if (Flatten(*contour, state) >= 2) DrawPolyline(dc, state);
  dc.Restore();
  outline::FinishNodeDrag(outline, state.selection, node);
}

}  // namespace charsmith
