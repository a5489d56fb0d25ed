/*
 * Keeps the shared caption and the test hook in function-local statics and sends every message,
 * numbered or complete, through ShowMessageText, where a hook that is set answers in place of the
 * modal box.
 */
#include "platform/ui/MessageBox.h"

#include "platform/ui/StringTable.h"

namespace ui {
namespace {

QString& Title() {
  static QString title;
  return title;
}

MessageHook& Hook() {
  static MessageHook hook = nullptr;
  return hook;
}

}  // namespace

void SetMessageBoxTitle(const QString& title) { Title() = title; }

void SetMessageHook(MessageHook hook) { Hook() = hook; }

QMessageBox::StandardButton ShowMessageText(QWidget* parent, const QString& text,
                                            QMessageBox::StandardButtons buttons, QMessageBox::Icon icon) {
  // The hook receives only the text and the buttons; the parent and the icon are not passed on.
  if (Hook()) return Hook()(text, buttons);
  QMessageBox box(icon, Title(), text, buttons, parent);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

QMessageBox::StandardButton ShowMessage(QWidget* parent, int id, const QString& argument,
                                        QMessageBox::StandardButtons buttons, QMessageBox::Icon icon) {
  // Only a null argument, not an empty one, selects the plain string, so QString("") is still
  // formatted in.
  const QString text = argument.isNull() ? LoadString(id) : FormatString(id, argument);
  return ShowMessageText(parent, text, buttons, icon);
}

}  // namespace ui
