// The select-code dialog (102, "選擇字碼"): picks the EUDC code whose glyph
// is to be edited, through the code grid, the code field, the shape field or
// the range list, which all follow every change of the current code.
#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>
#include <memory>

#include "charsmith/codesel/CodeGrid.h"
#include "charsmith/codesel/GridMouse.h"

class CEudcCodeGrid;
class CHexCodeEdit;
class CRadicalControl;
class CShapeEdit;
class QComboBox;
class QPushButton;

class CSelectCodeDialog : public QDialog, public CodeGridOwner {
  Q_OBJECT

 public:
  // faceName: the face whose EUDC link shows the file being edited.
  CSelectCodeDialog(const QString& faceName, QWidget* parent = nullptr);

  std::uint16_t CurrentCode() const { return currentCode_; }
  // The code chosen when the dialog last ended with OK; 0xFA40 before that.
  static std::uint16_t LastCode() { return lastCode_; }

  // Every change of the current code passes through here.
  void SelectCode(std::uint16_t code) override;

  // The range list's item for a code: 0 FA40-FEFE, 1 8E40-A0FE,
  // 2 8140-8DFE, 3 the rest.
  static int RangeOfCode(std::uint16_t code);

  // OK keeps the current code as the last chosen one.
  void accept() override;
  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void OnCodeEdited(const QString& text);
  void OnShapeEdited(const QString& text);
  void OnRangeChosen(int index);
  // A typed code: selected when it is an EUDC code, else refused with a
  // message and the field emptied.
  void TakeTypedCode(std::uint16_t code, QWidget* field);

  QString faceName_;
  CEudcCodeGrid* grid_ = nullptr;
  CHexCodeEdit* codeEdit_ = nullptr;
  CShapeEdit* shapeEdit_ = nullptr;
  QComboBox* rangeList_ = nullptr;
  CRadicalControl* radical_ = nullptr;
  QPushButton* registerButton_ = nullptr;
  std::unique_ptr<codesel::GridMouse> mouse_;
  std::uint16_t currentCode_ = 0;

  static std::uint16_t lastCode_;
};
