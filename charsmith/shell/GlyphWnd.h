// The MDI child that shows one character's outline on the canvas: the zoom
// ratio n/d (n working units on d pixels), scroll offsets in working units,
// the scroll bars kept in step with them, the view commands (full view, 1:1,
// redraw, move modes), Copy, the zoom clicks and the drag feedback of the
// tools of the editor and reference windows.
#pragma once

#include <cstdint>

#include "charsmith/shell/AppState.h"
#include "charsmith/shell/CanvasWnd.h"
#include "charsmith/shell/Rendering.h"
#include "outline/GlyphOutline.h"
#include "outline/ViewMapping.h"
#include "platform/ui/BackingImage.h"
#include "platform/ui/CommandMap.h"
#include "platform/ui/DrawingContext.h"

namespace charsmith {

class GlyphCanvas;

class CGlyphWnd : public CCanvasWnd {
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
  // Private message 0x401: may the window close? False refuses.
  bool QueryClose() override { return true; }
  // Private message 0x402: does this window show the code for the face?
  bool Identify(std::uint16_t code, const QString& faceName) const override;
  // The window became the active child (true) or stopped being it (false).
  virtual void OnMdiActivate(bool active);

  const ui::CommandMap& Commands() const override { return commands_; }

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

  void UpdateScrollState() override;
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
  void TakeDefaultSize(QSize defaultSize) override;

 protected:
  // Paints the window's picture into the context (the backing image).
  virtual void PaintPicture(ui::DrawingContext& dc) = 0;
  // From the backing image, rendered first where it is out of date.
  void PaintCanvas(QPaintEvent* event) override;
  // The picture of the outline in this view with its selection, in an em
  // frame of the colour given.
  GlyphPicture ViewPicture(QColor frameColour) const;

  // The mouse tool this kind of window works with (the editors share one,
  // the reference windows another).
  virtual MouseTool Tool() const = 0;
  // Whether the tool drags on the canvas; its drag holds the pointer inside
  // the visible canvas until the button is released.
  virtual bool DragsWith(MouseTool tool) const = 0;
  // A dragging tool's press, its moves (held inside the canvas) and, for
  // every tool but the zoom tools, the release, in client pixels.
  virtual void ToolPress(MouseTool tool, QPoint p) = 0;
  virtual void ToolMove(MouseTool tool, QPoint p) = 0;
  virtual void ToolRelease(MouseTool tool, QPoint p) = 0;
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
  // Removes the handles of a shown selection and clears it.
  void DropShownSelection();
  // The contours inside the drag's rubber band, or the one under the click
  // when the pointer did not move, become the selection; false when none.
  bool SelectByDrag();
  // The select tool's rubber band ends: the old selection gives way to the
  // contours it took, shown with handles.
  void EndSelectionBand();
  // Puts the selected contours on the clipboard (kCmdCopy).
  void Copy();

  // The point of the client area as working units.
  outline::PolyPoint ToWorking(QPoint client) const;
  // The point held inside the drag's clip rectangle.
  QPoint ClipToDrag(QPoint client) const;

  void closeEvent(QCloseEvent* event) override;

  AppState& state_;
  ui::CommandMap commands_;
  outline::GlyphOutline outline_;
  bool selectionShown_ = false;

 private:
  friend class GlyphCanvas;
  // Mouse input of the canvas, in client pixels.
  void CanvasPress(QPoint p);
  void CanvasMove(QPoint p);
  void CanvasRelease(QPoint p);
  void SetBarPositions();
  void ScrollBarMoved();
  void ClampScroll();
  void KeepUnderPointer(outline::PolyPoint before, QPoint client);
  void DragBox(const outline::Rect32& box, std::int32_t dx, std::int32_t dy);
  // Where a move or resize drag goes for the pointer at p: only along the
  // axes the move mode lets it follow.
  outline::PolyPoint FollowedPoint(outline::PolyPoint p) const;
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
  bool closeApproved_ = false;
  ui::BackingImage backing_;
};

}  // namespace charsmith
