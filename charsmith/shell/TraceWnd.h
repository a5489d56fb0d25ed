// The image window: a one-bit BMP or PCX shown at 1:1 with scroll bars and
// the canvas colour beyond the image, traced on command into a path drawn in
// blue over the ink, which Copy hands to the outline editor through the
// clipboard.
#pragma once

#include <QImage>

#include <optional>
#include <vector>

#include "charsmith/shell/AppState.h"
#include "charsmith/shell/CanvasWnd.h"
#include "platform/ui/CommandMap.h"
#include "trace/ImageError.h"
#include "trace/MonoImage.h"
#include "trace/Polyline.h"
#include "trace/TracedPath.h"

class QScrollBar;

namespace charsmith {

class ImageCanvas;

// Tells why an image did not load, over parent: in the editor's own strings
// where it has one (colour images, memory), in the tracer's words otherwise.
// A name of a type the window does not load at all passes without a word.
void ShowImageError(QWidget* parent, trace::ImageError error);

class CTraceWnd : public CCanvasWnd {
  Q_OBJECT

 public:
  explicit CTraceWnd(AppState& state, QWidget* parent = nullptr);
  ~CTraceWnd() override;

  // Reads the image file whose format the extension names ("BMP" or "PCX",
  // any case). A file it does not recognise as an image fails silently;
  // other failures show their message over messageParent.
  bool Load(const QString& path, const QString& extension, QWidget* messageParent);

  // After a successful Load: the window's caption "影像 - " + caption; then,
  // once it has been placed in the MDI area, it grows so that the whole
  // image shows where the area has room.
  void SetCaption(const QString& caption);
  void Placed() override;

  int MenuId() const override;
  bool Identify(std::uint16_t, const QString&) const override { return false; }
  const ui::CommandMap& Commands() const override { return commands_; }
  void ApproveClose() override {}

  // kCmdTrace: replaces the traced path, traced along the pixel sides while
  // kCmdExactTrace is checked (switching it traces a shown path again);
  // kStrOutOfMemory when memory runs out.
  void Trace();
  // kCmdCopy: the traced path as glyph contours on the clipboard.
  void Copy();

  const trace::MonoImage& Image() const { return image_; }
  const std::optional<trace::TracedPath>& Path() const { return path_; }
  int ImageWidth() const { return image_.Width(); }
  int ImageHeight() const { return image_.Height(); }
  int ScrollX() const { return scrollX_; }
  int ScrollY() const { return scrollY_; }
  int LargestScrollX() const { return largestX_; }
  int LargestScrollY() const { return largestY_; }

  // How far one arrow or page click moves along an axis whose client side
  // is s pixels; negative toward the start.
  static int LineStep(int s, bool forward);
  static int PageStep(int s, bool forward);

 protected:
  void UpdateScrollState() override;
  // The image at 1:1, the canvas colour beyond it and the traced path.
  void PaintCanvas(QPaintEvent* event) override;

 private:
  friend class ImageCanvas;
  void BindCommands();
  void BarAction(QScrollBar* bar, int action);
  void BarMoved();

  AppState& state_;
  ui::CommandMap commands_;
  trace::MonoImage image_;
  QImage shown_;  // the image's bits with its two colours, for drawing
  std::optional<trace::TracedPath> path_;
  std::vector<trace::Polyline> polylines_;  // the path as drawn
  int largestX_ = 0;
  int largestY_ = 0;
  int scrollX_ = 0;
  int scrollY_ = 0;
  bool sizing_ = false;
};

}  // namespace charsmith
