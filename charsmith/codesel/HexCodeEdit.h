// The four-digit hexadecimal code field of the code dialogs (and the print
// dialog). Typed lower-case hex digits become upper case; control keys, digits
// and A-F pass; every other typed character is dropped. The field reports
// only the user's edits (textEdited): text the program sets raises no change,
// which the dialogs rely on when they fill the field on every code change.
#pragma once

#include <QLineEdit>

class CHexCodeEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit CHexCodeEdit(QWidget* parent = nullptr);

  // What a typed character becomes: the character to insert, the same
  // control character, or nothing (a null QChar).
  static QChar FilterCharacter(QChar typed);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};
