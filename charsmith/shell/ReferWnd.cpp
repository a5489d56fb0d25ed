#include "charsmith/shell/ReferWnd.h"

#include "charsmith/resources/Menus.h"
#include "platform/ui/StringTable.h"

namespace charsmith {
namespace {

constexpr int kTitleString = 201;  // "參考 - "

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
  PaintGlyphWindow(ViewPicture(kReferenceFrame), dc, state_);
}

void CReferWnd::ToolPress(int, QPoint p) {
  DropShownSelection();
  StartRubberBand(ToWorking(p));
}

void CReferWnd::ToolMove(int, QPoint p) { TrackRubberBand(ToWorking(p)); }

void CReferWnd::ToolRelease(int tool, QPoint) {
  // Nodes and cut and fuse have nothing to do here.
  if (tool == kToolSelect) EndSelectionBand();
}

}  // namespace charsmith
