// Drawing Big5 characters in a face the way the system draws them with its
// EUDC links: every end-user-defined character comes from the EUDC file
// linked to the face (or the default EUDC file), every other character from
// the face itself.
#pragma once

#include <QFont>
#include <QPointF>
#include <QRawFont>
#include <QString>

#include <cstdint>
#include <string>

class QPainter;

namespace charsmith {

// The font of a file at a pixel size. Fonts are kept between calls and loaded
// again once the file changes on disk, so a grid of characters is cheap to
// paint and a file that was just saved shows its new glyphs. An invalid
// QRawFont when the file cannot be read as a font.
QRawFont CachedRawFont(const QString& path, qreal pixelSize);

// Drops every kept font (tests, or memory after a long session).
void ClearRawFontCache();

// The Unicode text of a Big5 code: the Private Use Area character of an EUDC
// code, the code page 950 character of other double-byte codes, the
// character of a single-byte code; empty when the code is no character.
QString TextOfBig5Code(std::uint16_t code);

// The code page 950 bytes of a text, EUDC characters (U+E000-U+F848) as their
// Big5 codes; characters without a Big5 form count as one '?' byte.
std::string Big5BytesOfText(const QString& text);

// The EUDC file whose glyphs a face shows: the face's own link, else the
// default EUDC link; empty when neither exists.
QString EudcFileOfFace(const QString& faceName);

// One face at one size, with its EUDC link resolved.
class EudcTextFace {
 public:
  EudcTextFace() = default;
  EudcTextFace(const QString& faceName, int pixelSize);

  // Sets face and size and reads the face's EUDC link.
  void SetFace(const QString& faceName, int pixelSize);
  // Reads the link again, after the registry changed.
  void RefreshLink();

  const QString& FaceName() const { return faceName_; }
  int PixelSize() const { return pixelSize_; }
  // The face to draw ordinary characters with (the standard face falls back
  // to the best installed Ming face).
  const QFont& Font() const { return font_; }
  // The EUDC file the face's EUDC codes come from; empty when none.
  const QString& EudcFile() const { return eudcFile_; }

  // Draws the character of a Big5 code with the top of its em box at
  // topLeft; an EUDC code through the linked file when it can be read, any
  // other code (or an EUDC code without a usable file) with the face.
  void DrawCode(QPainter& painter, QPointF topLeft, std::uint16_t code) const;

 private:
  void DrawWithFace(QPainter& painter, QPointF topLeft, const QString& text) const;

  QString faceName_;
  int pixelSize_ = 0;
  QFont font_;
  QString eudcFile_;
};

}  // namespace charsmith
