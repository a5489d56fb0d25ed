#include "charsmith/shell/GlyphWnd.h"

#include <QCloseEvent>
#include <QLayout>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <numeric>

#include "outline/Clipboard.h"
#include "outline/HitTest.h"
#include "platform/ui/ClipboardFormat.h"

namespace charsmith {

// The client area: hands mouse input to its window.
class GlyphCanvas : public CanvasWidget {
 public:
  explicit GlyphCanvas(CGlyphWnd* owner) : CanvasWidget(owner), owner_(owner) {}

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) owner_->CanvasPress(e->position().toPoint());
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (e->buttons() & Qt::LeftButton) owner_->CanvasMove(e->position().toPoint());
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) owner_->CanvasRelease(e->position().toPoint());
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) owner_->CanvasDoubleClick(e->position().toPoint());
  }

 private:
  CGlyphWnd* owner_;
};

namespace {

struct MoveModeCommand {
  int command;
  outline::MoveMode mode;
};
constexpr MoveModeCommand kMoveModes[] = {
    {kCmdMoveHorizontal, outline::MoveMode::Horizontal},
    {kCmdMoveVertical, outline::MoveMode::Vertical},
    {kCmdMoveFree, outline::MoveMode::Free},
};

// The ratio that fits the canvas (W x H working units) into the client.
void FitRatio(int canvasW, int canvasH, QSize client, int& n, int& d) {
  const int big = std::max(canvasW, canvasH);
  const int small = std::min(client.width(), client.height());
  if (big <= 0 || small <= 0) return;
  const int g = std::gcd(big, small);
  n = big / g;
  d = small / g;
}

}  // namespace

CGlyphWnd::CGlyphWnd(AppState& state, std::uint16_t code, QWidget* parent)
    : CCanvasWnd(parent), state_(state), code_(code) {
  SetCanvas(new GlyphCanvas(this));
  for (QScrollBar* bar : {hbar_, vbar_}) {
    bar->setSingleStep(kLineStep);
    bar->setPageStep(kPageStep);
    connect(bar, &QScrollBar::valueChanged, this, [this] { ScrollBarMoved(); });
  }
  BindViewCommands();
}

CGlyphWnd::~CGlyphWnd() {
  if (state_.activeWindow == this) {
    state_.activeWindow = nullptr;
    state_.selection.Clear();
    state_.drag = DragState{};
  }
}

bool CGlyphWnd::Identify(std::uint16_t, const QString&) const { return false; }

void CGlyphWnd::OnMdiActivate(bool active) {
  if (!active && selectionShown_) {
    ClearSelection();
    InvalidateAll();
  }
}

void CGlyphWnd::BindViewCommands() {
  auto whenSelected = [this](int, ui::CommandState& s) { s.enabled = !state_.selection.Empty(); };
  commands_.On(
      kCmdCopy, [this](int) { Copy(); }, whenSelected);
  commands_.On(
      kCmdFullView, [this](int) { FullView(); }, [this](int, ui::CommandState& s) { s.checked = fullView_; });
  commands_.On(kCmdOneToOne, [this](int) { OneToOne(); });
  commands_.On(kCmdRedraw, [this](int) { Redraw(); });
  for (const auto& [command, mode] : kMoveModes)
    commands_.On(
        command, [this, mode](int) { state_.moveMode = mode; },
        [this, mode](int, ui::CommandState& s) { s.checked = state_.moveMode == mode; });
}

outline::ViewMapping CGlyphWnd::Mapping() const {
  return outline::MakeViewMapping(state_.em, n_, d_, scrollX_, scrollY_);
}

GlyphPicture CGlyphWnd::ViewPicture(QColor frameColour) const {
  GlyphPicture picture;
  picture.outline = &outline_;
  picture.mapping = Mapping();
  picture.client = ClientSize();
  picture.frameColour = frameColour;
  picture.selectionShown = selectionShown_;
  return picture;
}

QSize CGlyphWnd::ClientSize() const { return canvas_->size(); }

outline::DeviceRect CGlyphWnd::ClientRect() const { return {0, 0, canvas_->width(), canvas_->height()}; }

outline::DeviceRect CGlyphWnd::VisibleCanvas() const {
  return outline::VisibleCanvas(Mapping(), state_.em, ClientRect());
}

outline::PolyPoint CGlyphWnd::ToWorking(QPoint client) const {
  return Mapping().ToWorking(client.x(), client.y());
}

QPoint CGlyphWnd::ClipToDrag(QPoint client) const {
  const QRect& clip = state_.drag.clip;
  if (clip.isEmpty()) return client;
  return {std::clamp(client.x(), clip.left(), clip.right()),
          std::clamp(client.y(), clip.top(), clip.bottom())};
}

// ---- scroll state -------------------------------------------------------

void CGlyphWnd::SetBarPositions() {
  settingBars_ = true;
  hbar_->setValue(scrollX_ * d_ / n_);
  vbar_->setValue(scrollY_ * d_ / n_);
  settingBars_ = false;
}

void CGlyphWnd::UpdateScrollState() {
  if (inScrollUpdate_) return;
  inScrollUpdate_ = true;
  const outline::EmBox& c = state_.em.canvasBox;
  const int canvasW = c.right - c.left + 1;
  const int canvasH = c.top - c.bottom + 1;
  if (fullView_) FitRatio(canvasW, canvasH, size(), n_, d_);
  settingBars_ = true;
  FitBars([&](QSize client) {
    largestX_ = std::max(0, canvasW - client.width() * n_ / d_);
    largestY_ = std::max(0, canvasH - client.height() * n_ / d_);
    return QSize(largestX_ * d_ / n_, largestY_ * d_ / n_);
  });
  settingBars_ = false;
  ClampScroll();
  SetBarPositions();
  InvalidateAll();
  inScrollUpdate_ = false;
}

void CGlyphWnd::ClampScroll() {
  scrollX_ = std::clamp(scrollX_, 0, largestX_);
  scrollY_ = std::clamp(scrollY_, 0, largestY_);
  // Whole multiples of n, so that no step shows half a pixel.
  scrollX_ -= scrollX_ % n_;
  scrollY_ -= scrollY_ % n_;
}

void CGlyphWnd::ScrollBarMoved() {
  if (settingBars_) return;
  const int x = hbar_->value() * n_ / d_;
  const int y = vbar_->value() * n_ / d_;
  if (x == scrollX_ && y == scrollY_) return;
  scrollX_ = x;
  scrollY_ = y;
  InvalidateAll();
}

// ---- zoom ---------------------------------------------------------------

void CGlyphWnd::KeepUnderPointer(outline::PolyPoint before, QPoint client) {
  const outline::PolyPoint after = ToWorking(client);
  scrollX_ += before.x - after.x;
  scrollY_ += after.y - before.y;
  ClampScroll();
  SetBarPositions();
  RepaintNow();
}

void CGlyphWnd::ZoomIn(QPoint client) {
  if (d_ >= n_) return;  // never beyond 1:1
  const outline::PolyPoint before = ToWorking(client);
  if (n_ / d_ < 2)
    n_ = 1;
  else if (n_ % d_ != 0)
    n_ = n_ / d_;
  else
    n_ = n_ / d_ - 1;
  d_ = 1;
  fullView_ = false;
  UpdateScrollState();
  KeepUnderPointer(before, client);
}

void CGlyphWnd::ZoomOut(QPoint client) {
  if (fullView_) return;
  const outline::PolyPoint before = ToWorking(client);
  const outline::EmBox& c = state_.em.canvasBox;
  int fitN = n_, fitD = d_;
  FitRatio(c.right - c.left + 1, c.top - c.bottom + 1, size(), fitN, fitD);
  if (n_ < d_) {
    const int whole = d_ / n_;
    d_ = d_ % n_ == 0 ? whole - 1 : whole;
    n_ = 1;
  } else {
    n_ = n_ / d_ + 1;
    d_ = 1;
  }
  if (static_cast<long long>(d_) * fitN < static_cast<long long>(n_) * fitD) {
    n_ = fitN;
    d_ = fitD;
    fullView_ = true;
  }
  UpdateScrollState();
  KeepUnderPointer(before, client);
}

void CGlyphWnd::FullView() {
  if (fullView_) return;
  fullView_ = true;
  UpdateScrollState();
  RepaintNow();
}

void CGlyphWnd::OneToOne() {
  if (n_ == 1 && d_ == 1) return;
  const outline::DeviceRect visible = VisibleCanvas();
  const outline::PolyPoint centre =
      ToWorking(QPoint((visible.left + visible.right) / 2, (visible.top + visible.bottom) / 2));
  fullView_ = false;
  n_ = d_ = 1;
  UpdateScrollState();
  const outline::EmGeometry& em = state_.em;
  scrollX_ = centre.x + em.emBox.left + em.margin - ClientSize().width() / 2;
  scrollY_ = em.emBox.top + em.margin - centre.y - ClientSize().height() / 2;
  ClampScroll();
  SetBarPositions();
  RepaintNow();
}

void CGlyphWnd::Redraw() { RepaintNow(); }

// ---- painting -----------------------------------------------------------

void CGlyphWnd::EnsurePicture() {
  backing_.Resize(ClientSize());
  if (backing_.IsValid()) return;
  {
    ui::DrawingContext dc(&backing_.Image());
    dc.UseWorkBuffer(state_.devicePoints);
    PaintPicture(dc);
  }
  backing_.MarkRendered();
}

void CGlyphWnd::ShowPicture() { canvas_->update(); }

void CGlyphWnd::PaintCanvas(QPaintEvent* event) {
  EnsurePicture();
  QPainter painter(canvas_);
  backing_.CopyTo(painter, event->rect());
}

void CGlyphWnd::InvalidateAll() {
  backing_.Invalidate();
  canvas_->update();
}

void CGlyphWnd::RepaintNow() {
  backing_.Invalidate();
  EnsurePicture();
  canvas_->repaint();
}

// ---- window size --------------------------------------------------------

void CGlyphWnd::TakeDefaultSize(QSize defaultSize) {
  QMdiSubWindow* sub = SubWindow();
  if (!sub) return;
  if (!state_.glyphWindowSize.isValid()) {
    sub->resize(defaultSize);
    if (sub->layout()) sub->layout()->activate();
    const QSize client = size();
    QSize outer = sub->size();
    if (client.width() > client.height())
      outer.rwidth() -= client.width() - client.height();
    else
      outer.rheight() -= client.height() - client.width();
    state_.glyphWindowSize = outer;
  }
  sub->setMinimumSize(state_.glyphWindowSize);
  sub->resize(state_.glyphWindowSize);
}

void CGlyphWnd::closeEvent(QCloseEvent* event) {
  if (closeApproved_ || QueryClose())
    event->accept();
  else
    event->ignore();
}

// ---- clipboard ----------------------------------------------------------

void CGlyphWnd::Copy() {
  if (state_.selection.Empty()) return;
  const std::vector<std::uint8_t> block = outline::CopySelection(outline_, state_.selection);
  if (!block.empty()) ui::SetClipboardBlock(state_.clipboardFormat, block);
}

// ---- mouse tools --------------------------------------------------------

void CGlyphWnd::CanvasPress(QPoint p) {
  DragState& drag = state_.drag;
  if (drag.busy) return;
  const outline::DeviceRect visible = VisibleCanvas();
  if (!visible.Contains(p.x(), p.y())) return;
  EnsurePicture();
  drag.busy = true;
  drag.moved = false;
  drag.kind = DragKind::RubberBand;
  drag.clip = QRect();
  const MouseTool tool = Tool();
  if (!DragsWith(tool)) return;
  drag.clip = QRect(QPoint(visible.left, visible.top), QPoint(visible.right - 1, visible.bottom - 1));
  ToolPress(tool, p);
}

void CGlyphWnd::CanvasMove(QPoint p) {
  const MouseTool tool = Tool();
  if (!state_.drag.busy || !DragsWith(tool)) return;
  ToolMove(tool, ClipToDrag(p));
}

void CGlyphWnd::CanvasRelease(QPoint p) {
  DragState& drag = state_.drag;
  if (!drag.busy) return;
  drag.busy = false;
  const MouseTool tool = Tool();
  if (tool == MouseTool::ZoomIn)
    ZoomIn(p);
  else if (tool == MouseTool::ZoomOut)
    ZoomOut(p);
  else
    ToolRelease(tool, p);
  drag.clip = QRect();
  emit CommandStateChanged();
}

// ---- drag feedback ------------------------------------------------------

void CGlyphWnd::DragBox(const outline::Rect32& box, std::int32_t dx, std::int32_t dy) {
  DrawFeedback([&](ui::DrawingContext& dc) {
    SetMapping(dc, Mapping());
    DrawDragRect(dc, box.left + dx, box.top + dy, box.right + dx, box.bottom + dy);
  });
}

void CGlyphWnd::StartRubberBand(outline::PolyPoint p) {
  DragState& drag = state_.drag;
  drag.anchor = drag.current = p;
  DragBox({p.x, p.y, p.x, p.y}, 0, 0);
}

void CGlyphWnd::TrackRubberBand(outline::PolyPoint p) {
  DragState& drag = state_.drag;
  if (p == drag.current) return;
  DragBox({drag.anchor.x, drag.anchor.y, drag.current.x, drag.current.y}, 0, 0);
  drag.current = p;
  DragBox({drag.anchor.x, drag.anchor.y, drag.current.x, drag.current.y}, 0, 0);
  drag.moved = true;
}

void CGlyphWnd::EndRubberBand() {
  const DragState& drag = state_.drag;
  DragBox({drag.anchor.x, drag.anchor.y, drag.current.x, drag.current.y}, 0, 0);
}

void CGlyphWnd::StartMove(outline::PolyPoint p) {
  DragState& drag = state_.drag;
  drag.anchor = drag.current = p;
  DragBox(state_.selection.unionBox, 0, 0);
}

outline::PolyPoint CGlyphWnd::FollowedPoint(outline::PolyPoint p) const {
  outline::PolyPoint next = state_.drag.current;
  if (outline::FollowsX(state_.moveMode)) next.x = p.x;
  if (outline::FollowsY(state_.moveMode)) next.y = p.y;
  return next;
}

void CGlyphWnd::TrackMove(outline::PolyPoint p) {
  DragState& drag = state_.drag;
  const outline::PolyPoint next = FollowedPoint(p);
  if (next == drag.current) return;
  const outline::Rect32& box = state_.selection.unionBox;
  DragBox(box, drag.current.x - drag.anchor.x, drag.current.y - drag.anchor.y);
  drag.current = next;
  DragBox(box, drag.current.x - drag.anchor.x, drag.current.y - drag.anchor.y);
  drag.moved = true;
}

void CGlyphWnd::EndMove() {
  const DragState& drag = state_.drag;
  DragBox(state_.selection.unionBox, drag.current.x - drag.anchor.x, drag.current.y - drag.anchor.y);
}

void CGlyphWnd::StartResize(outline::PolyPoint p) {
  DragState& drag = state_.drag;
  drag.anchor = drag.current = p;
  drag.resize = outline::StartResizeRect(state_.selection.unionBox, p.x, p.y);
  DragBox({drag.resize.x1, drag.resize.y1, drag.resize.x2, drag.resize.y2}, 0, 0);
}

void CGlyphWnd::TrackResize(outline::PolyPoint p) {
  DragState& drag = state_.drag;
  const outline::PolyPoint next = FollowedPoint(p);
  if (next == drag.current) return;
  DragBox({drag.resize.x1, drag.resize.y1, drag.resize.x2, drag.resize.y2}, 0, 0);
  drag.current = next;
  outline::ResizeBox(drag.resize, drag.handle, p.x, p.y, state_.moveMode);
  DragBox({drag.resize.x1, drag.resize.y1, drag.resize.x2, drag.resize.y2}, 0, 0);
  drag.moved = true;
}

void CGlyphWnd::EndResize() {
  const DragState& drag = state_.drag;
  DragBox({drag.resize.x1, drag.resize.y1, drag.resize.x2, drag.resize.y2}, 0, 0);
}

void CGlyphWnd::ShowHandles() {
  if (!selectionShown_ || state_.selection.Empty()) return;
  outline::LayoutHandles(Mapping().ToDevice(state_.selection.unionBox), state_.selection);
  ToggleMark([this](ui::DrawingContext& dc) { DrawHandles(dc, Mapping(), state_.selection); });
}

void CGlyphWnd::ClearSelection() {
  selectionShown_ = false;
  state_.selection.Clear();
}

void CGlyphWnd::DropShownSelection() {
  if (!selectionShown_ || state_.selection.Empty()) return;
  ShowHandles();
  ClearSelection();
}

bool CGlyphWnd::SelectByDrag() {
  const DragState& drag = state_.drag;
  if (!drag.moved) return outline::SelectAt(outline_, state_.selection, drag.anchor.x, drag.anchor.y);
  const outline::Rect32 band = {
      std::min(drag.anchor.x, drag.current.x), std::min(drag.anchor.y, drag.current.y),
      std::max(drag.anchor.x, drag.current.x), std::max(drag.anchor.y, drag.current.y)};
  return outline::SelectInside(outline_, state_.selection, band);
}

void CGlyphWnd::EndSelectionBand() {
  EndRubberBand();
  DropShownSelection();
  selectionShown_ = SelectByDrag();
  ShowHandles();
}

}  // namespace charsmith
