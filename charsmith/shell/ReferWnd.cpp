#include "charsmith/shell/ReferWnd.h"

#include "charsmith/resources/Menus.h"
#include "outline/HitTest.h"
#include "platform/ui/StringTable.h"

namespace charsmith {
namespace {

constexpr int kTitleString = 201;  // "參考 - "

outline::Rect32 Band(outline::PolyPoint a, outline::PolyPoint b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

}  // namespace

CReferWnd::CReferWnd(AppState& state, std::uint16_t code, const ReferenceFont& font, QWidget* parent)
    : CGlyphWnd(state, code, parent), font_(font) {
  setWindowTitle(QString::fromStdString(
      ReferenceWindowTitle(ui::LoadString(kTitleString).toStdString(), font_.faceName, code)));
  setWindowIcon(WindowIcon(130));
  BindCommands();
}

int CReferWnd::MenuId() const { return kReferenceMenu; }

int CReferWnd::Identify(std::uint16_t, const QString&) const { return 0; }

int CReferWnd::IdentifyReference(std::uint16_t code, const ReferenceFont& font) const {
  return code == Code() && font == font_ ? 1 : 0;
}

void CReferWnd::BindCommands() {
  // The reference windows share a tool of their own, apart from the editor's.
  commands_.OnRange(kToolSelect, kToolZoomOut, [this](int id) { state_.referenceTool = id; },
                    [this](int id, ui::CommandState& s) { s.checked = state_.referenceTool == id; });
}

void CReferWnd::PaintPicture(ui::DrawingContext& dc) {
  GlyphPicture picture;
  picture.outline = &outline_;
  picture.mapping = Mapping();
  picture.client = ClientSize();
  picture.frameColour = kReferenceFrame;
  picture.selectionShown = selectionShown_;
  PaintGlyphWindow(picture, dc, state_);
}

void CReferWnd::CanvasPress(QPoint p) {
  DragState& drag = state_.drag;
  if (drag.busy) return;
  const outline::DeviceRect visible = VisibleCanvas();
  if (!visible.Contains(p.x(), p.y())) return;
  EnsurePicture();
  drag.busy = true;
  drag.moved = false;
  drag.kind = outline::kDragRubberBand;
  drag.clip = QRect();
  if (state_.referenceTool != kToolSelect) return;
  // The pointer cannot leave the visible canvas while the button is down.
  drag.clip = QRect(QPoint(visible.left, visible.top), QPoint(visible.right - 1, visible.bottom - 1));
  if (selectionShown_ && !state_.selection.Empty()) {
    ShowHandles();  // drawn again: removed
    ClearSelection();
  }
  StartRubberBand(ToWorking(p));
}

void CReferWnd::CanvasMove(QPoint p) {
  if (!state_.drag.busy || state_.referenceTool != kToolSelect) return;
  TrackRubberBand(ToWorking(ClipToDrag(p)));
}

void CReferWnd::CanvasRelease(QPoint p) {
  DragState& drag = state_.drag;
  if (!drag.busy) return;
  drag.busy = false;
  switch (state_.referenceTool) {
    case kToolSelect:
      SelectRelease();
      break;
    case kToolZoomIn:
      ZoomIn(p);
      break;
    case kToolZoomOut:
      ZoomOut(p);
      break;
    default:
      break;  // nodes and cut and fuse have nothing to do here
  }
  drag.clip = QRect();
  emit CommandStateChanged();
}

void CReferWnd::SelectRelease() {
  const DragState& drag = state_.drag;
  outline::SelectionState& selection = state_.selection;
  EndRubberBand();
  if (selectionShown_ && !selection.Empty()) {
    ShowHandles();
    ClearSelection();
  }
  selectionShown_ = drag.moved ? outline::SelectInside(outline_, selection, Band(drag.anchor, drag.current))
                               : outline::SelectAt(outline_, selection, drag.anchor.x, drag.anchor.y);
  ShowHandles();
}

}  // namespace charsmith
