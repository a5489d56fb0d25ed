// The code grid of the select-code dialog: one EUDC range at a time, its
// characters drawn in the face linked to the EUDC file being edited.
#pragma once

#include <QString>

#include <cstdint>

#include "charsmith/codesel/CodeGrid.h"
#include "charsmith/text/EudcText.h"

class CEudcCodeGrid : public CCodeGrid {
  Q_OBJECT

 public:
  explicit CEudcCodeGrid(QWidget* parent = nullptr);

  // Lays the grid out for the face, on range 0 with column 0 of row 0
  // selected; returns the cell area in the parent's coordinates.
  QRect SetupGrid(const QString& faceName);

  // Selects the cell of a code of the range, switching to that range first
  // (a range switch repaints the whole grid).
  void SelectCell(std::uint16_t code, int range);

  int Range() const { return range_; }
  const charsmith::EudcTextFace& TextFace() const { return text_; }

 protected:
  int RowsInUse() const override;
  std::uint16_t CodeOfRow(int row) const override;
  void CreateGridFont(int side) override;
  void DrawCellCharacter(QPainter& painter, QPoint topLeft, std::uint16_t code) const override;

 private:
  QString faceName_;
  int range_ = 0;
  charsmith::EudcTextFace text_;
};
