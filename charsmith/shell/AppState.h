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
#include "fontstore/EudcFontDocument.h"
#include "outline/Edit.h"
#include "outline/EmGeometry.h"
#include "outline/GlyphOutline.h"
#include "outline/Selection.h"

namespace charsmith {

class CGlyphWnd;

// The mouse tools (tool bar commands).
inline constexpr int kToolSelect = 32786;
inline constexpr int kToolNodeEdit = 32787;
inline constexpr int kToolCutFuse = 32788;
inline constexpr int kToolZoomIn = 32789;
inline constexpr int kToolZoomOut = 32790;

// A button drag of a glyph window, in working units.
struct DragState {
  bool busy = false;
  int kind = 0;  // 0 rubber band, 1 move, 2 ... 9 handle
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
  int currentTool = kToolSelect;
  // The tool of the reference windows, apart from the editor's.
  int referenceTool = kToolSelect;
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
