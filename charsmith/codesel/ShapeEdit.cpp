/*
 * Shows the current code's Big5 character as text, or, for an EUDC code whose link names a file,
 * draws the glyph itself from that file through EudcTextFace. SetFace sets the size, and SetCode
 * re-reads the link every time.
 */
#include "charsmith/codesel/ShapeEdit.h"

#include <QPainter>

#include "fontstore/EudcCodeSpace.h"

CShapeEdit::CShapeEdit(QWidget* parent) : CCodeShapeEdit(parent) {}

void CShapeEdit::SetFace(const QString& faceName, int pointSize) {
  const int dpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
  // Points become pixels as pointSize * dpi / 72. For example, 36 pt at 96 dpi gives 48 px.
  text_.SetFace(faceName, pointSize * dpi / 72);
  QFont shapeFont = text_.Font();
  if (pointSize > 0) shapeFont.setPointSize(pointSize);
  setFont(shapeFont);
}

void CShapeEdit::SetCode(std::uint16_t code) {
  setText(charsmith::TextOfBig5Code(code));
  // The link is refreshed before EudcFile is checked, so a link changed since the last code is
  // followed.
  text_.RefreshLink();
  if (fontstore::IsEudcCode(code) && !text_.EudcFile().isEmpty())
    DrawGlyphOf(code);
  else
    ShowTextNormally();
  update();
}

std::uint16_t CShapeEdit::TypedCode() const {
  const std::string bytes = charsmith::Big5BytesOfText(text());
  // One byte, three or more bytes, or an empty text give 0, which the dialog refuses.
  if (bytes.size() != 2) return 0;
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[0]) << 8 |
                                    static_cast<std::uint8_t>(bytes[1]));
}

void CShapeEdit::DrawGlyph(QPainter& painter, std::uint16_t code) const {
  const int size = text_.PixelSize();
  // The glyph's pixel-size square is centred in the field.
  const QPoint topLeft((width() - size) / 2, (height() - size) / 2);
  text_.DrawCode(painter, topLeft, code);
}
