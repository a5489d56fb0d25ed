#include "charsmith/codesel/ShapeEdit.h"

#include <QPainter>

#include "fontstore/EudcCodeSpace.h"

CShapeEdit::CShapeEdit(QWidget* parent) : QLineEdit(parent) {
  setAlignment(Qt::AlignCenter);
  normalPalette_ = palette();
  connect(this, &QLineEdit::textEdited, this, [this] { ShowTextNormally(); });
}

void CShapeEdit::SetFace(const QString& faceName, int pointSize) {
  const int dpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
  text_.SetFace(faceName, pointSize * dpi / 72);
  QFont shapeFont = text_.Font();
  if (pointSize > 0) shapeFont.setPointSize(pointSize);
  setFont(shapeFont);
}

void CShapeEdit::SetCode(std::uint16_t code) {
  setText(ui::TextOfBig5Code(code));
  text_.RefreshLink();
  if (fontstore::IsEudcCode(code) && !text_.EudcFile().isEmpty()) {
    eudcCode_ = code;
    // The field's own text stays for editing and reading back; only its
    // drawing gives way to the glyph of the EUDC file.
    QPalette palette = normalPalette_;
    palette.setColor(QPalette::Text, Qt::transparent);
    setPalette(palette);
  } else {
    ShowTextNormally();
  }
  update();
}

void CShapeEdit::ClearCode() {
  clear();
  ShowTextNormally();
}

void CShapeEdit::ShowTextNormally() {
  if (!eudcCode_) return;
  eudcCode_ = 0;
  setPalette(normalPalette_);
  update();
}

void CShapeEdit::paintEvent(QPaintEvent* event) {
  QLineEdit::paintEvent(event);
  if (!eudcCode_) return;
  QPainter painter(this);
  const int size = text_.PixelSize();
  const QPoint topLeft((width() - size) / 2, (height() - size) / 2);
  painter.setClipRect(contentsRect());
  painter.setPen(normalPalette_.color(QPalette::Text));
  text_.DrawCode(painter, topLeft, eudcCode_);
}
