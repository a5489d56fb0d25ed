// The reading control of the select-code dialog (window class "Radical"):
// one line per input method with the reading under which the chosen
// character is registered there. No input method is available yet, so the
// control lists none, stays disabled and keeps the register button disabled.
#pragma once

#include <QFrame>

#include <cstdint>

class QAbstractButton;

class CRadicalControl : public QFrame {
  Q_OBJECT

 public:
  explicit CRadicalControl(QWidget* parent = nullptr);

  // Remembers the register button and disables it.
  void SetRegisterButton(QAbstractButton* button);
  // Loads the readings of the character of a code.
  void SetCode(std::uint16_t code);
  // Registers the readings typed since the last SetCode.
  void Register();

  int InputMethodCount() const { return 0; }

 private:
  QAbstractButton* registerButton_ = nullptr;
  std::uint16_t code_ = 0;
};
