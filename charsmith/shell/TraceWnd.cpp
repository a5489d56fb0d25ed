/*
 * Shows a monochrome image at 1:1 in a scrolled MDI canvas and traces it into polylines drawn over
 * the image. Load keeps the image and wraps its bits in shown_ for painting, and it clears any
 * earlier trace. Trace replaces path_ and polylines_, and Copy puts path_ on the clipboard. The
 * view is kept in scrollX_/scrollY_ and bounded by largestX_/largestY_: UpdateScrollState sets
 * these from the client size, BarAction turns bar clicks into steps, and BarMoved scrolls the
 * canvas by the difference. sizing_ stops the bar signals fired inside UpdateScrollState from
 * moving the view a second time.
 */
#include "charsmith/shell/TraceWnd.h"

#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

#include "charsmith/resources/Menus.h"
#include "charsmith/shell/Rendering.h"
#include "platform/ui/ClipboardFormat.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/WaitCursor.h"
#include "trace/ClipboardOutline.h"
#include "trace/ImageLoader.h"
#include "trace/Trace.h"

namespace charsmith {

// The client area: hands the wheel to the scroll bars.
class ImageCanvas : public CanvasWidget {
 public:
  explicit ImageCanvas(CTraceWnd* owner) : CanvasWidget(owner), owner_(owner) {}

 protected:
  // A horizontal wheel turn, or any turn with Shift held, scrolls across; the event is dropped
  // when the bar it would go to is hidden, which happens when the image fits along that axis.
  void wheelEvent(QWheelEvent* event) override {
    const bool across = event->angleDelta().x() != 0 || (event->modifiers() & Qt::ShiftModifier);
    QScrollBar* bar = across ? owner_->hbar_ : owner_->vbar_;
    if (bar->isVisible()) QApplication::sendEvent(bar, event);
  }

 private:
  CTraceWnd* owner_;
};

namespace {

QColor ToQColor(trace::Rgb c) { return QColor(c.red, c.green, c.blue); }

const QColor kTracedPathPen(0, 0, 255);

}  // namespace

void ShowImageError(QWidget* parent, trace::ImageError error) {
  switch (error) {
    case trace::ImageError::UnknownType: return;
    case trace::ImageError::NotMonochrome: ui::ShowMessage(parent, kStrNotMonochrome); return;
    case trace::ImageError::OutOfMemory: ui::ShowMessage(parent, kStrOutOfMemory); return;
    default: ui::ShowMessageText(parent, QString::fromUtf8(trace::ImageErrorText(error)));
  }
}

CTraceWnd::CTraceWnd(AppState& state, QWidget* parent) : CCanvasWnd(parent), state_(state) {
  SetCanvas(new ImageCanvas(this));
  setWindowIcon(WindowIcon(kImageIcon));
  // actionTriggered lets BarAction replace the bar's own arrow and page steps, and valueChanged
  // then moves the view.
  for (QScrollBar* bar : {hbar_, vbar_}) {
    connect(bar, &QScrollBar::actionTriggered, this, [this, bar](int action) { BarAction(bar, action); });
    connect(bar, &QScrollBar::valueChanged, this, [this] { BarMoved(); });
  }
  BindCommands();
}

CTraceWnd::~CTraceWnd() = default;

int CTraceWnd::MenuId() const { return kImageMenu; }

void CTraceWnd::BindCommands() {
  commands_.On(kCmdTrace, [this](int) { Trace(); });
  commands_.On(
      kCmdExactTrace,
      [this](int) {
        // The image is traced again only when a path is shown; otherwise the new mode takes effect
        // at the next kCmdTrace.
        state_.exactTrace = !state_.exactTrace;
        // The trace on screen follows the mode at once.
        if (path_) Trace();
      },
      [this](int, ui::CommandState& s) { s.checked = state_.exactTrace; });
  commands_.On(
      kCmdCopy, [this](int) { Copy(); }, [this](int, ui::CommandState& s) { s.enabled = path_.has_value(); });
}

// ---- loading ------------------------------------------------------------

bool CTraceWnd::Load(const QString& path, const QString& extension, QWidget* messageParent) {
  trace::LoadedImage loaded =
      trace::LoadImageFile(QFile::encodeName(path).toStdString(), extension.toStdString());
  if (!loaded.Ok()) {
    ShowImageError(messageParent, loaded.error);
    return false;
  }
  image_ = std::move(loaded.image);
  const trace::Bitmap& bits = image_.pixels;
  // The window draws straight from the loaded bits, which it keeps unchanged.
  shown_ = QImage(bits.bits.data(), bits.width, bits.height, static_cast<qsizetype>(bits.stride),
                  QImage::Format_Mono);
  // Pixel values 0 and 1 are drawn in the image's own two colours.
  shown_.setColorTable({ToQColor(image_.colours[0]).rgb(), ToQColor(image_.colours[1]).rgb()});
  // The old trace and the scroll position belong to the previous image, so they are cleared with
  // it.
  path_.reset();
  polylines_.clear();
  scrollX_ = scrollY_ = 0;
  return true;
}

void CTraceWnd::SetCaption(const QString& caption) {
  setWindowTitle(ui::LoadString(kStrImageTitle) + caption);
}

void CTraceWnd::Placed() {
  QMdiSubWindow* sub = SubWindow();
  QWidget* area = sub ? sub->parentWidget() : nullptr;
  if (!area) return;
  // The window needs the image plus the bar lying across each side: an 800 × 600 image with
  // 17-pixel bars needs 817 × 617.
  const int neededW = ImageWidth() + vbar_->sizeHint().width();
  const int neededH = ImageHeight() + hbar_->sizeHint().height();
  const bool narrow = width() < neededW;
  const bool low = height() < neededH;
  if (!narrow && !low) return;
  // Too small a side reaches to the edge of the MDI area; the window stays
  // where it is.
  QRect frame = sub->geometry();
  // max keeps a side that already reaches past the area's edge, and resize keeps the frame's
  // top-left, so the window can only grow.
  if (narrow) frame.setRight(std::max(frame.right(), area->width() - 1));
  if (low) frame.setBottom(std::max(frame.bottom(), area->height() - 1));
  sub->resize(frame.size());
}

// ---- commands -----------------------------------------------------------

void CTraceWnd::Trace() {
  ui::WaitCursor wait;
  // The old path is dropped first, so if tracing fails the canvas repaints with no trace rather
  // than a stale one.
  path_.reset();
  polylines_.clear();
  std::optional<trace::TracedPath> traced = trace::TraceBitmapAs(image_.pixels, state_.exactTrace);
  if (!traced) {
    canvas_->update();
    ui::ShowMessage(this, kStrOutOfMemory);
    return;
  }
  path_ = std::move(traced);
  polylines_ = trace::TracedPolylines(*path_);
  canvas_->update();
}

void CTraceWnd::Copy() {
  // Nothing goes on the clipboard when the path is missing or empty, or when the block cannot be
  // built.
  if (!path_ || path_->IsEmpty()) return;
  const std::optional<std::vector<std::uint8_t>> block = trace::BuildClipboardOutline(*path_, state_.em);
  if (!block) return;
  ui::SetClipboardBlock(state_.clipboardFormat, *block);
}

// ---- scrolling ----------------------------------------------------------

int CTraceWnd::LineStep(int s, bool forward) {
  // Toward the start the step is two pixels shorter than forward, but it
  // always moves at least one pixel the right way, however small the window.
  return forward ? s / 16 + 1 : std::min(-1, 1 - s / 16);
}

// A page step is half the side plus one going forward and half the side minus one going back, and
// always at least one pixel: s = 300 gives 151 and -149, and s = 1 gives 1 and -1.
int CTraceWnd::PageStep(int s, bool forward) { return forward ? s / 2 + 1 : std::min(-1, 1 - s / 2); }

void CTraceWnd::UpdateScrollState() {
  // Setting the bars below fires valueChanged; sizing_ stops BarMoved, and any call made while
  // this one runs, from acting on half-updated state.
  if (sizing_) return;
  sizing_ = true;
  // FitBars asks for the scroll range at each client size it tries: an 800 × 600 image in a 500 ×
  // 400 client gives largest scrolls of 300 and 200, and 0 once a side fits.
  const QSize client = FitBars([this](QSize available) {
    largestX_ = std::max(0, ImageWidth() - available.width());
    largestY_ = std::max(0, ImageHeight() - available.height());
    return QSize(largestX_, largestY_);
  });
  // The thumb's length shows the client's share of the image; the wheel
  // moves by lines.
  hbar_->setPageStep(std::max(1, client.width()));
  vbar_->setPageStep(std::max(1, client.height()));
  hbar_->setSingleStep(LineStep(client.width(), true));
  vbar_->setSingleStep(LineStep(client.height(), true));
  // When the window has grown past the end of the image, the view is pulled back, and the whole
  // canvas repaints because its content shifted without a scroll.
  if (scrollX_ > largestX_ || scrollY_ > largestY_) {
    scrollX_ = std::min(scrollX_, largestX_);
    scrollY_ = std::min(scrollY_, largestY_);
    canvas_->update();
  }
  // The bars are set while sizing_ still holds, so BarMoved leaves scrollX_ and scrollY_ as they
  // were set here.
  hbar_->setValue(scrollX_);
  vbar_->setValue(scrollY_);
  sizing_ = false;
}

void CTraceWnd::BarAction(QScrollBar* bar, int action) {
  // Steps are based on the canvas side along the bar's axis: a 320-pixel side gives LineStep steps
  // of 21 forward and -19 back.
  const int s = bar == hbar_ ? canvas_->width() : canvas_->height();
  int delta = 0;
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: delta = LineStep(s, false); break;
    case QAbstractSlider::SliderSingleStepAdd: delta = LineStep(s, true); break;
    case QAbstractSlider::SliderPageStepSub: delta = PageStep(s, false); break;
    case QAbstractSlider::SliderPageStepAdd: delta = PageStep(s, true); break;
    default: return;  // the thumb, and the ends, go where the bar puts them
  }
  // The new position is clamped to the bar's range and set as the slider position, replacing the
  // one the bar's own step gave.
  bar->setSliderPosition(std::clamp(bar->value() + delta, 0, bar->maximum()));
}

void CTraceWnd::BarMoved() {
  if (sizing_) return;
  const int x = hbar_->value();
  const int y = vbar_->value();
  if (x == scrollX_ && y == scrollY_) return;
  // The drawn pixels move opposite to the scroll: going from 100 to 120 gives dx = -20, so the
  // content shifts 20 pixels left and only the uncovered strip repaints.
  const int dx = scrollX_ - x;
  const int dy = scrollY_ - y;
  scrollX_ = x;
  scrollY_ = y;
  canvas_->scroll(dx, dy);
}

// ---- painting -----------------------------------------------------------

void CTraceWnd::PaintCanvas(QPaintEvent* event) {
  QPainter painter(canvas_);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.translate(-scrollX_, -scrollY_);
  // The exposed part in image coordinates.
  const QRect exposed = event->rect().translated(scrollX_, scrollY_);
  const int w = ImageWidth();
  const int h = ImageHeight();
  // Beyond the image: the canvas colour, right of it and below it.
  if (exposed.right() >= w)
    painter.fillRect(QRect(QPoint(std::max(exposed.left(), w), exposed.top()), exposed.bottomRight()),
                     kCanvasFill);
  if (exposed.bottom() >= h)
    painter.fillRect(QRect(QPoint(exposed.left(), std::max(exposed.top(), h)), exposed.bottomRight()),
                     kCanvasFill);
  // Its right and bottom border.
  painter.setPen(QPen(Qt::black, 0));
  const QPoint border[] = {{w, 0}, {w, h}, {0, h}};
  painter.drawPolyline(border, 3);
  // The image at 1:1, only the part that shows.
  const QRect part = exposed.intersected(QRect(0, 0, w, h));
  if (!part.isEmpty()) painter.drawImage(part.topLeft(), shown_.copy(part));
  if (!polylines_.empty()) {
    painter.setPen(QPen(kTracedPathPen, 0));
    painter.setBrush(Qt::NoBrush);
    // This point buffer lives in AppState and is cleared for each polyline and reused across
    // paints; the translate above places the points, which are in image pixels.
    std::vector<QPoint>& points = state_.devicePoints;
    for (const trace::Polyline& line : polylines_) {
      points.clear();
      for (const trace::PathPoint& p : line) points.emplace_back(p.x, p.y);
      painter.drawPolyline(points.data(), static_cast<int>(points.size()));
    }
  }
}

}  // namespace charsmith
