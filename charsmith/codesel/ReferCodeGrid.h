// The code grid of the reference-code dialog: the single-byte codes 0x20-0xFF
// in 14 rows and, for a font with the Big5 character set, ten rows for each
// lead byte 0x81-0xFE after them; its characters drawn in the reference font.
#pragma once

#include <cstdint>

#include "charsmith/codesel/CodeGrid.h"
#include "charsmith/codesel/ReferenceGlyphs.h"
#include "charsmith/refer/ReferenceOutline.h"

class CReferCodeGrid : public CCodeGrid {
  Q_OBJECT

 public:
  static constexpr int kSingleByteRows = 14;
  static constexpr int kAllRows = kSingleByteRows + 1260;

  explicit CReferCodeGrid(QWidget* parent = nullptr);

  // Lays the grid out for the font, column 0 of row 0 selected; returns the
  // cell area in the parent's coordinates.
  QRect SetupGrid(const charsmith::ReferenceFont& font);
  // Draws with another font from now on: back at the first cell and the top,
  // with the rows of the font's character set.
  void SetGridFont(const charsmith::ReferenceFont& font);
  // Selects the cell of a code of the rows in use.
  void SelectCell(std::uint16_t code);

  int CharSet() const { return font_.charSet; }
  const codesel::ReferenceGlyphs& Glyphs() const { return glyphs_; }

  // The code of a row's first cell; the row of a code (-1 for a double-byte
  // code below 0x8140).
  static std::uint16_t FirstCodeOfRow(int row);
  static int RowOfCode(std::uint16_t code);

 protected:
  int RowsInUse() const override;
  std::uint16_t CodeOfRow(int row) const override { return FirstCodeOfRow(row); }
  void CreateGridFont(int side) override;
  void DrawCellCharacter(QPainter& painter, QPoint topLeft, std::uint16_t code) const override;

 private:
  charsmith::ReferenceFont font_;
  codesel::ReferenceGlyphs glyphs_;
};
