// The MDI child that shows one character's outline on the canvas: the zoom
// ratio n/d (n working units on d pixels), scroll offsets in working units,
// the scroll bars kept in step with them, the view commands (full view, 1:1,
// redraw, move modes), Copy, the zoom clicks and the drag feedback of the
// tools of the editor and reference windows.
#pragma once

#include <QWidget>

#include <cstdint>

#include "charsmith/shell/AppState.h"
#include "charsmith/shell/MdiChild.h"
#include "charsmith/shell/Rendering.h"
#include "outline/GlyphOutline.h"
#include "outline/ViewMapping.h"
#include "platform/ui/BackingImage.h"
#include "platform/ui/CommandMap.h"
#include "platform/ui/DrawingContext.h"

class QMdiSubWindow;
class QScrollBar;

namespace charsmith {

class GlyphCanvas;

class CGlyphWnd : public QWidget, public CMdiChild {
  Q_OBJECT

 public:
  static constexpr int kLineStep = 12;  // pixels per scroll-bar arrow click
  static constexpr int kPageStep = 72;  // pixels per click beside the thumb

  CGlyphWnd(AppState& state, std::uint16_t code, QWidget* parent = nullptr);
  ~CGlyphWnd() override;

  std::uint16_t Code() const { return code_; }
  outline::GlyphOutline& Outline() { return outline_; }
  const outline::GlyphOutline& Outline() const { return outline_; }

  // The menu resource this kind of window brings.
  int MenuId() const override = 0;
  // Private message 0x401: may the window close? Non-zero refuses.
  int QueryClose() override { return 0; }
  // Private message 0x402: 1 when this window shows the code for the face.
  int Identify(std::uint16_t code, const QString& faceName) const override;
  // The window became the active child (true) or stopped being it (false).
  virtual void OnMdiActivate(bool active);

  const ui::CommandMap& Commands() const override { return commands_; }

  // The MDI frame around this window, once it has one.
  QMdiSubWindow* SubWindow() const;
  // Lets the next close through without asking (the frame already asked).
  void ApproveClose() override { closeApproved_ = true; }

  // The view: ratio, scroll offsets and the mapping they make.
  int RatioN() const { return n_; }
  int RatioD() const { return d_; }
  bool IsFullView() const { return fullView_; }
  int ScrollX() const { return scrollX_; }
  int ScrollY() const { return scrollY_; }
  int LargestScrollX() const { return largestX_; }
  int LargestScrollY() const { return largestY_; }
  outline::ViewMapping Mapping() const;
  // The client area (the canvas widget, without scroll bars).
  QSize ClientSize() const;
  outline::DeviceRect ClientRect() const;
  outline::DeviceRect VisibleCanvas() const;
  QScrollBar* HorizontalBar() const { return hbar_; }
  QScrollBar* VerticalBar() const { return vbar_; }
  QWidget* Canvas() const;

  void UpdateScrollState();
  void ZoomIn(QPoint client);
  void ZoomOut(QPoint client);
  void FullView();
  void OneToOne();
  void Redraw();

  // The picture in the backing image, as the screen shows it.
  const QImage& Picture() const { return backing_.Image(); }
  // Renders the whole picture now (what a paint after invalidation does).
  void RepaintNow();
  void InvalidateAll();

  // Sizes a new glyph window: the first one makes its client area square and
  // fixes the size of all later ones, which cannot be made smaller.
  void ApplyGlyphWindowSize(QSize defaultSize);

 signals:
  // Something the enabled and checked states of commands depend on changed
  // outside a command (a mouse tool ended, the clipboard was read).
  void CommandStateChanged();

 protected:
  // Paints the window's picture into the context (the backing image).
  virtual void PaintPicture(ui::DrawingContext& dc) = 0;
  // Mouse input of the canvas, in client pixels.
  virtual void CanvasPress(QPoint) {}
  virtual void CanvasMove(QPoint) {}
  virtual void CanvasRelease(QPoint) {}
  virtual void CanvasDoubleClick(QPoint) {}

  // Draws transient feedback (drag rectangles, the dragged contour) into
  // the backing image outside painting and shows it.
  template <typename Draw>
  void DrawFeedback(Draw&& draw) {
    EnsurePicture();
    DrawInto(draw);
  }
  // Shows or removes a mark that the full picture also draws from the
  // window's flags (handles, nodes, cut mark). While a full repaint is
  // pending it will draw the flags as they are then, so nothing is drawn now.
  template <typename Draw>
  void ToggleMark(Draw&& draw) {
    if (backing_.IsValid() && backing_.Image().size() == ClientSize()) DrawInto(draw);
  }
  void EnsurePicture();
  void ShowPicture();
  template <typename Draw>
  void DrawInto(Draw& draw) {
    {
      ui::DrawingContext dc(&backing_.Image());
      dc.UseWorkBuffer(state_.devicePoints);
      draw(dc);
    }
    ShowPicture();
  }

  // Drag feedback, points in working units.
  void StartRubberBand(outline::PolyPoint p);
  void TrackRubberBand(outline::PolyPoint p);
  void EndRubberBand();
  void StartMove(outline::PolyPoint p);
  void TrackMove(outline::PolyPoint p);
  void EndMove();
  void StartResize(outline::PolyPoint p);
  void TrackResize(outline::PolyPoint p);
  void EndResize();
  // Draws the selection handles (drawn again, removes them) when shown.
  void ShowHandles();
  void ClearSelection();
  // Puts the selected contours on the clipboard (57634).
  void Copy();

  // The point of the client area as working units.
  outline::PolyPoint ToWorking(QPoint client) const;
  // The point held inside the drag's clip rectangle.
  QPoint ClipToDrag(QPoint client) const;

  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

  AppState& state_;
  ui::CommandMap commands_;
  outline::GlyphOutline outline_;
  bool selectionShown_ = false;

 private:
  friend class GlyphCanvas;
  void PaintCanvas(QPaintEvent* event);
  void LayoutBars();
  void SetBarRange(QScrollBar* bar, bool& shown, int maximum);
  void SetBarPositions();
  void ScrollBarMoved();
  void ClampScroll();
  void KeepUnderPointer(outline::PolyPoint before, QPoint client);
  void DragBox(const outline::Rect32& box, std::int32_t dx, std::int32_t dy);
  void BindViewCommands();

  std::uint16_t code_;
  bool fullView_ = true;
  int n_ = 1;
  int d_ = 1;
  int largestX_ = 0;
  int largestY_ = 0;
  int scrollX_ = 0;
  int scrollY_ = 0;
  bool inScrollUpdate_ = false;
  bool settingBars_ = false;
  bool hbarShown_ = false;
  bool vbarShown_ = false;
  bool closeApproved_ = false;
  GlyphCanvas* canvas_;
  QScrollBar* hbar_;
  QScrollBar* vbar_;
  QWidget* corner_;
  ui::BackingImage backing_;
};

}  // namespace charsmith
