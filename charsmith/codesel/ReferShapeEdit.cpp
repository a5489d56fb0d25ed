#include "charsmith/codesel/ReferShapeEdit.h"

#include <QPainter>

#include <algorithm>

#include "platform/core/Fonts.h"

CReferShapeEdit::CReferShapeEdit(QWidget* parent) : QLineEdit(parent) {
  setAlignment(Qt::AlignCenter);
  normalPalette_ = palette();
  connect(this, &QLineEdit::textEdited, this, [this] { ShowTextNormally(); });
}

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
  if (glyphs_.IsValid() && !text().isEmpty()) {
    drawnCode_ = code;
    QPalette palette = normalPalette_;
    palette.setColor(QPalette::Text, Qt::transparent);
    setPalette(palette);
  } else {
    ShowTextNormally();
  }
  update();
}

void CReferShapeEdit::ClearCode() {
  clear();
  ShowTextNormally();
}

void CReferShapeEdit::ShowTextNormally() {
  if (!drawnCode_) return;
  drawnCode_ = 0;
  setPalette(normalPalette_);
  update();
}

void CReferShapeEdit::paintEvent(QPaintEvent* event) {
  QLineEdit::paintEvent(event);
  if (!drawnCode_) return;
  QPainter painter(this);
  const int em = glyphs_.PixelEm();
  // The em square, not the taller character cell, is centred.
  const QPoint topLeft((width() - em) / 2, (height() - em) / 2 - glyphs_.InternalLeading());
  painter.setClipRect(contentsRect());
  painter.setPen(normalPalette_.color(QPalette::Text));
  glyphs_.DrawCode(painter, topLeft, drawnCode_);
}
