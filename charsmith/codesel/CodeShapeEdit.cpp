/*
 * Hides the field's text by giving it a transparent text colour and paints the code's glyph over
 * it in the saved colour. The user's first edit, or ClearCode, restores the saved palette so the
 * typed text shows again.
 */
#include "charsmith/codesel/CodeShapeEdit.h"

#include <QPainter>

CCodeShapeEdit::CCodeShapeEdit(QWidget* parent) : QLineEdit(parent) {
  setAlignment(Qt::AlignCenter);
  normalPalette_ = palette();
  connect(this, &QLineEdit::textEdited, this, [this] { ShowTextNormally(); });
}

void CCodeShapeEdit::ClearCode() {
  clear();
  ShowTextNormally();
}

void CCodeShapeEdit::DrawGlyphOf(std::uint16_t code) {
  drawnCode_ = code;
  QPalette palette = normalPalette_;
  palette.setColor(QPalette::Text, Qt::transparent);
  setPalette(palette);
}

void CCodeShapeEdit::ShowTextNormally() {
  // A field already showing text has nothing to restore or repaint.
  if (!drawnCode_) return;
  drawnCode_ = 0;
  setPalette(normalPalette_);
  update();
}

void CCodeShapeEdit::paintEvent(QPaintEvent* event) {
  QLineEdit::paintEvent(event);
  if (!drawnCode_) return;
  QPainter painter(this);
  painter.setClipRect(contentsRect());
  painter.setPen(normalPalette_.color(QPalette::Text));
  DrawGlyph(painter, drawnCode_);
}
