/*
 * Maps codes to grid rows and back, and draws cells with glyphs of the reference font held in the
 * grid. The font record is copied, so later edits to the dialog's record reach the grid only
 * through SetupGrid or SetGridFont.
 */
#include "charsmith/codesel/ReferCodeGrid.h"

#include "platform/core/Fonts.h"

CReferCodeGrid::CReferCodeGrid(QWidget* parent) : CCodeGrid(parent) {}

QRect CReferCodeGrid::SetupGrid(const charsmith::ReferenceFont& font) {
  font_ = font;
  return SetupLayout();
}

void CReferCodeGrid::SetGridFont(const charsmith::ReferenceFont& font) {
  font_ = font;
  CreateGridFont(Layout().side);
  ResetScrollRange();
  MoveSelection(0, 0, true);
}

int CReferCodeGrid::RowsInUse() const {
  return font_.charSet == core::kChineseBig5Charset ? kAllRows : kSingleByteRows;
}

std::uint16_t CReferCodeGrid::FirstCodeOfRow(int row) {
  if (row < kSingleByteRows) return static_cast<std::uint16_t>(0x20 + 16 * row);
  const int d = row - kSingleByteRows;
  // Each lead byte gets ten rows: four for trail bytes 0x40-0x7F, then six for 0xA0-0xFF, the 0x20
  // jump skipping 0x80-0x9F. Row 28 gives d = 14, so 0x8140 + 0x100 + 0x40 + 0x20 = 0x82A0.
  int code = 0x8140 + (d / 10) * 0x100 + (d % 10) * 0x10;
  if (d % 10 >= 4) code += 0x20;
  return static_cast<std::uint16_t>(code);
}

int CReferCodeGrid::RowOfCode(std::uint16_t code) {
  if (code < 0x100) return code < 0x20 ? -1 : (code - 0x20) / 16;
  if (code < 0x8140) return -1;
  // Tracing 0x82A0: t is 6, less 2 is 4, giving row 14 + 10 + 4 = 28.
  int t = ((code >> 4) - 4) & 0xF;
  if (t > 3) t -= 2;
  return kSingleByteRows + ((code - 0x8140) >> 8) * 10 + t;
}

void CReferCodeGrid::SelectCell(std::uint16_t code) {
  const int row = RowOfCode(code);
  if (row < 0 || row >= RowsInUse()) return;
  MoveSelection(code & 0xF, row, false);
}

void CReferCodeGrid::CreateGridFont(int side) { glyphs_.SetFont(font_, side); }

void CReferCodeGrid::DrawCellCharacter(QPainter& painter, QPoint topLeft, std::uint16_t code) const {
  glyphs_.DrawCode(painter, topLeft, code);
}
