#include "charsmith/codesel/RadicalControl.h"

#include <QAbstractButton>

CRadicalControl::CRadicalControl(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("Radical"));
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setEnabled(false);
}

void CRadicalControl::SetRegisterButton(QAbstractButton* button) {
  registerButton_ = button;
  if (registerButton_) registerButton_->setEnabled(false);
}

void CRadicalControl::SetCode(std::uint16_t code) {
  code_ = code;
  if (registerButton_) registerButton_->setEnabled(false);
}

void CRadicalControl::Register() {}
