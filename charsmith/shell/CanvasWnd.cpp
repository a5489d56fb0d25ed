#include "charsmith/shell/CanvasWnd.h"

#include <QMdiSubWindow>
#include <QScrollBar>

#include <algorithm>

namespace charsmith {

CanvasWidget::CanvasWidget(CCanvasWnd* owner) : QWidget(owner), window_(owner) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::ArrowCursor);
}

void CanvasWidget::paintEvent(QPaintEvent* event) { window_->PaintCanvas(event); }

CCanvasWnd::CCanvasWnd(QWidget* parent)
    : QWidget(parent),
      hbar_(new QScrollBar(Qt::Horizontal, this)),
      vbar_(new QScrollBar(Qt::Vertical, this)),
      corner_(new QWidget(this)) {
  corner_->setAutoFillBackground(true);
  corner_->hide();
  for (QScrollBar* bar : {hbar_, vbar_}) {
    bar->setRange(0, 0);
    bar->hide();
  }
  setFocusPolicy(Qt::StrongFocus);
}

void CCanvasWnd::SetCanvas(CanvasWidget* canvas) {
  canvas_ = canvas;
  // Below the bars and the corner, as if made before them.
  canvas_->lower();
}

QMdiSubWindow* CCanvasWnd::SubWindow() const { return qobject_cast<QMdiSubWindow*>(parentWidget()); }

void CCanvasWnd::ShowBars(bool horizontal, bool vertical) {
  hbarShown_ = horizontal;
  vbarShown_ = vertical;
  LayoutBars();
}

void CCanvasWnd::TakeDefaultSize(QSize defaultSize) {
  if (QMdiSubWindow* sub = SubWindow()) sub->resize(defaultSize);
}

QSize CCanvasWnd::FitBars(const std::function<QSize(QSize client)>& barMaxima) {
  QSize client = size();  // as if no scroll bar were shown
  for (int pass = 0; pass < 2; ++pass) {
    const QSize maxima = barMaxima(client);
    vbar_->setRange(0, std::max(0, maxima.height()));
    hbar_->setRange(0, std::max(0, maxima.width()));
    ShowBars(maxima.width() > 0, maxima.height() > 0);
    client = canvas_->size();
  }
  return client;
}

void CCanvasWnd::LayoutBars() {
  const int vbw = vbar_->sizeHint().width();
  const int hbh = hbar_->sizeHint().height();
  const int cw = std::max(0, width() - (vbarShown_ ? vbw : 0));
  const int ch = std::max(0, height() - (hbarShown_ ? hbh : 0));
  canvas_->setGeometry(0, 0, cw, ch);
  vbar_->setGeometry(cw, 0, vbw, ch);
  hbar_->setGeometry(0, ch, cw, hbh);
  corner_->setGeometry(cw, ch, vbw, hbh);
  vbar_->setVisible(vbarShown_);
  hbar_->setVisible(hbarShown_);
  corner_->setVisible(vbarShown_ && hbarShown_);
}

void CCanvasWnd::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutBars();
  QMdiSubWindow* sub = SubWindow();
  if (!sub || !sub->isMinimized()) UpdateScrollState();
}

}  // namespace charsmith
