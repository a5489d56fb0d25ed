// What the select-code and reference-code dialogs share: the code grid with
// its mouse rules, the code field and the shape field that follow every
// change of the current code, OK and Cancel, and how a typed code is taken
// or refused.
#pragma once

#include <QDialog>

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "charsmith/codesel/CodeGrid.h"
#include "charsmith/codesel/GridMouse.h"

class CCodeShapeEdit;
class CHexCodeEdit;
class QGridLayout;
class QLabel;
class QPushButton;

namespace codesel {
class DialogUnits;
}

class CCodeDialog : public QDialog, public CodeGridOwner {
  Q_OBJECT

 public:
  ~CCodeDialog() override;

  std::uint16_t CurrentCode() const { return currentCode_; }

  void done(int result) override;

 protected:
  // refusal: the message string shown for a typed code the dialog does not
  // take.
  CCodeDialog(int refusal, QWidget* parent);

  // Whether the dialog takes a code, from the grid or typed.
  virtual bool IsAcceptableCode(std::uint16_t code) const = 0;

  // Makes the grid, the code field and the shape field, in this order, at
  // the sizes of the template.
  template <typename Grid, typename ShapeEdit>
  void CreateFields(const codesel::DialogUnits& du, Grid*& grid, ShapeEdit*& shapeEdit) {
    grid = new Grid(this);
    AttachGrid(grid, du);
    CreateCodeEdit(du);
    shapeEdit = new ShapeEdit(this);
    AttachShapeEdit(shapeEdit, du);
  }
  // OK (the default button) and Cancel, made after the dialog's own controls.
  void CreateButtons();
  // The grid across the top, the code and shape fields with their labels at
  // the left, OK and Cancel at the right; the dialog's own controls go in
  // columns 2 and 3 of rows 1 and 2.
  QGridLayout* LayOutFields(const codesel::DialogUnits& du);
  // Tab order: grid, code field, shape field, the dialog's own controls,
  // OK, Cancel.
  void SetTabOrder(std::initializer_list<QWidget*> own);
  QLabel* BuddyLabel(const QString& text, QWidget* buddy);

  // The height inside the shape field's border.
  int ShapeFieldInside() const;
  // Makes the code current and shows it in the code and shape fields.
  void ShowCode(std::uint16_t code);
  // Gives the grid the keyboard focus unless it has it.
  void FocusGrid();

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void AttachGrid(CCodeGrid* grid, const codesel::DialogUnits& du);
  void CreateCodeEdit(const codesel::DialogUnits& du);
  void AttachShapeEdit(CCodeShapeEdit* shapeEdit, const codesel::DialogUnits& du);
  void OnCodeEdited(const QString& text);
  void OnShapeEdited();
  // A typed code: selected when acceptable, else refused with the message
  // and the field emptied.
  void TakeTypedCode(std::uint16_t code, QWidget* field);

  int refusal_;
  CCodeGrid* codeGrid_ = nullptr;
  CHexCodeEdit* codeEdit_ = nullptr;
  CCodeShapeEdit* shapeField_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  std::unique_ptr<codesel::GridMouse> mouse_;
  std::uint16_t currentCode_ = 0;
};
