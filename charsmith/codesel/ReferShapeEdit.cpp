#include "charsmith/codesel/ReferShapeEdit.h"

#include <QPainter>

#include <algorithm>

#include "platform/core/Fonts.h"

CReferShapeEdit::CReferShapeEdit(QWidget* parent) : CCodeShapeEdit(parent) {}

void CReferShapeEdit::SetReferenceFont(const charsmith::ReferenceFont& font, int pixelEm) {
  glyphs_.SetFont(font, pixelEm);
  // Typed text shows in the nearest font Qt has; the code's own glyph is
  // drawn from the reference font.
  QFont typed(QString::fromStdString(core::ResolveFaceName(font.faceName)));
  if (pixelEm > 0) typed.setPixelSize(pixelEm);
  typed.setWeight(static_cast<QFont::Weight>(std::clamp(font.weight, 1, 1000)));
  typed.setItalic(font.italic);
  setFont(typed);
  update();
}

void CReferShapeEdit::SetCode(std::uint16_t code) {
  setText(codesel::ReferenceCodeText(code));
  if (glyphs_.IsValid() && !text().isEmpty())
    DrawGlyphOf(code);
  else
    ShowTextNormally();
  update();
}

std::uint16_t CReferShapeEdit::TypedCode() const { return codesel::ReferenceCodeOfText(text()); }

void CReferShapeEdit::DrawGlyph(QPainter& painter, std::uint16_t code) const {
  const int em = glyphs_.PixelEm();
  // The em square, not the taller character cell, is centred.
  const QPoint topLeft((width() - em) / 2, (height() - em) / 2 - glyphs_.InternalLeading());
  glyphs_.DrawCode(painter, topLeft, code);
}
