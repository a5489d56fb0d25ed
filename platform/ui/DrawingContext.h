// A drawing context over QPainter with antialiasing off, for pictures built
// from one-pixel lines: an isotropic window-to-viewport mapping (y may grow
// upwards), pens, brushes and the inverting raster operation with which a
// mark drawn twice leaves the picture exactly as it was.
//
// Points are mapped to whole device pixels (rounded to nearest) before the
// painter sees them, so a line drawn in logical units lands on exactly the
// pixels that ToDevice names for marks and hit tests.
//
// Rectangles follow the old device rules: Rectangle(l, t, r, b) covers the
// pixels l ... r - 1 and t ... b - 1, its outline with the pen and its
// inside with the brush, every pixel once, so that inverting marks cancel.
#pragma once

#include <QBrush>
#include <QPainter>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QTransform>

#include <span>
#include <vector>

class QPaintDevice;

namespace ui {

enum class PenStyle { Solid, Dotted, Null };

enum class RasterOp {
  CopyPen,    // the pen's colour replaces the pixels
  NotXorPen,  // pixel = NOT (pen XOR pixel): a black pen inverts, a white one changes nothing
};

class DrawingContext {
 public:
  // Begins painting on the device (a QImage of format RGB32 for inverting marks).
  explicit DrawingContext(QPaintDevice* device);
  // Draws with a painter that is already active.
  explicit DrawingContext(QPainter& painter);
  ~DrawingContext();
  DrawingContext(const DrawingContext&) = delete;
  DrawingContext& operator=(const DrawingContext&) = delete;

  // n logical units span d pixels in both directions, y growing upwards:
  // window extent (n, n), viewport extent (d, -d). The logical point
  // (windowOriginX, windowOriginY) lands on the viewport origin.
  void SetIsotropicMapping(int n, int d, int windowOriginX, int windowOriginY, int viewportOriginX = 0,
                           int viewportOriginY = 0);
  // Logical units are device pixels.
  void SetIdentityMapping();
  const QTransform& Mapping() const { return mapping_; }
  // A logical point in device pixels, and back (both rounded to nearest).
  QPoint ToDevice(int x, int y) const;
  QPoint ToLogical(int deviceX, int deviceY) const;

  // Pens are one pixel wide whatever the mapping.
  void SetPen(const QColor& color, PenStyle style = PenStyle::Solid);
  void SetBrush(const QColor& color);
  void SetNullBrush();
  void SetRasterOp(RasterOp op);
  RasterOp CurrentRasterOp() const { return op_; }

  // Saves and restores pen, brush, raster operation and mapping.
  void Save();
  void Restore();

  // Lines through the points, in logical units.
  void Polyline(std::span<const QPoint> points);
  void Line(int x1, int y1, int x2, int y2);
  // The closed polygon filled with the brush and outlined with the pen.
  void Polygon(std::span<const QPoint> points);
  // Corners in logical units, pixel rules as above.
  void Rectangle(int left, int top, int right, int bottom);
  // A rectangle whose corners are quarter ellipses of ellipseWidth x
  // ellipseHeight (logical units).
  void RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
  // Fills the pixels of the rectangle (corners in logical units, right and
  // bottom pixel excluded) with a colour, whatever pen and brush are chosen.
  void FillRect(int left, int top, int right, int bottom, const QColor& color);

  QPainter& Painter() { return *painter_; }

  // Maps points into a buffer that outlives the context, so that a window
  // painting often allocates nothing once the buffer has grown.
  void UseWorkBuffer(std::vector<QPoint>& buffer);

 private:
  struct State {
    QTransform mapping;
    int n, d, wx, wy, vx, vy;
    bool identity;
    RasterOp op;
  };
  void ApplyRasterOp();
  QRect DeviceRect(int left, int top, int right, int bottom) const;
  // The points in device pixels (the points themselves under the identity mapping).
  const QPoint* MapPoints(std::span<const QPoint> points);

  QPainter ownPainter_;
  QPainter* painter_;
  QTransform mapping_;
  int n_ = 1, d_ = 1, wx_ = 0, wy_ = 0, vx_ = 0, vy_ = 0;
  bool identity_ = true;
  RasterOp op_ = RasterOp::CopyPen;
  std::vector<State> saved_;
  std::vector<QPoint> ownWork_;
  std::vector<QPoint>* work_;  // device points, reused from call to call
};

}  // namespace ui
