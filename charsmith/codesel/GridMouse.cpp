/*
 * Turns the grid's mouse events into selections made through the owner. A press starts a drag held
 * by a mouse grab, and each move and the release select the code under the clamped pointer. A
 * double click selects its code and queues the dialog's accept. Points are taken in dialog
 * coordinates and turned back into the grid's client coordinates before CodeFromPoint. The
 * dragging flag is the only state, and Release clears it and drops the grab.
 */
#include "charsmith/codesel/GridMouse.h"

#include <QDialog>
#include <QMouseEvent>

#include <algorithm>

#include "charsmith/codesel/CodeGrid.h"

namespace codesel {
namespace {

QPoint Clamp(QPoint point, const QRect& area) {
  return QPoint(std::clamp(point.x(), area.left(), area.right()),
                std::clamp(point.y(), area.top(), area.bottom()));
}

}  // namespace

GridMouse::GridMouse(QDialog& dialog, CCodeGrid& grid, CodeGridOwner& owner, Acceptable acceptable,
                     std::function<std::uint16_t()> currentCode)
    : dialog_(dialog),
      grid_(grid),
      owner_(owner),
      acceptable_(std::move(acceptable)),
      currentCode_(std::move(currentCode)) {}

QRect GridMouse::CellArea() const { return grid_.CellAreaInParent(); }

// Limits the area to the six rows in view, because the cell area spans the full client height and
// can run past the last visible row.
QRect GridMouse::ConfinedArea() const {
  QRect area = CellArea();
  area.setHeight(std::min(area.height(), CCodeGrid::kVisibleRows * grid_.Layout().cellHeight));
  return area;
}

std::uint16_t GridMouse::CodeAt(QPoint dialogPoint) const {
  // Undoes the mapping made in Handle by removing the grid's position and its client origin.
  return grid_.CodeFromPoint(dialogPoint - grid_.pos() - grid_.ClientOrigin());
}

void GridMouse::Release() {
  if (!dragging_) return;
  grid_.releaseMouse();
  dragging_ = false;
}

bool GridMouse::Handle(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: break;
    default: return false;
  }
  auto* mouse = static_cast<QMouseEvent*>(event);
  const QPoint point = grid_.mapTo(&dialog_, mouse->position().toPoint());
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      if (mouse->button() != Qt::LeftButton || !CellArea().contains(point)) return false;
      const std::uint16_t code = CodeAt(point);
      if (acceptable_(code)) {
        owner_.SelectCode(code);
        // Qt cannot confine the cursor: the drag clamps every position to
        // the cells instead, and the grab keeps the moves coming.
        grid_.grabMouse();
        dragging_ = true;
      }
      return true;
    }
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
      if (!dragging_) return false;
      const bool release = event->type() == QEvent::MouseButtonRelease;
      // During a drag, a release of any other button is swallowed and does not end the drag.
      if (release && mouse->button() != Qt::LeftButton) return true;
      const std::uint16_t code = CodeAt(Clamp(point, ConfinedArea()));
      // Skips the code the owner already holds, so moving within one cell does not call SelectCode
      // again and again.
      if (acceptable_(code) && code != currentCode_()) owner_.SelectCode(code);
      if (release) Release();
      return true;
    }
    default: {  // double click
      if (mouse->button() != Qt::LeftButton || !CellArea().contains(point)) return false;
      const std::uint16_t code = CodeAt(point);
      if (acceptable_(code)) {
        owner_.SelectCode(code);
        // The accept is queued so it runs after this handler returns, once SelectCode has updated
        // the dialog.
        QMetaObject::invokeMethod(&dialog_, &QDialog::accept, Qt::QueuedConnection);
      }
      return true;
    }
  }
}

}  // namespace codesel
