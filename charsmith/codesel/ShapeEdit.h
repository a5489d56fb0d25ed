// The shape field of the select-code dialog: the character itself, typed by
// the user or set by the dialog. An EUDC character set by the dialog is drawn
// from the EUDC file linked to the dialog's face, as the grid draws it.
#pragma once

#include "charsmith/codesel/CodeShapeEdit.h"
#include "charsmith/text/EudcText.h"

class CShapeEdit : public CCodeShapeEdit {
  Q_OBJECT

 public:
  explicit CShapeEdit(QWidget* parent = nullptr);

  // The face and point size the field shows characters in.
  void SetFace(const QString& faceName, int pointSize);
  void SetCode(std::uint16_t code) override;
  // Exactly two bytes form a code, lead byte first.
  std::uint16_t TypedCode() const override;

 protected:
  void DrawGlyph(QPainter& painter, std::uint16_t code) const override;

 private:
  charsmith::EudcTextFace text_;
};
