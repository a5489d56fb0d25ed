/*
 * Draws a scrolling grid of character cells, six visible rows of kColumns cells each. The label
 * column shows each row's code in hex. SetupLayout computes the geometry once from the client
 * size, builds the cell font, and resets the selection and scroll position. topRow_ follows the
 * scroll bar's value, and every change the code makes to the bar itself blocks the bar's signals.
 * Key moves onto a valid cell pass its code to the owner's SelectCode, while MoveSelection moves
 * the highlight and scrolls the selected row into view.
 */
#include "charsmith/codesel/CodeGrid.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>

#include <algorithm>

#include "charsmith/resources/ResourceIds.h"
#include "fontstore/EudcCodeSpace.h"
#include "platform/ui/ControlId.h"

namespace {

const QColor kLightGrey(192, 192, 192);
const QColor kDarkGrey(128, 128, 128);
const QColor kWhite(255, 255, 255);

// A one-pixel frame: top and left lines in one colour, bottom and right in
// the other.
void Draw3dRect(QPainter& painter, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
  painter.fillRect(r.x(), r.y(), r.width() - 1, 1, topLeft);
  painter.fillRect(r.x(), r.y(), 1, r.height() - 1, topLeft);
  // The right and bottom lines are full length, so the bottom-right colour takes both the
  // top-right and bottom-left corners.
  painter.fillRect(r.x() + r.width() - 1, r.y(), 1, r.height(), bottomRight);
  painter.fillRect(r.x(), r.y() + r.height() - 1, r.width(), 1, bottomRight);
}

}  // namespace

GridLayout ComputeGridLayout(QSize client, int averageCharWidth) {
  GridLayout layout;
  layout.client = QRect(QPoint(0, 0), client);
  // For example, a client width of 300 and an average character width of 6 give labelChars 30.
  // (300−30) % 16 = 14 then makes the labels 44 wide and leaves a 256-pixel cell area of 16-pixel
  // cells.
  const int labelChars = 5 * averageCharWidth;
  // C's signed remainder: the cells take an exact multiple of 16 pixels.
  const int labelWidth = labelChars + (client.width() - labelChars) % CCodeGrid::kColumns;
  layout.labels = QRect(1, 0, labelWidth - 1, client.height());
  layout.cellArea = QRect(labelWidth, 0, client.width() - labelWidth, client.height());
  layout.cellWidth = layout.cellArea.width() / CCodeGrid::kColumns;
  layout.cellHeight = layout.cellArea.height() / CCodeGrid::kVisibleRows;
  // Two pixels are left out for each cell's one-pixel frame. The glyph square is then centred in
  // what remains: cells of 16 x 20 give 14 x 18 inside, a side of 14 and a Y offset of 2.
  layout.innerWidth = layout.cellWidth - 2;
  layout.innerHeight = layout.cellHeight - 2;
  layout.side = std::min(layout.innerWidth, layout.innerHeight);
  layout.offsetX = (layout.innerWidth - layout.side) / 2;
  layout.offsetY = (layout.innerHeight - layout.side) / 2;
  return layout;
}

CCodeGrid::CCodeGrid(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(1);
  setFocusPolicy(Qt::StrongFocus);
  // Opaque, so that scrolling moves the pixels instead of repainting.
  setAutoFillBackground(true);
  scrollBar_ = new QScrollBar(Qt::Vertical, this);
  ui::SetControlId(scrollBar_, charsmith::kIdcGridScrollBar);
  scrollBar_->setFocusPolicy(Qt::NoFocus);
  connect(scrollBar_, &QScrollBar::valueChanged, this, &CCodeGrid::OnScrollBarMoved);
}

QPoint CCodeGrid::ClientOrigin() const { return contentsRect().topLeft(); }

QRect CCodeGrid::CellAreaInParent() const { return layout_.cellArea.translated(pos() + ClientOrigin()); }

bool CCodeGrid::IsValidCellCode(std::uint16_t code) {
  return code < 0x100 || fontstore::IsValidTrailByte(static_cast<std::uint8_t>(code & 0xFF));
}

QRect CCodeGrid::SetupLayout() {
  QSize client = contentsRect().size();
  // The sunken frame's borders are given back to the client as height.
  if (frameShadow() == QFrame::Sunken && frameWidth() > 0) {
    // The widget grows by twice the frame width, so the contents rect keeps the enlarged client
    // height.
    client.rheight() += 2 * frameWidth();
    setFixedSize(width(), client.height() + 2 * frameWidth());
  }
  // The scroll bar fills the client's right edge at full height, and its width is taken off before
  // the cells are laid out.
  const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scrollBar_);
  scrollBar_->setGeometry(
      QRect(ClientOrigin() + QPoint(client.width() - barWidth, 0), QSize(barWidth, client.height())));
  client.rwidth() -= barWidth;

  layout_ = ComputeGridLayout(client, QFontMetrics(font()).averageCharWidth());
  CreateGridFont(layout_.side);
  selectedColumn_ = 0;
  selectedRow_ = 0;
  ResetScrollRange();
  update();
  // The cell area is returned in the parent's coordinates.
  return CellAreaInParent();
}

void CCodeGrid::ResetScrollRange() {
  // Blocking the signals keeps OnScrollBarMoved from scrolling pixels; topRow_ is set directly
  // instead. With 20 rows in use the range is 0 to 14.
  const QSignalBlocker blocker(scrollBar_);
  scrollBar_->setRange(0, std::max(0, RowsInUse() - kVisibleRows));
  scrollBar_->setSingleStep(1);
  scrollBar_->setPageStep(kVisibleRows);
  scrollBar_->setValue(0);
  topRow_ = 0;
}

std::uint16_t CCodeGrid::CodeFromPoint(QPoint clientPoint) const {
  const QRect& area = layout_.cellArea;
  // A point outside the cell area, or a zero-sized cell, yields 0.
  if (!area.contains(clientPoint) || layout_.cellWidth <= 0 || layout_.cellHeight <= 0) return 0;
  const int column = (clientPoint.x() - area.left()) / layout_.cellWidth;
  const int visibleRow = (clientPoint.y() - area.top()) / layout_.cellHeight;
  // The strip below the six rows shows nothing, so it names no code.
  if (column >= kColumns || visibleRow >= kVisibleRows) return 0;
  const int row = topRow_ + visibleRow;
  if (row >= RowsInUse()) return 0;
  return CodeOfCell(column, row);
}

QRect CCodeGrid::CellRect(int column, int row) const {
  // Rows that are not on screen get an empty rectangle. UpdateCell skips these, and painting finds
  // they intersect nothing.
  if (!IsRowVisible(row)) return QRect();
  const int visibleRow = row - topRow_;
  return QRect(layout_.cellArea.left() + 1 + column * layout_.cellWidth,
               layout_.cellArea.top() + 1 + visibleRow * layout_.cellHeight, layout_.innerWidth,
               layout_.innerHeight);
}

void CCodeGrid::MoveSelection(int column, int row, bool repaintAll) {
  const int oldColumn = selectedColumn_;
  const int oldRow = selectedRow_;
  selectedColumn_ = column;
  selectedRow_ = row;
  if (!IsRowVisible(row)) {
    const QSignalBlocker blocker(scrollBar_);
    // The selected row becomes the top row, unless that would pass the end. With a maximum of 14
    // and row 17, the top row is 14 and row 17 shows as the fourth row.
    topRow_ = std::min(row, scrollBar_->maximum());
    scrollBar_->setValue(topRow_);
    update();
  } else if (repaintAll) {
    update();
  } else {
    // Only the old and new cells are repainted, since nothing scrolled.
    UpdateCell(oldColumn, oldRow);
    UpdateCell(column, row);
  }
}

void CCodeGrid::UpdateCell(int column, int row) {
  const QRect r = CellRect(column, row);
  // CellRect is in client coordinates, and update needs widget coordinates.
  if (!r.isEmpty()) update(r.translated(ClientOrigin()));
}

void CCodeGrid::OnScrollBarMoved(int position) {
  if (position == topRow_) return;
  // For example, going from top row 3 to 5 with 20-pixel cells gives dy = −40, and the band moves
  // up 40 pixels.
  const int dy = (topRow_ - position) * layout_.cellHeight;
  topRow_ = position;
  // Only the band of the six rows moves; the uncovered rows are repainted.
  scroll(0, dy, QRect(ClientOrigin(), QSize(layout_.client.width(), kVisibleRows * layout_.cellHeight)));
}

void CCodeGrid::ScrollLine(bool up) {
  // triggerAction keeps the value inside the range and emits valueChanged, so OnScrollBarMoved
  // moves the pixels.
  scrollBar_->triggerAction(up ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd);
}

void CCodeGrid::ScrollPage(bool up) {
  scrollBar_->triggerAction(up ? QAbstractSlider::SliderPageStepSub : QAbstractSlider::SliderPageStepAdd);
}

// --- Painting ---

void CCodeGrid::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter painter(this);
  painter.translate(ClientOrigin());
  painter.setBackgroundMode(Qt::TransparentMode);
  // The dirty rectangle is brought into the same client coordinates as the translated painter.
  const QRect dirty = event->rect().translated(-ClientOrigin());
  // The loop ends at the last row in use, so a short grid leaves the rest of the band as the
  // filled background.
  for (int v = 0; v < kVisibleRows && topRow_ + v < RowsInUse(); ++v) {
    const QRect rowBand(0, layout_.cellArea.top() + v * layout_.cellHeight, layout_.client.width(),
                        layout_.cellHeight);
    if (!rowBand.intersects(dirty)) continue;
    PaintLabel(painter, v);
    for (int c = 0; c < kColumns; ++c)
      if (CellRect(c, topRow_ + v).intersects(dirty)) PaintCell(painter, c, v);
  }
}

void CCodeGrid::PaintLabel(QPainter& painter, int visibleRow) const {
  const QRect r(layout_.labels.left(), visibleRow * layout_.cellHeight, layout_.labels.width(),
                layout_.cellHeight);
  painter.fillRect(r, kLightGrey);
  painter.setFont(font());
  painter.setPen(Qt::black);
  painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   QString::fromStdString(fontstore::FormatCodeHex(CodeOfRow(topRow_ + visibleRow))));
}

void CCodeGrid::PaintCell(QPainter& painter, int column, int visibleRow) const {
  const int row = topRow_ + visibleRow;
  const QRect r = CellRect(column, row);
  painter.fillRect(r, kLightGrey);
  const std::uint16_t code = CodeOfCell(column, row);
  // A cell with an invalid code stays flat grey, with no frame and no character.
  if (!IsValidCellCode(code)) return;
  const bool selected = column == selectedColumn_ && row == selectedRow_;
  // The selected cell looks sunken, with dark top-left edges, and turns white only while the grid
  // has the focus. Other cells look raised.
  if (selected) {
    if (hasFocus()) painter.fillRect(r, kWhite);
    Draw3dRect(painter, r, kDarkGrey, kWhite);
  } else {
    Draw3dRect(painter, r, kWhite, kDarkGrey);
  }
  painter.save();
  // Clipping keeps a glyph wider than its square inside its own cell.
  painter.setClipRect(r);
  painter.setPen(Qt::black);
  DrawCellCharacter(painter, r.topLeft() + QPoint(layout_.offsetX, layout_.offsetY), code);
  painter.restore();
}

// --- Keyboard ---

bool CCodeGrid::FindValidCell(int& column, int& row, bool forward) const {
  // The search steps one cell at a time, wrapping across rows and skipping invalid codes. It
  // returns false when it passes either end of the rows in use, and then leaves column and row
  // unchanged.
  int c = column;
  int r = row;
  for (;;) {
    if (forward) {
      if (++c == kColumns) {
        c = 0;
        if (++r >= RowsInUse()) return false;
      }
    } else {
      if (--c < 0) {
        c = kColumns - 1;
        if (--r < 0) return false;
      }
    }
    if (IsValidCellCode(CodeOfCell(c, r))) {
      column = c;
      row = r;
      return true;
    }
  }
}

void CCodeGrid::MoveVertically(int targetRow) {
  // A target row off screen scrolls one line, up when the target lies above the selection.
  if (!IsRowVisible(targetRow)) ScrollLine(targetRow < selectedRow_);
  const std::uint16_t code = CodeOfCell(selectedColumn_, targetRow);
  if (IsValidCellCode(code)) {
    // The highlight is moved by the owner's handling of SelectCode, not here. Without an owner a
    // valid cell changes nothing.
    if (owner_) owner_->SelectCode(code);
    return;
  }
  // An empty cell takes the highlight without changing the owner's code, so
  // the next vertical move goes on from here.
  const int oldRow = selectedRow_;
  selectedRow_ = targetRow;
  UpdateCell(selectedColumn_, oldRow);
  UpdateCell(selectedColumn_, targetRow);
}

void CCodeGrid::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
      const bool forward = event->key() == Qt::Key_Right;
      int column = selectedColumn_;
      int row = selectedRow_;
      if (FindValidCell(column, row, forward)) {
        // Left or Right can wrap into the row above or below. When that row is hidden, the view
        // scrolls one line back or forward.
        if (!IsRowVisible(row)) ScrollLine(!forward);
        if (owner_) owner_->SelectCode(CodeOfCell(column, row));
      }
      break;
    }
    case Qt::Key_Up:
      if (selectedRow_ > 0) MoveVertically(selectedRow_ - 1);
      break;
    case Qt::Key_Down:
      if (selectedRow_ < RowsInUse() - 1) MoveVertically(selectedRow_ + 1);
      break;
    case Qt::Key_PageUp:
      // The view scrolls a page first. The selection follows only when a whole page's move stays
      // within the rows in use; otherwise only the view moves.
      ScrollPage(true);
      if (selectedRow_ >= kVisibleRows) MoveVertically(selectedRow_ - kVisibleRows);
      break;
    case Qt::Key_PageDown:
      ScrollPage(false);
      if (selectedRow_ < RowsInUse() - kVisibleRows) MoveVertically(selectedRow_ + kVisibleRows);
      break;
    // Other keys go to QFrame and are not accepted here.
    default: QFrame::keyPressEvent(event); return;
  }
  event->accept();
}

void CCodeGrid::focusInEvent(QFocusEvent* event) {
  QFrame::focusInEvent(event);
  // The selected cell's white fill depends on the focus, so it is repainted whenever the focus
  // changes.
  UpdateCell(selectedColumn_, selectedRow_);
}

void CCodeGrid::focusOutEvent(QFocusEvent* event) {
  QFrame::focusOutEvent(event);
  UpdateCell(selectedColumn_, selectedRow_);
}

// The wheel is passed to the scroll bar, so it scrolls by the bar's steps through
// OnScrollBarMoved.
void CCodeGrid::wheelEvent(QWheelEvent* event) { QCoreApplication::sendEvent(scrollBar_, event); }
