// The shape field of the code dialogs: the character itself, typed by the
// user or set by the dialog. An EUDC character set by the dialog is drawn
// from the EUDC file linked to the dialog's face, as the grid draws it.
#pragma once

#include <QLineEdit>

#include <cstdint>

#include "platform/ui/EudcText.h"

class CShapeEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit CShapeEdit(QWidget* parent = nullptr);

  // The face and point size the field shows characters in.
  void SetFace(const QString& faceName, int pointSize);
  // Shows the character of a code (no change notification).
  void SetCode(std::uint16_t code);
  // Empties the field (no change notification).
  void ClearCode();

  // The code shown through the EUDC file; 0 when the field shows typed text.
  std::uint16_t DrawnEudcCode() const { return eudcCode_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void ShowTextNormally();

  ui::EudcTextFace text_;
  QPalette normalPalette_;
  std::uint16_t eudcCode_ = 0;
};
