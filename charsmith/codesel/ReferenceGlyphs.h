// Characters of a reference font drawn from the outlines its reference
// window shows (the same font file, the same slant or emboldening), so that
// a grid cell, the shape field and the window agree, and no other font
// stands in for a character the font lacks.
#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QString>

#include <cstdint>
#include <optional>

#include "charsmith/refer/ReferenceOutline.h"
#include "platform/core/GlyphOutlines.h"

class QPainter;

namespace codesel {

class ReferenceGlyphs {
 public:
  // The font made pixelEm pixels to the em (a font of height -pixelEm).
  // Without such a font nothing is drawn.
  void SetFont(const charsmith::ReferenceFont& font, int pixelEm);

  bool IsValid() const { return face_.has_value(); }
  int PixelEm() const { return pixelEm_; }
  // Ascent of the font's character cell, in pixels.
  int Ascent() const;
  // The part of the character cell above the em square, in pixels.
  int InternalLeading() const;

  // The outline of a reference code with the origin on the baseline, y down.
  QPainterPath PathOf(std::uint16_t code) const;
  // Fills the character of a code in the painter's pen colour, the top of
  // the font's character cell at topLeft.
  void DrawCode(QPainter& painter, QPointF topLeft, std::uint16_t code) const;

 private:
  std::optional<core::OutlineFace> face_;
  int pixelEm_ = 0;
};

// The text of a reference code: a single-byte code as its code page 1252
// character, a double-byte one as its Big5 character (user-defined codes at
// their private-use points); empty when the code is no character.
QString ReferenceCodeText(std::uint16_t code);

// The code a typed text names: two bytes (a double-byte character) form a
// code lead byte first; any other length gives its first byte (0 when
// empty). Characters outside Big5 count by their code page 1252 byte, else
// as '?'.
std::uint16_t ReferenceCodeOfText(const QString& text);

}  // namespace codesel
