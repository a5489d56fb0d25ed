/*
 * Builds the controls shared by the code dialogs and keeps the code field and shape field in step
 * with the current code. A derived dialog calls CreateFields, makes its own controls, then calls
 * CreateButtons, LayOutFields and SetTabOrder. The last two use the members set by the earlier
 * steps, so that order is needed. Codes arrive from the grid's mouse and keys, and from typing in
 * either field. A typed code goes through TakeTypedCode to SelectCode or to the refusal message,
 * and ShowCode records the code and shows it in both fields.
 */
#include "charsmith/codesel/CodeDialog.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "charsmith/codesel/CodeShapeEdit.h"
#include "charsmith/codesel/DialogButtons.h"
#include "charsmith/codesel/DialogUnits.h"
#include "charsmith/codesel/HexCodeEdit.h"
#include "charsmith/resources/ResourceIds.h"
#include "fontstore/EudcCodeSpace.h"
#include "platform/ui/ControlId.h"
#include "platform/ui/MessageBox.h"

namespace {

constexpr int kSystemEdgeHeight = 2;

}  // namespace

CCodeDialog::CCodeDialog(int refusal, QWidget* parent) : QDialog(parent), refusal_(refusal) {}

CCodeDialog::~CCodeDialog() = default;

void CCodeDialog::AttachGrid(CCodeGrid* grid, const codesel::DialogUnits& du) {
  codeGrid_ = grid;
  ui::SetControlId(grid, charsmith::kIdcCodeGrid);
  grid->setFixedSize(du.Size(280, 108));
  grid->SetOwner(this);
  grid->installEventFilter(this);
  // The lambdas ask for the derived dialog's acceptance rule and for currentCode_ at the moment of
  // each event, not once at construction.
  mouse_ = std::make_unique<codesel::GridMouse>(
      *this, *grid, *this, [this](std::uint16_t code) { return IsAcceptableCode(code); },
      [this] { return currentCode_; });
}

void CCodeDialog::CreateCodeEdit(const codesel::DialogUnits& du) {
  codeEdit_ = new CHexCodeEdit(this);
  ui::SetControlId(codeEdit_, charsmith::kIdcCodeEdit);
  codeEdit_->setFixedSize(du.Size(52, 14));
  codeEdit_->installEventFilter(this);
  connect(codeEdit_, &QLineEdit::textEdited, this, &CCodeDialog::OnCodeEdited);
}

void CCodeDialog::AttachShapeEdit(CCodeShapeEdit* shapeEdit, const codesel::DialogUnits& du) {
  shapeField_ = shapeEdit;
  ui::SetControlId(shapeEdit, charsmith::kIdcShapeEdit);
  shapeEdit->setFixedSize(du.Size(52, 48));
  shapeEdit->installEventFilter(this);
  connect(shapeEdit, &QLineEdit::textEdited, this, &CCodeDialog::OnShapeEdited);
}

void CCodeDialog::CreateButtons() {
  const codesel::OkCancelButtons buttons = codesel::AddOkCancelButtons(this);
  ok_ = buttons.ok;
  cancel_ = buttons.cancel;
}

QLabel* CCodeDialog::BuddyLabel(const QString& text, QWidget* buddy) {
  auto* label = new QLabel(text, this);
  label->setBuddy(buddy);
  return label;
}

QGridLayout* CCodeDialog::LayOutFields(const codesel::DialogUnits& du) {
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(du.X(7), du.Y(7), du.X(7), du.Y(7));
  layout->setHorizontalSpacing(du.X(4));
  layout->setVerticalSpacing(du.Y(4));
  layout->addWidget(codeGrid_, 0, 0, 1, 5, Qt::AlignLeft | Qt::AlignTop);
  layout->addWidget(BuddyLabel(QStringLiteral("字碼(&C)"), codeEdit_), 1, 0);
  layout->addWidget(codeEdit_, 1, 1);
  layout->addWidget(BuddyLabel(QStringLiteral("形狀(&S)"), shapeField_), 2, 0, Qt::AlignTop);
  layout->addWidget(shapeField_, 2, 1, 2, 1, Qt::AlignTop);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  buttons->addStretch();
  layout->addLayout(buttons, 1, 4, 3, 1);
  // With SetFixedSize the dialog takes the layout's size and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  return layout;
}

void CCodeDialog::SetTabOrder(std::initializer_list<QWidget*> own) {
  setTabOrder(codeGrid_, codeEdit_);
  setTabOrder(codeEdit_, shapeField_);
  QWidget* previous = shapeField_;
  for (QWidget* next : own) {
    setTabOrder(previous, next);
    previous = next;
  }
  setTabOrder(previous, ok_);
  setTabOrder(ok_, cancel_);
}

// This removes one 2-pixel edge at the top and one at the bottom, so a field 48 pixels high has 44
// inside.
int CCodeDialog::ShapeFieldInside() const { return shapeField_->height() - 2 * kSystemEdgeHeight; }

void CCodeDialog::ShowCode(std::uint16_t code) {
  currentCode_ = code;
  codeEdit_->setText(QString::fromStdString(fontstore::FormatCodeHex(code)));
  shapeField_->SetCode(code);
}

void CCodeDialog::FocusGrid() {
  if (!codeGrid_->hasFocus()) codeGrid_->setFocus();
}

void CCodeDialog::done(int result) {
  // Every close goes through done, whether by OK, Cancel or the window, so the grid's mouse
  // handling is released before the dialog closes.
  mouse_->Release();
  QDialog::done(result);
}

void CCodeDialog::TakeTypedCode(std::uint16_t code, QWidget* field) {
  if (IsAcceptableCode(code)) {
    SelectCode(code);
    return;
  }
  // Only the field the code was typed into is emptied. The other field keeps showing the current
  // code.
  ui::ShowMessage(this, refusal_);
  if (field == shapeField_)
    shapeField_->ClearCode();
  else
    codeEdit_->clear();
}

void CCodeDialog::OnCodeEdited(const QString& text) {
  // Nothing happens until four characters are there, and anything after the fourth is ignored.
  // Typing "A4A1" is parsed when the fourth key is pressed.
  if (text.size() < 4) return;
  TakeTypedCode(fontstore::ParseCodeHex(text.left(4).toStdString()), codeEdit_);
}

void CCodeDialog::OnShapeEdited() { TakeTypedCode(shapeField_->TypedCode(), shapeField_); }

bool CCodeDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == codeGrid_) {
    // A grid event that the mouse handler takes goes no further. Every other grid event continues
    // to the base filter.
    if (mouse_->Handle(event)) return true;
  } else if (event->type() == QEvent::FocusIn) {
    // A field is emptied when it gains the focus, so typing always starts a fresh code.
    if (watched == codeEdit_)
      codeEdit_->clear();
    else if (watched == shapeField_)
      shapeField_->ClearCode();
  }
  return QDialog::eventFilter(watched, event);
}
