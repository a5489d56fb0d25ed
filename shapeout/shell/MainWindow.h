// The exporter's one window: a menu and no drawing of its own. The font
// dialog, the text dialog and the save dialog do the work; the save
// dialog's extension picks the format.
#pragma once

#include <QMainWindow>
#include <QString>

#include "platform/ui/CommandMap.h"
#include "shapeout/shell/Dialogs.h"

namespace shapeout {

class CMainWindow : public QMainWindow {
  Q_OBJECT

 public:
  CMainWindow();

  // Runs a command as the menu would.
  void Execute(int command);
  bool IsEnabled(int command) const;

  // Tests answer the window's dialogs through their widgets: the runner gets
  // each dialog instead of exec() running it.
  void SetDialogRunner(DialogRunner runner) { runner_ = std::move(runner); }

  QString ChosenFace() const { return face_; }
  QString StoredText() const { return text_; }

 private:
  void BindCommands();
  void ChooseFont();
  void ExportCommand();
  void About();
  // Writes the file and says in the status bar which file it wrote, or in
  // a message (repeated in the status bar) why it wrote none.
  void ExportTo(const QString& file);
  void ReportFailure(int message, const QString& argument = QString());
  void ReportFailureText(const QString& text);
  int RunDialog(QDialog& dialog);

  ui::CommandActions* actions_;
  ui::CommandMap commands_;
  QString face_;  // empty until the font dialog returned one
  int pointSizeTenths_ = 360;
  QString text_;  // the last text exported
  DialogRunner runner_;
};

}  // namespace shapeout
