// The MDI child that shows a character of an installed font at the editor's
// scale, its em square lined up with the EUDC em box, so that the user can
// compare it with the EUDC glyph or copy its contours into an editor. It is
// read-only: it selects contours, copies them and zooms.
#pragma once

#include "charsmith/refer/ReferenceOutline.h"
#include "charsmith/shell/GlyphWnd.h"

namespace charsmith {

class CReferWnd : public CGlyphWnd {
  Q_OBJECT

 public:
  // The outline is loaded by the caller (LoadReferenceOutline) before the
  // window is shown.
  CReferWnd(AppState& state, std::uint16_t code, const ReferenceFont& font, QWidget* parent = nullptr);

  int MenuId() const override;
  // The editor's form of the identify message: never this window.
  bool Identify(std::uint16_t code, const QString& faceName) const override;
  // The reference form: true when the window shows the code in an equal font.
  bool IdentifyReference(std::uint16_t code, const ReferenceFont& font) const;

  const ReferenceFont& Font() const { return font_; }
  bool SelectionShown() const { return selectionShown_; }

 protected:
  void PaintPicture(ui::DrawingContext& dc) override;
  MouseTool Tool() const override { return state_.referenceTool; }
  // The select tool's rubber band only: the window is read-only.
  bool DragsWith(MouseTool tool) const override { return tool == MouseTool::Select; }
  void ToolPress(MouseTool tool, QPoint p) override;
  void ToolMove(MouseTool tool, QPoint p) override;
  void ToolRelease(MouseTool tool, QPoint p) override;

 private:
  void BindCommands();

  ReferenceFont font_;
};

}  // namespace charsmith
