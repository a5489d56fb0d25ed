// Message boxes whose text is a string number, titled with the program's
// title, like every message the programs show.
#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

namespace ui {

// The caption of every message box (the program's title string).
void SetMessageBoxTitle(const QString& title);

// Shows string id (with %s replaced by argument when given) and returns the
// button pressed.
QMessageBox::StandardButton ShowMessage(QWidget* parent, int id, const QString& argument = QString(),
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                        QMessageBox::Icon icon = QMessageBox::Warning);

// Shows a text that is already complete.
QMessageBox::StandardButton ShowMessageText(QWidget* parent, const QString& text,
                                            QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                            QMessageBox::Icon icon = QMessageBox::Warning);

// Tests replace the modal box: the hook receives the text and answers with
// the button instead of showing anything.
using MessageHook = QMessageBox::StandardButton (*)(const QString& text,
                                                    QMessageBox::StandardButtons buttons);
void SetMessageHook(MessageHook hook);

}  // namespace ui
