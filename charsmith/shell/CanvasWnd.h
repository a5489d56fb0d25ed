// An MDI child whose client area is a canvas widget of its own kind, with a
// horizontal and a vertical scroll bar shown only while the window needs
// them and a plain box in the corner between the two.
#pragma once

#include <QWidget>

#include <functional>

#include "charsmith/shell/MdiChild.h"

class QMdiSubWindow;
class QScrollBar;

namespace charsmith {

class CCanvasWnd;

// The client area of a canvas window: opaque, with the arrow cursor, and
// painted by its window.
class CanvasWidget : public QWidget {
 public:
  explicit CanvasWidget(CCanvasWnd* owner);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CCanvasWnd* window_;
};

class CCanvasWnd : public QWidget, public CMdiChild {
  Q_OBJECT

 public:
  // The client area (without the scroll bars).
  QWidget* Canvas() const { return canvas_; }
  QScrollBar* HorizontalBar() const { return hbar_; }
  QScrollBar* VerticalBar() const { return vbar_; }
  // The MDI frame around this window, once it has one.
  QMdiSubWindow* SubWindow() const;

  // Sizes the window once its MDI frame exists, from the system's default
  // size for a new child; the frame takes the default as it is unless a
  // kind of window sizes itself.
  virtual void TakeDefaultSize(QSize defaultSize);
  // The window has its place in the MDI area.
  virtual void Placed() {}

 signals:
  // Something the enabled and checked states of commands depend on changed
  // outside a command (a mouse tool ended, the clipboard was read).
  void CommandStateChanged();

 protected:
  explicit CCanvasWnd(QWidget* parent);

  // Takes the canvas, made by the derived class for this window.
  void SetCanvas(CanvasWidget* canvas);
  // Paints the exposed part of the canvas.
  virtual void PaintCanvas(QPaintEvent* event) = 0;
  // Shows the bars asked for and gives the canvas the rest of the window.
  void ShowBars(bool horizontal, bool vertical);
  // Sets the bars' maxima for the window's size and shows the bars that
  // are needed: barMaxima(client) gives the maxima for a client of that
  // size. Twice, since showing one bar may make the other necessary.
  // Returns the client left beside the bars.
  QSize FitBars(const std::function<QSize(QSize client)>& barMaxima);
  // Brings the bars and the view up to date with the window's size; called
  // on every resize but while the window is minimised.
  virtual void UpdateScrollState() = 0;

  void resizeEvent(QResizeEvent* event) override;

  QWidget* canvas_ = nullptr;
  QScrollBar* hbar_;
  QScrollBar* vbar_;

 private:
  friend class CanvasWidget;
  void LayoutBars();

  QWidget* corner_;
  bool hbarShown_ = false;
  bool vbarShown_ = false;
};

}  // namespace charsmith
