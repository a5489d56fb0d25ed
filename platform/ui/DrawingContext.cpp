/*
 * Wraps a QPainter, either begun here or borrowed, and maps logical points to device pixels itself
 * in integer arithmetic instead of through the painter's transform, so what is drawn and what
 * ToDevice reports agree to the pixel. The mapping fields and the raster op are kept beside the
 * painter, and Save and Restore push and pop their own stack together with the painter's. Shapes
 * become device points in a reusable work buffer and are drawn so that each outline pixel is
 * touched once, which lets a NotXor mark be removed by drawing it again.
 */
#include "platform/ui/DrawingContext.h"

#include <QPaintDevice>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ui {
namespace {

// a * b / c to the nearest integer, halves away from zero.
int MulDiv(std::int64_t a, std::int64_t b, std::int64_t c) {
  // A zero divisor gives 0 instead of dividing; SetIsotropicMapping keeps n and d positive in any
  // case.
  if (c == 0) return 0;
  const std::int64_t p = a * b;
  std::int64_t q = p / c;
  const std::int64_t r = p % c;
  // The truncated quotient moves away from zero when the remainder is at least half the divisor: 7
  // * 1 / 2 gives q 3 and r 1, and since 2 >= 2 the result is 4; -7 * 1 / 2 gives q -3 and r -1,
  // so the result is -4.
  if (2 * (r < 0 ? -r : r) >= (c < 0 ? -c : c)) q += ((p < 0) != (c < 0)) ? -1 : 1;
  return static_cast<int>(q);
}

}  // namespace

// Both constructors set the same starting state: no antialiasing, a solid black one-pixel pen, a
// white brush, the identity mapping and the copy raster op.
DrawingContext::DrawingContext(QPaintDevice* device) : painter_(&ownPainter_), work_(&ownWork_) {
  ownPainter_.begin(device);
  painter_->setRenderHint(QPainter::Antialiasing, false);
  SetPen(Qt::black);
  SetBrush(Qt::white);
}

DrawingContext::DrawingContext(QPainter& painter) : painter_(&painter), work_(&ownWork_) {
  painter_->setRenderHint(QPainter::Antialiasing, false);
  SetPen(Qt::black);
  SetBrush(Qt::white);
}

DrawingContext::~DrawingContext() {
  // Only a painter begun here is ended; a borrowed painter stays active for its owner.
  if (ownPainter_.isActive()) ownPainter_.end();
}

void DrawingContext::SetIsotropicMapping(int n, int d, int windowOriginX, int windowOriginY,
                                         int viewportOriginX, int viewportOriginY) {
  // An n or d that is not positive becomes 1, so the scale and the divisions in ToDevice and
  // ToLogical stay defined.
  n_ = n > 0 ? n : 1;
  d_ = d > 0 ? d : 1;
  wx_ = windowOriginX;
  wy_ = windowOriginY;
  vx_ = viewportOriginX;
  vy_ = viewportOriginY;
  identity_ = false;
  // mapping_ only reports the same mapping as a QTransform through Mapping(); the drawing calls
  // map their points with ToDevice.
  const double s = static_cast<double>(d_) / n_;
  // device = (logical - window origin) * (d / n) with y flipped, + viewport origin
  mapping_ = QTransform(s, 0, 0, -s, vx_ - wx_ * s, vy_ + wy_ * s);
}

void DrawingContext::UseWorkBuffer(std::vector<QPoint>& buffer) { work_ = &buffer; }

void DrawingContext::SetIdentityMapping() {
  n_ = d_ = 1;
  wx_ = wy_ = vx_ = vy_ = 0;
  identity_ = true;
  mapping_ = QTransform();
}

QPoint DrawingContext::ToDevice(int x, int y) const {
  if (identity_) return {x, y};
  // With n 10, d 3, window origin (0, 0) and viewport origin (100, 200), the logical point (5, 5)
  // gives x = 100 + 2 (1.5 rounds up) = 102 and y = 200 + MulDiv(5, -3, 10) = 200 - 2 = 198.
  return {vx_ + MulDiv(static_cast<std::int64_t>(x) - wx_, d_, n_),
          vy_ + MulDiv(static_cast<std::int64_t>(y) - wy_, -static_cast<std::int64_t>(d_), n_)};
}

QPoint DrawingContext::ToLogical(int deviceX, int deviceY) const {
  if (identity_) return {deviceX, deviceY};
  // This rounds again, so ToLogical(ToDevice(p)) need not give back p when n exceeds d, because
  // one pixel then covers several logical units.
  return {wx_ + MulDiv(static_cast<std::int64_t>(deviceX) - vx_, n_, d_),
          wy_ + MulDiv(static_cast<std::int64_t>(deviceY) - vy_, n_, -static_cast<std::int64_t>(d_))};
}

void DrawingContext::SetPen(const QColor& color, PenStyle style) {
  if (style == PenStyle::Null) {
    painter_->setPen(Qt::NoPen);
    return;
  }
  // A width of 0 with the cosmetic flag draws one pixel wide whatever the painter's transform is.
  QPen pen(color, 0, style == PenStyle::Dotted ? Qt::DotLine : Qt::SolidLine);
  pen.setCosmetic(true);
  painter_->setPen(pen);
}

void DrawingContext::SetBrush(const QColor& color) { painter_->setBrush(QBrush(color)); }
void DrawingContext::SetNullBrush() { painter_->setBrush(Qt::NoBrush); }

void DrawingContext::SetRasterOp(RasterOp op) {
  op_ = op;
  ApplyRasterOp();
}

void DrawingContext::ApplyRasterOp() {
  // Any op other than NotXorPen falls back to ordinary source-over painting.
  painter_->setCompositionMode(op_ == RasterOp::NotXorPen ? QPainter::RasterOp_NotSourceXorDestination
                                                          : QPainter::CompositionMode_SourceOver);
}

void DrawingContext::Save() {
  painter_->save();
  // The mapping fields live outside the painter, so they need their own stack beside
  // painter_->save().
  saved_.push_back(State{mapping_, n_, d_, wx_, wy_, vx_, vy_, identity_, op_});
}

void DrawingContext::Restore() {
  // A Restore without a matching Save does nothing, which keeps the two stacks in step.
  if (saved_.empty()) return;
  painter_->restore();
  const State s = saved_.back();
  saved_.pop_back();
  mapping_ = s.mapping;
  n_ = s.n;
  d_ = s.d;
  wx_ = s.wx;
  wy_ = s.wy;
  vx_ = s.vx;
  vy_ = s.vy;
  identity_ = s.identity;
  op_ = s.op;
  // Setting the mode again makes the painter follow the restored op_ even if it was changed
  // directly through Painter().
  ApplyRasterOp();
}

const QPoint* DrawingContext::MapPoints(std::span<const QPoint> points) {
  // Under the identity mapping the caller's points are drawn as given, without a copy.
  if (identity_) return points.data();
  // The buffer is reused, so the returned pointer is only good until the next call that draws.
  work_->resize(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) (*work_)[i] = ToDevice(points[i].x(), points[i].y());
  return work_->data();
}

void DrawingContext::Polyline(std::span<const QPoint> points) {
  // Fewer than two points draw nothing; Polygon follows the same rule.
  if (points.size() < 2) return;
  painter_->drawPolyline(MapPoints(points), static_cast<int>(points.size()));
}

void DrawingContext::Line(int x1, int y1, int x2, int y2) {
  const QPoint points[2] = {{x1, y1}, {x2, y2}};
  Polyline(points);
}

void DrawingContext::Polygon(std::span<const QPoint> points) {
  if (points.size() < 2) return;
  painter_->drawPolygon(MapPoints(points), static_cast<int>(points.size()));
}

QRect DrawingContext::DeviceRect(int left, int top, int right, int bottom) const {
  const QPoint a = ToDevice(left, top);
  const QPoint b = ToDevice(right, bottom);
  // The -1 leaves out the right and bottom pixels, and min/max order the corners whatever the y
  // direction: under identity, (0, 0, 4, 3) covers pixels 0..3 across and 0..2 down.
  return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
               QPoint(std::max(a.x(), b.x()) - 1, std::max(a.y(), b.y()) - 1));
}

void DrawingContext::Rectangle(int left, int top, int right, int bottom) {
  const QRect r = DeviceRect(left, top, right, bottom);
  // When two corners map to the same pixel column or row, the rectangle is empty and nothing is
  // drawn.
  if (r.isEmpty()) return;
  const QBrush brush = painter_->brush();
  if (painter_->pen().style() == Qt::NoPen) {
    // Without a pen the brush fills the whole rectangle, outline pixels included.
    if (brush.style() != Qt::NoBrush) painter_->fillRect(r, brush);
  } else {
    // Inside first, then the outline as one closed polyline, so no pixel is
    // touched twice.
    if (brush.style() != Qt::NoBrush && r.width() > 2 && r.height() > 2)
      painter_->fillRect(r.adjusted(1, 1, -1, -1), brush);
    // A rectangle one pixel thin is filled with the pen colour, because a closed polyline would
    // pass over the same pixels twice; at two pixels the inside fill above is skipped and the
    // outline alone covers everything.
    if (r.width() == 1 || r.height() == 1) {
      painter_->fillRect(r, painter_->pen().color());
    } else {
      // The first corner is repeated at the end to close the outline.
      work_->assign({r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft(), r.topLeft()});
      painter_->drawPolyline(work_->data(), static_cast<int>(work_->size()));
    }
  }
}

void DrawingContext::RoundRect(int left, int top, int right, int bottom, int ellipseWidth,
                               int ellipseHeight) {
  const QRect r = DeviceRect(left, top, right, bottom);
  if (r.isEmpty()) return;
  // Mapping the ellipse size as a difference of two points applies only the scale, not the
  // origins, and abs removes the y flip.
  const QPoint e = ToDevice(ellipseWidth, ellipseHeight) - ToDevice(0, 0);
  // The radii are half the ellipse size, capped at half the rectangle so that opposite corners
  // never cross.
  const int rx = std::min(std::abs(e.x()) / 2, r.width() / 2);
  const int ry = std::min(std::abs(e.y()) / 2, r.height() / 2);
  // The outline as one closed polyline around the pixel rectangle with
  // quarter-ellipse corners, so that an inverting pen touches each pixel once.
  work_->clear();
  auto corner = [&](int cx, int cy, int sx, int sy, bool fromHorizontal) {
    // One step per pixel of the larger radius, at least one, so a radius of zero yields a single
    // point per corner.
    const int steps = std::max(1, std::max(rx, ry));
    for (int i = 0; i <= steps; ++i) {
      // With fromHorizontal the angle rises from 0, starting on the horizontal edge at the corner
      // centre's x; otherwise it falls, so the corner starts on the vertical edge.
      const double a = (fromHorizontal ? i : steps - i) * (M_PI / 2) / steps;
      const QPoint p(cx + sx * static_cast<int>(std::lround(rx * std::sin(a))),
                     cy + sy * static_cast<int>(std::lround(ry * std::cos(a))));
      // Equal neighbouring points are dropped, including where one corner ends on the point where
      // the next begins.
      if (work_->empty() || work_->back() != p) work_->push_back(p);
    }
  };
  const int l = r.left() + rx, t = r.top() + ry, rr = r.right() - rx, b = r.bottom() - ry;
  corner(rr, t, 1, -1, true);   // top right: from the top edge down to the right edge
  corner(rr, b, 1, 1, false);   // bottom right
  corner(l, b, -1, 1, true);    // bottom left
  corner(l, t, -1, -1, false);  // top left
  if (!work_->empty()) work_->push_back(work_->front());
  if (painter_->brush().style() != Qt::NoBrush) {
    const QPen pen = painter_->pen();
    // The polygon is filled with the pen switched off, so the outline comes only from the polyline
    // drawn next.
    painter_->setPen(Qt::NoPen);
    painter_->drawPolygon(work_->data(), static_cast<int>(work_->size()));
    painter_->setPen(pen);
  }
  if (painter_->pen().style() != Qt::NoPen)
    painter_->drawPolyline(work_->data(), static_cast<int>(work_->size()));
}

void DrawingContext::FillRect(int left, int top, int right, int bottom, const QColor& color) {
  const QRect r = DeviceRect(left, top, right, bottom);
  if (r.isEmpty()) return;
  // The colour is used directly, and pen and brush stay as they were.
  painter_->fillRect(r, color);
}

}  // namespace ui
