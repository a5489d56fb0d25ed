#include "charsmith/codesel/HexCodeEdit.h"

#include <QKeyEvent>

CHexCodeEdit::CHexCodeEdit(QWidget* parent) : QLineEdit(parent) {
  setAlignment(Qt::AlignCenter);
  // Composed text (an input method's Chinese) never belongs in a code.
  setAttribute(Qt::WA_InputMethodEnabled, false);
}

QChar CHexCodeEdit::FilterCharacter(QChar typed) {
  const char16_t c = typed.unicode();
  if (c >= u'a' && c <= u'f') return QChar(char16_t(c - u'a' + u'A'));
  if (c < 32 || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')) return typed;
  return QChar();
}

void CHexCodeEdit::keyPressEvent(QKeyEvent* event) {
  const QString text = event->text();
  // Keys without text (arrows, Delete) and shortcuts such as Ctrl+V carry no
  // printable character and pass unchanged.
  if (text.size() != 1 || text[0].unicode() < 32 || (event->modifiers() & Qt::ControlModifier)) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  const QChar filtered = FilterCharacter(text[0]);
  if (filtered.isNull()) {
    event->accept();
    return;
  }
  if (filtered == text[0]) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  QKeyEvent upper(event->type(), event->key(), event->modifiers(), QString(filtered), event->isAutoRepeat(),
                  static_cast<ushort>(event->count()));
  QLineEdit::keyPressEvent(&upper);
  event->setAccepted(upper.isAccepted());
}
