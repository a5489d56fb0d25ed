// The editor's process-wide state: the open EUDC file, its em, the shared
// point buffer, the selection and the tool shared by all editor windows, the
// view's move mode and drag state. The main frame owns the one instance and
// hands it to the windows it creates.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

#include "charsmith/refer/ReferenceOutline.h"
#include "charsmith/resources/ResourceIds.h"
#include "fontstore/EudcFontDocument.h"
#include "outline/Edit.h"
#include "outline/EmGeometry.h"
#include "outline/GlyphOutline.h"
#include "outline/Selection.h"

namespace charsmith {

class CGlyphWnd;

// The mouse tools, in the order of their tool bar commands.
enum class MouseTool { Select, NodeEdit, CutFuse, ZoomIn, ZoomOut };

inline constexpr int ToolCommand(MouseTool tool) { return kCmdToolSelect + static_cast<int>(tool); }
// The tool of a command in kCmdToolSelect ... kCmdToolZoomOut.
inline constexpr MouseTool ToolOfCommand(int command) {
  return static_cast<MouseTool>(command - kCmdToolSelect);
}

// What a press with the select tool drags.
enum class DragKind { RubberBand, Move, Resize };

// A button drag of a glyph window, in working units.
struct DragState {
  bool busy = false;
  DragKind kind = DragKind::RubberBand;
  int handle = 0;  // with Resize: the handle dragged, outline::kHandleLowerLeft ... kHandleUpperRight
  bool moved = false;
  outline::PolyPoint anchor;
  outline::PolyPoint current;
  outline::ResizeRect resize;
  QRect clip;  // the visible canvas in client pixels; the pointer is held inside it
};

struct AppState {
  std::unique_ptr<fontstore::EudcFontDocument> document;
  outline::EmGeometry em;
  // Every contour is flattened into this one buffer for drawing; polyline
  // holds the same points for the painter. Both keep their capacity.
  outline::ScratchPoints scratchPoints;
  std::vector<QPoint> polyline;
  std::vector<QPoint> devicePoints;  // the same mapped to pixels
  outline::SelectionState selection;
  MouseTool currentTool = MouseTool::Select;
  // The tool of the reference windows, apart from the editor's.
  MouseTool referenceTool = MouseTool::Select;
  // Image windows trace along the pixel sides (精確描邊) rather than through
  // the boundary pixels' centres; one setting for all of them.
  bool exactTrace = false;
  // The font the reference command opens characters of; the reference-code
  // dialog edits it.
  ReferenceFont referenceFont;
  outline::MoveMode moveMode = outline::MoveMode::Free;
  DragState drag;
  // The size of glyph windows, set by the first one; invalid until then.
  QSize glyphWindowSize;
  // The MIME type of the "NvEudcGraphic" clipboard format.
  QString clipboardFormat;
  // The glyph window that was told it is active; a window clears this (and
  // the selection it used) when it is destroyed.
  CGlyphWnd* activeWindow = nullptr;
};

}  // namespace charsmith
