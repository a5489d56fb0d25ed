#include "charsmith/shell/EditorWnd.h"

#include <QMainWindow>
#include <QMdiSubWindow>
#include <QStatusBar>

#include "charsmith/resources/Menus.h"
#include "charsmith/shell/DialogRunner.h"
#include "charsmith/shell/NodeEditDialog.h"
#include "charsmith/shell/ReportError.h"
#include "charsmith/shell/StandardMatchDialog.h"
#include "fontstore/EudcCodeSpace.h"
#include "fontstore/FontconfigMirror.h"
#include "outline/Clipboard.h"
#include "outline/CutFuse.h"
#include "outline/Edit.h"
#include "outline/HitTest.h"
#include "outline/Undo.h"
#include "platform/ui/ClipboardFormat.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/WaitCursor.h"

namespace charsmith {
namespace {

QString CodeText(std::uint16_t code) { return QString::fromStdString(fontstore::FormatCodeHex(code)); }

struct EffectCommand {
  int command;
  outline::TransformCommand transform;
};
constexpr EffectCommand kEffects[] = {
    {kCmdFlipHorizontal, outline::TransformCommand::MirrorLeftRight},
    {kCmdFlipVertical, outline::TransformCommand::MirrorTopBottom},
    {kCmdRotate90, outline::TransformCommand::Rotate90},
    {kCmdRotate180, outline::TransformCommand::Rotate180},
    {kCmdRotate270, outline::TransformCommand::Rotate270},
};

// The message that tells why a cut or fusion did not happen.
int CutFuseMessage(outline::CutFuseResult outcome) {
  switch (outcome) {
    case outline::CutFuseResult::NotOnCurve: return kStrNotOnCurve;
    case outline::CutFuseResult::AdjacentNodes: return kStrAdjacentNodes;
    case outline::CutFuseResult::BridgesCross: return kStrBridgesCross;
    default: return kStrOutOfMemory;
  }
}

}  // namespace

CEditorWnd::CEditorWnd(AppState& state, std::uint16_t code, QWidget* parent)
    : CGlyphWnd(state, code, parent) {
  setWindowTitle(ui::LoadString(kStrEditorTitle) + CodeText(code));
  setWindowIcon(WindowIcon(kEditorIcon));
  BindCommands();
}

int CEditorWnd::MenuId() const { return kEditorMenu; }

void CEditorWnd::BindCommands() {
  auto whenSelected = [this](int, ui::CommandState& s) { s.enabled = !state_.selection.Empty(); };
  commands_.On(
      kCmdSave, [this](int) { Save(); }, [this](int, ui::CommandState& s) { s.enabled = modified_; });
  commands_.On(
      kCmdUndo, [this](int) { UndoLastChange(); },
      [this](int, ui::CommandState& s) { s.enabled = outline::CanUndo(undo_); });
  commands_.On(kCmdMatchStandard, [this](int) { RunStandardMatch(this, Code(), Outline()); });
  commands_.On(
      kCmdCut, [this](int) { Cut(); }, whenSelected);
  commands_.On(
      kCmdPaste, [this](int) { Paste(); },
      [this](int, ui::CommandState& s) { s.enabled = ui::ClipboardHasFormat(state_.clipboardFormat); });
  commands_.On(
      kCmdDelete, [this](int) { Delete(); }, whenSelected);
  commands_.OnRange(
      kCmdToolSelect, kCmdToolZoomOut, [this](int id) { ChooseTool(ToolOfCommand(id)); },
      [this](int id, ui::CommandState& s) { s.checked = state_.currentTool == ToolOfCommand(id); });
  for (const auto& [command, transform] : kEffects)
    commands_.On(
        command, [this, transform](int) { Effect(transform); }, whenSelected);
}

void CEditorWnd::PaintPicture(ui::DrawingContext& dc) {
  GlyphPicture picture = ViewPicture(kEditorFrame);
  picture.nodesShown = nodesShown_;
  picture.cutMark = cutMark_;
  picture.cutNode = currentNode_;
  PaintGlyphWindow(picture, dc, state_);
}

// ---- marks --------------------------------------------------------------

void CEditorWnd::ToggleNodes() {
  ToggleMark([this](ui::DrawingContext& dc) { DrawNodes(outline_, state_.selection, dc, Mapping()); });
}

void CEditorWnd::ToggleCutMark() {
  ToggleMark([this](ui::DrawingContext& dc) { DrawCutMark(outline_, dc, Mapping(), currentNode_); });
}

void CEditorWnd::HideAllMarks() {
  if (selectionShown_) ShowHandles();
  if (nodesShown_) {
    if (cutMark_) ToggleCutMark();
    ToggleNodes();
  }
  cutMark_ = false;
  nodesShown_ = false;
  ClearSelection();
}

std::optional<outline::NodeRef> CEditorWnd::NodeUnder(QPoint p) const {
  return outline::NodeAt(outline_, state_.selection, Mapping(), p.x(), p.y());
}

void CEditorWnd::TakeUndo() {
  outline::TakeUndoCopy(outline_, undo_);
  undoHoldsSaved_ = !modified_;
}

void CEditorWnd::SetModified() { ShowModified(true); }

void CEditorWnd::ShowModified(bool modified) {
  modified_ = modified;
  setWindowTitle(ui::LoadString(kStrEditorTitle) + CodeText(Code()) +
                 (modified ? QStringLiteral(" *") : QString()));
  emit CommandStateChanged();
}

// ---- tools --------------------------------------------------------------

void CEditorWnd::ChooseTool(MouseTool tool) {
  if (tool == state_.currentTool) return;
  state_.currentTool = tool;
  EnsurePicture();
  switch (tool) {
    case MouseTool::Select:
      // The contours whose nodes were shown stay selected, now with handles.
      if (nodesShown_) {
        if (cutMark_) ToggleCutMark();
        ToggleNodes();
        cutMark_ = false;
        nodesShown_ = false;
        selectionShown_ = !state_.selection.Empty();
        ShowHandles();
      }
      break;
    case MouseTool::NodeEdit:
      if (selectionShown_ && !state_.selection.Empty()) {
        ShowHandles();
        selectionShown_ = false;
        nodesShown_ = true;
        ToggleNodes();
      } else if (nodesShown_ && cutMark_) {
        ToggleCutMark();
        cutMark_ = false;
      }
      break;
    case MouseTool::CutFuse:
      HideAllMarks();
      nodesShown_ = outline::SelectAll(outline_, state_.selection);
      if (nodesShown_) ToggleNodes();
      break;
    default: break;
  }
}

bool CEditorWnd::DragsWith(MouseTool tool) const {
  return tool == MouseTool::Select || tool == MouseTool::NodeEdit;
}

void CEditorWnd::ToolPress(MouseTool tool, QPoint p) {
  if (tool == MouseTool::Select)
    SelectPress(p);
  else
    NodePress(p);
}

void CEditorWnd::ToolMove(MouseTool tool, QPoint p) {
  if (tool == MouseTool::Select)
    SelectMove(p);
  else
    NodeMove(p);
}

void CEditorWnd::ToolRelease(MouseTool tool, QPoint p) {
  switch (tool) {
    case MouseTool::Select: SelectRelease(); break;
    case MouseTool::NodeEdit: NodeRelease(); break;
    case MouseTool::CutFuse: CutFuseRelease(p); break;
    default: break;
  }
}

// Select tool

void CEditorWnd::SelectPress(QPoint p) {
  DragState& drag = state_.drag;
  const outline::PolyPoint at = ToWorking(p);
  if (selectionShown_ && !state_.selection.Empty()) {
    ShowHandles();  // removes them while dragging
    const int handle = outline::HandleAt(state_.selection, p.x(), p.y());
    if (handle >= outline::kHandleLowerLeft) {
      drag.kind = DragKind::Resize;
      drag.handle = handle;
      StartResize(at);
    } else if (outline::SelectionHit(outline_, state_.selection, at.x, at.y)) {
      drag.kind = DragKind::Move;
      StartMove(at);
    } else {
      ClearSelection();
    }
  }
  if (drag.kind == DragKind::RubberBand) {
    StartRubberBand(at);
    if (outline::SelectAt(outline_, state_.selection, at.x, at.y)) {
      EndRubberBand();  // a press on a contour drags it instead
      selectionShown_ = true;
      drag.kind = DragKind::Move;
      StartMove(at);
    }
  }
}

void CEditorWnd::SelectMove(QPoint p) {
  const outline::PolyPoint at = ToWorking(p);
  const DragKind kind = state_.drag.kind;
  if (kind == DragKind::RubberBand)
    TrackRubberBand(at);
  else if (kind == DragKind::Move)
    TrackMove(at);
  else
    TrackResize(at);
}

void CEditorWnd::SelectRelease() {
  const DragState& drag = state_.drag;
  outline::SelectionState& selection = state_.selection;
  if (drag.kind == DragKind::RubberBand) {
    EndSelectionBand();
  } else if (drag.kind == DragKind::Move) {
    EndMove();
    if (drag.moved && !selection.Empty()) {
      TakeUndo();
      outline::MoveSelection(outline_, selection, drag.current.x - drag.anchor.x,
                             drag.current.y - drag.anchor.y, state_.moveMode);
      SetModified();
      RepaintNow();
    } else {
      ShowHandles();
    }
  } else {
    EndResize();
    if (drag.moved && !selection.Empty()) {
      TakeUndo();
      outline::ScaleSelection(outline_, selection, drag.resize, drag.handle);
      SetModified();
      RepaintNow();
    } else {
      ShowHandles();
    }
  }
}

// Node edit tool

void CEditorWnd::NodePress(QPoint p) {
  DragState& drag = state_.drag;
  const outline::PolyPoint at = ToWorking(p);
  if (nodesShown_) {
    ToggleNodes();
    if (const auto node = NodeUnder(p)) {
      currentNode_ = *node;
      DrawFeedback([&](ui::DrawingContext& dc) {
        SetMapping(dc, Mapping());
        BeginNodeDrag(outline_, dc, state_, currentNode_);
      });
      drag.anchor = drag.current = at;
      drag.kind = DragKind::Move;
    } else {
      nodesShown_ = false;
      ClearSelection();
    }
  }
  if (drag.kind == DragKind::RubberBand) StartRubberBand(at);
}

void CEditorWnd::NodeMove(QPoint p) {
  DragState& drag = state_.drag;
  const outline::PolyPoint at = ToWorking(p);
  if (drag.kind == DragKind::RubberBand) {
    TrackRubberBand(at);
    return;
  }
  if (at == drag.current) return;
  std::int32_t dx = 0, dy = 0;
  if (outline::FollowsX(state_.moveMode)) {
    dx = at.x - drag.current.x;
    drag.current.x = at.x;
  }
  if (outline::FollowsY(state_.moveMode)) {
    dy = at.y - drag.current.y;
    drag.current.y = at.y;
  }
  if (!drag.moved) TakeUndo();
  DrawFeedback([&](ui::DrawingContext& dc) {
    SetMapping(dc, Mapping());
    NodeDragStep(outline_, dc, state_, currentNode_, dx, dy);
  });
  drag.moved = true;
}

void CEditorWnd::NodeRelease() {
  const DragState& drag = state_.drag;
  if (drag.kind == DragKind::RubberBand) {
    EndRubberBand();
    if (nodesShown_) {
      ToggleNodes();
      nodesShown_ = false;
      ClearSelection();
    }
    nodesShown_ = SelectByDrag();
    if (nodesShown_) ToggleNodes();
    return;
  }
  DrawFeedback([&](ui::DrawingContext& dc) {
    SetMapping(dc, Mapping());
    EndNodeDrag(outline_, dc, state_, currentNode_);
  });
  ToggleNodes();
  if (drag.moved) {
    SetModified();
    RepaintNow();
  }
}

void CEditorWnd::CanvasDoubleClick(QPoint p) {
  if (state_.currentTool != MouseTool::NodeEdit || state_.drag.busy) return;
  if (nodesShown_) {
    if (const auto node = NodeUnder(p)) {
      EditNode(*node);
      return;
    }
  }
  const outline::PolyPoint at = ToWorking(p);
  const outline::DeviceRect canvas = VisibleCanvas();
  if (!canvas.Contains(p.x(), p.y()) || ContourUnder(at)) return;
  PlaceSquare(at);
}

bool CEditorWnd::ContourUnder(outline::PolyPoint at) const {
  for (std::size_t i = 0; i < outline_.ContourCount(); ++i) {
    const outline::Contour* c = outline_.ContourAt(i);
    if (c && outline::ContourNear(*c, at.x, at.y)) return true;
  }
  return false;
}

// A double click on empty canvas with the node tool begins a new contour: a
// square a quarter em wide, its nodes shown, ready to be shaped.
void CEditorWnd::PlaceSquare(outline::PolyPoint at) {
  EnsurePicture();
  HideAllMarks();
  TakeUndo();
  nodesShown_ = outline::AddSquareContour(outline_, state_.selection, at.x, at.y, state_.em.workingEm / 8);
  SetModified();
  RepaintNow();
}

void CEditorWnd::EditNode(outline::NodeRef node) {
  CNodeEditDialog dialog(this);
  const int choice = RunDialog(dialog);
  const outline::Contour* contour = outline_.ContourAt(static_cast<std::size_t>(node.contour));
  if (!contour || node.point < 0 || static_cast<std::size_t>(node.point) >= contour->PointCount()) return;
  const bool first = node.point == 0;
  const bool onCurve = contour->points[static_cast<std::size_t>(node.point)].IsOnCurve();
  bool (*operation)(outline::GlyphOutline&, outline::SelectionState&, outline::NodeRef) = nullptr;
  switch (choice) {
    case kIdcNodeDelete:
      if (!first) operation = outline::DeleteNode;
      break;
    case kIdcNodeAdd: operation = outline::AddNode; break;
    case kIdcNodeToLine:
      if (!first && !onCurve) operation = outline::NodeToLine;
      break;
    case kIdcNodeToCurve:
      if (!first && onCurve) operation = outline::NodeToCurve;
      break;
    default: break;
  }
  if (!operation) return;
  TakeUndo();
  nodesShown_ = operation(outline_, state_.selection, node);
  if (!nodesShown_) state_.selection.Clear();
  SetModified();
  InvalidateAll();
}

// Cut and fuse tool

void CEditorWnd::CutFuseRelease(QPoint p) {
  if (!nodesShown_) return;
  const auto node = NodeUnder(p);
  if (!node) return;
  if (cutMark_ && *node == currentNode_) {
    ToggleCutMark();
    cutMark_ = false;
    return;
  }
  const outline::Contour* contour = outline_.ContourAt(static_cast<std::size_t>(node->contour));
  if (!contour || !contour->points[static_cast<std::size_t>(node->point)].IsOnCurve()) {
    ui::ShowMessage(this, kStrNotOnCurve, QString(), QMessageBox::Ok, QMessageBox::Warning);
    return;
  }
  if (cutMark_) {
    CutOrFuse(*node);
    return;
  }
  cutMark_ = true;
  currentNode_ = *node;
  ToggleCutMark();
}

void CEditorWnd::CutOrFuse(outline::NodeRef second) {
  outline::CutFuseResult outcome = outline::CutFuseResult::Done;
  if (second.contour == currentNode_.contour) {
    outline::CutHalves halves;
    outcome = outline::CutContour(outline_, currentNode_, second, halves);
    if (outcome == outline::CutFuseResult::Done) {
      TakeUndo();
      outcome = outline::ReplaceByCut(outline_, state_.selection,
                                      static_cast<std::size_t>(currentNode_.contour), std::move(halves));
    }
  } else {
    outline::Contour joined;
    outcome = outline::FuseContours(outline_, currentNode_, second, joined);
    if (outcome == outline::CutFuseResult::Done) {
      TakeUndo();
      outcome = outline::ReplaceByFusion(outline_, state_.selection, currentNode_, second, std::move(joined));
    }
  }
  if (outcome != outline::CutFuseResult::Done) {
    ui::ShowMessage(this, CutFuseMessage(outcome), QString(), QMessageBox::Ok, QMessageBox::Warning);
    return;  // the mark stays
  }
  SetModified();
  cutMark_ = false;
  nodesShown_ = outline::SelectAll(outline_, state_.selection);
  InvalidateAll();
}

// ---- edit commands ------------------------------------------------------

void CEditorWnd::Delete() {
  TakeUndo();
  outline::DeleteSelection(outline_, state_.selection);
  nodesShown_ = false;
  cutMark_ = false;
  ClearSelection();
  SetModified();
  RepaintNow();
}

void CEditorWnd::Cut() {
  Copy();
  Delete();
}

void CEditorWnd::Paste() {
  EnsurePicture();
  HideAllMarks();
  const auto block = ui::ClipboardBlock(state_.clipboardFormat);
  if (!block) {
    RepaintNow();
    return;
  }
  TakeUndo();
  const std::size_t pasted = outline::PasteContours(outline_, state_.selection, *block);
  const MouseTool tool = state_.currentTool;
  if (tool == MouseTool::NodeEdit || tool == MouseTool::CutFuse)
    nodesShown_ = !state_.selection.Empty();
  else
    selectionShown_ = !state_.selection.Empty();
  if (tool == MouseTool::CutFuse) nodesShown_ = outline::SelectAll(outline_, state_.selection);
  if (pasted > 0) SetModified();
  RepaintNow();
}

void CEditorWnd::Effect(outline::TransformCommand transform) {
  if (state_.selection.Empty()) return;
  TakeUndo();
  outline::TransformSelection(outline_, state_.selection, transform);
  SetModified();
  RepaintNow();
}

void CEditorWnd::UndoLastChange() {
  ClearSelection();
  nodesShown_ = false;
  cutMark_ = false;
  outline::Undo(outline_, undo_);
  // The copy and the glyph have changed places: so have their saved marks.
  const bool backToSaved = undoHoldsSaved_;
  undoHoldsSaved_ = !modified_;
  ShowModified(!backToSaved);
  if (state_.currentTool == MouseTool::CutFuse) nodesShown_ = outline::SelectAll(outline_, state_.selection);
  RepaintNow();
}

// ---- saving and closing -------------------------------------------------

bool CEditorWnd::Save() {
  if (!state_.document) return false;
  bool written = false;
  fontstore::MirrorUpdate mirror;
  {
    ui::WaitCursor wait;
    written = state_.document->WriteGlyph(Code(), outline_);
    // Other programs find the new character through fontconfig; the glyph is
    // saved whether or not that view can be brought up to date.
    if (written) mirror = fontstore::UpdateFontconfigMirror();
  }
  if (!written) {
    ReportError(this, state_.document->LastError());
    return false;
  }
  if (auto* frame = qobject_cast<QMainWindow*>(window())) {
    frame->statusBar()->showMessage(
        mirror.ok ? ui::LoadString(kStrSaved).arg(CodeText(Code()),
                                                  QString::fromStdString(state_.document->FilePath()))
                  : ui::LoadString(kStrMirrorFailed).arg(QString::fromStdString(mirror.error)));
  }
  undoHoldsSaved_ = false;
  // Saving may have turned contours round, so a marked node number no longer
  // names the same point.
  if (cutMark_) {
    cutMark_ = false;
    RepaintNow();
  }
  ShowModified(false);
  return true;
}

bool CEditorWnd::QueryClose() {
  if (QMdiSubWindow* sub = SubWindow(); sub && sub->isMinimized()) sub->showNormal();
  if (!modified_) return true;
  const QMessageBox::StandardButton answer =
      ui::ShowMessage(this, kStrSaveChanges, CodeText(Code()),
                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Question);
  if (answer == QMessageBox::Yes) return Save();  // a failed save keeps the window and its changes
  return answer == QMessageBox::No;
}

bool CEditorWnd::Identify(std::uint16_t code, const QString& faceName) const {
  if (code != Code() || !state_.document) return false;
  return faceName == QString::fromStdString(state_.document->FaceName());
}

void CEditorWnd::OnMdiActivate(bool active) {
  if (active) {
    if (state_.currentTool == MouseTool::CutFuse) {
      state_.selection.Clear();
      cutMark_ = false;
      nodesShown_ = outline::SelectAll(outline_, state_.selection);
      RepaintNow();
    }
    return;
  }
  if (selectionShown_ && !state_.selection.Empty()) {
    DropShownSelection();
  } else if (nodesShown_) {
    if (cutMark_) ToggleCutMark();
    ToggleNodes();
    cutMark_ = false;
    nodesShown_ = false;
    ClearSelection();
  }
  selectionShown_ = false;
}

}  // namespace charsmith
