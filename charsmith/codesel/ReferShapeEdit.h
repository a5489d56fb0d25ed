// The shape field of the reference-code dialog: the character of the current
// code drawn in the reference font, or the text the user types.
#pragma once

#include <QLineEdit>

#include <cstdint>

#include "charsmith/codesel/ReferenceGlyphs.h"

class CReferShapeEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit CReferShapeEdit(QWidget* parent = nullptr);

  // The font characters are shown in, pixelEm pixels to the em.
  void SetReferenceFont(const charsmith::ReferenceFont& font, int pixelEm);
  // Shows the character of a code (no change notification).
  void SetCode(std::uint16_t code);
  // Empties the field (no change notification).
  void ClearCode();

  // The code whose glyph the field draws; 0 while it shows typed text.
  std::uint16_t DrawnCode() const { return drawnCode_; }
  const codesel::ReferenceGlyphs& Glyphs() const { return glyphs_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void ShowTextNormally();

  codesel::ReferenceGlyphs glyphs_;
  QPalette normalPalette_;
  std::uint16_t drawnCode_ = 0;
};
