// The select-code dialog (102, "選擇字碼"): picks the EUDC code whose glyph
// is to be edited, through the code grid, the code field, the shape field or
// the range list, which all follow every change of the current code.
#pragma once

#include <QString>

#include <cstdint>

#include "charsmith/codesel/CodeDialog.h"

class CEudcCodeGrid;
class CRadicalControl;
class CShapeEdit;
class QComboBox;
class QPushButton;

class CSelectCodeDialog : public CCodeDialog {
  Q_OBJECT

 public:
  // faceName: the face whose EUDC link shows the file being edited.
  CSelectCodeDialog(const QString& faceName, QWidget* parent = nullptr);

  // The code chosen when the dialog last ended with OK; 0xFA40 before that.
  static std::uint16_t LastCode() { return lastCode_; }

  // Every change of the current code passes through here.
  void SelectCode(std::uint16_t code) override;

  // The range list's item for a code: 0 FA40-FEFE, 1 8E40-A0FE,
  // 2 8140-8DFE, 3 the rest.
  static int RangeOfCode(std::uint16_t code);

  // OK keeps the current code as the last chosen one.
  void accept() override;

 protected:
  // EUDC codes only.
  bool IsAcceptableCode(std::uint16_t code) const override;

 private:
  void BuildControls();
  void OnRangeChosen(int index);

  QString faceName_;
  CEudcCodeGrid* grid_ = nullptr;
  CShapeEdit* shapeEdit_ = nullptr;
  QComboBox* rangeList_ = nullptr;
  CRadicalControl* radical_ = nullptr;
  QPushButton* registerButton_ = nullptr;

  static std::uint16_t lastCode_;
};
