// The shape field of the reference-code dialog: the character of the current
// code drawn in the reference font, or the text the user types.
#pragma once

#include "charsmith/codesel/CodeShapeEdit.h"
#include "charsmith/codesel/ReferenceGlyphs.h"

class CReferShapeEdit : public CCodeShapeEdit {
  Q_OBJECT

 public:
  explicit CReferShapeEdit(QWidget* parent = nullptr);

  // The font characters are shown in, pixelEm pixels to the em.
  void SetReferenceFont(const charsmith::ReferenceFont& font, int pixelEm);
  void SetCode(std::uint16_t code) override;
  // As ReferenceCodeOfText reads it.
  std::uint16_t TypedCode() const override;

  const codesel::ReferenceGlyphs& Glyphs() const { return glyphs_; }

 protected:
  void DrawGlyph(QPainter& painter, std::uint16_t code) const override;

 private:
  codesel::ReferenceGlyphs glyphs_;
};
