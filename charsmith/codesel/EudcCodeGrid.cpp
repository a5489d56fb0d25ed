#include "charsmith/codesel/EudcCodeGrid.h"

#include "fontstore/EudcCodeSpace.h"

CEudcCodeGrid::CEudcCodeGrid(QWidget* parent) : CCodeGrid(parent) {}

QRect CEudcCodeGrid::SetupGrid(const QString& faceName) {
  faceName_ = faceName;
  range_ = 0;
  return SetupLayout();
}

int CEudcCodeGrid::RowsInUse() const { return fontstore::kEudcRanges[range_].gridRows; }

std::uint16_t CEudcCodeGrid::CodeOfRow(int row) const { return fontstore::CodeOfGridRow(row, range_); }

void CEudcCodeGrid::CreateGridFont(int side) {
  // A whole point size, as a point font of the face is made; drawn at the
  // pixel size that point size has on this screen.
  const int dpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
  const int points = side > 0 ? side * 72 / dpi : 0;
  text_.SetFace(faceName_, points * dpi / 72);
}

void CEudcCodeGrid::DrawCellCharacter(QPainter& painter, QPoint topLeft, std::uint16_t code) const {
  text_.DrawCode(painter, topLeft, code);
}

void CEudcCodeGrid::SelectCell(std::uint16_t code, int range) {
  if (range < 0 || range >= fontstore::kEudcRangeCount) return;
  const bool rangeChanged = range != range_;
  if (rangeChanged) {
    range_ = range;
    ResetScrollRange();
  }
  const fontstore::GridCell cell = fontstore::GridCellOfCode(code, range_);
  if (cell.row < 0 || cell.row >= RowsInUse()) return;
  MoveSelection(cell.column, cell.row, rangeChanged);
}
