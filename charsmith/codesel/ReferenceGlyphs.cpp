/*
 * Draws a reference font's characters from its glyph outlines and turns reference codes into text
 * and back. SetFont looks up an outline face at a pixel em and gives it the EUDC mapping. PathOf
 * turns that face's outline polygons into a Qt path, and DrawCode fills the path below a cell top.
 * When there is no face, because no font was found or pixelEm was not positive, PathOf gives an
 * empty path and DrawCode draws nothing. ReferenceCodeText and ReferenceCodeOfText go from a code
 * to one character and back through that character's byte string.
 */
#include "charsmith/codesel/ReferenceGlyphs.h"

#include <QPainter>

#include <string>

#include "charsmith/text/EudcText.h"
#include "fontstore/EudcCodeSpace.h"
#include "platform/core/CodePage950.h"

namespace codesel {
namespace {

// Both the outline face and ReferenceCodeToUnicode use this mapping, so a user-defined Big5 code
// reaches its private-use point in the same way for drawing and for text.
char32_t EudcToPua(std::uint16_t code) { return fontstore::Big5ToPua(code); }

// Outline coordinates are 16.16 fixed point with y up, and Qt has y down, so y is negated. For
// example, the point (65536, 131072) becomes (1.0, -2.0).
QPointF ToDevice(const core::FixedVector& v) { return {v.x / 65536.0, -v.y / 65536.0}; }

// The byte string a character types: its Big5 code (an EUDC code for a
// private-use point), else its code page 1252 byte, else '?'.
void AppendBytesOf(std::string& bytes, char32_t c) {
  // ASCII passes through as its own byte. A private-use point that maps back to an EUDC code takes
  // that code, because a nonzero result means it was mapped. Anything else is tried as Big5 first.
  std::uint16_t code = 0;
  if (c < 0x80) {
    code = static_cast<std::uint16_t>(c);
  } else if (std::uint16_t eudc = fontstore::PuaToBig5(c)) {
    code = eudc;
  } else {
    code = core::UnicodeToBig5Code(c);
    // A result below 0x100 counts as having no double-byte Big5 code. The byte is then found by
    // searching 0x80 to 0xFF for the one whose reference character is c, and the last match wins.
    // When nothing matches, the byte stays '?'.
    if (code < 0x100) {
      code = '?';
      for (std::uint16_t b = 0x80; b <= 0xFF; ++b)
        if (core::ReferenceCodeToUnicode(b) == c) code = b;
    }
  }
  // A double-byte code is pushed lead byte first, so 0xA440 gives the bytes A4 then 40, while a
  // single-byte code gives one byte.
  if (code > 0xFF) bytes.push_back(static_cast<char>(code >> 8));
  bytes.push_back(static_cast<char>(code & 0xFF));
}

}  // namespace

// pixelEm_ is kept even when no face is found, and the old face is dropped first so that a failed
// lookup leaves IsValid false instead of keeping the previous font.
void ReferenceGlyphs::SetFont(const charsmith::ReferenceFont& font, int pixelEm) {
  pixelEm_ = pixelEm;
  face_.reset();
  if (pixelEm <= 0) return;
  face_ = core::OutlineFace::Find({font.faceName, font.weight, font.italic}, pixelEm);
  if (face_) face_->SetEudcMapping(EudcToPua);
}

// Without a face, both metrics are 0, so DrawCode's offset and the shape field's centring fall
// back to the plain em square.
int ReferenceGlyphs::Ascent() const { return face_ ? face_->Metrics().ascent : 0; }

int ReferenceGlyphs::InternalLeading() const { return face_ ? face_->Metrics().internalLeading : 0; }

QPainterPath ReferenceGlyphs::PathOf(std::uint16_t code) const {
  QPainterPath path;
  // With winding fill, overlapping contours of one glyph fill together instead of cancelling each
  // other as they would under odd-even filling.
  path.setFillRule(Qt::WindingFill);
  if (!face_) return path;
  for (const core::OutlinePolygon& polygon : face_->GlyphOutline(code)) {
    path.moveTo(ToDevice(polygon.start));
    for (const core::CurveRecord& record : polygon.curves) {
      const auto& points = record.points;
      if (record.type == core::CurveType::Line) {
        for (const core::FixedVector& p : points) path.lineTo(ToDevice(p));
        continue;
      }
      // Between two control points lies an implied node halfway.
      for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const QPointF control = ToDevice(points[i]);
        const QPointF end =
            i + 2 == points.size() ? ToDevice(points[i + 1]) : (control + ToDevice(points[i + 1])) / 2;
        path.quadTo(control, end);
      }
    }
    path.closeSubpath();
  }
  return path;
}

// A code with no outline, or a missing face, leaves the painter untouched.
void ReferenceGlyphs::DrawCode(QPainter& painter, QPointF topLeft, std::uint16_t code) const {
  if (!face_) return;
  const QPainterPath path = PathOf(code);
  if (path.isEmpty()) return;
  // save and restore keep the antialiasing hint and the translation from leaking into the caller's
  // later drawing.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // The path's origin is on the baseline, so the painter moves down by the ascent from the cell
  // top.
  painter.translate(topLeft + QPointF(0, Ascent()));
  painter.fillPath(path, painter.pen().color());
  painter.restore();
}

QString ReferenceCodeText(std::uint16_t code) {
  const auto character = core::ReferenceCodeToUnicode(code, EudcToPua);
  // A code with no character, or one that maps to 0, gives an empty string. Both shape fields
  // treat an empty text as nothing to draw.
  if (!character || *character == 0) return QString();
  const char32_t c = *character;
  return QString::fromUcs4(&c, 1);
}

std::uint16_t ReferenceCodeOfText(const QString& text) {
  std::string bytes;
  for (char32_t c : text.toUcs4()) AppendBytesOf(bytes, c);
  // Only a text of exactly two bytes forms a double-byte code. For example, one Big5 character
  // with the bytes A4 40 gives 0xA440, "A" gives 0x41, and the three bytes of "AB" followed by a
  // Big5 character give 0x41.
  if (bytes.size() == 2)
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[0]) << 8 |
                                      static_cast<std::uint8_t>(bytes[1]));
  return bytes.empty() ? 0 : static_cast<std::uint8_t>(bytes[0]);
}

}  // namespace codesel
