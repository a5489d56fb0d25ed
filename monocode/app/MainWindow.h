// The transcoder's window: menu 128, the chosen face, the last run's fonts.
// Its commands show the dialogs and start the run; the run's work is the
// logic library's TranscodeRun, its text goes to the clipboard.
#pragma once

#include <QMainWindow>
#include <QString>

#include "monocode/TranscodeRun.h"
#include "platform/ui/CommandMap.h"

class QPlainTextEdit;

namespace monocode {

// What the window remembers between runs (not between program starts).
struct SessionState {
  TranscodeOptions options;
  QString sourceFace;
  QString text;
  QString faceName;
  QString fileName;
};

class CMainWindow : public QMainWindow {
  Q_OBJECT
 public:
  CMainWindow();
  void Execute(int command) { actions_->Execute(command); }
  SessionState& State() { return state_; }

  // The run with the given document path (empty: none), under the wait
  // cursor: the converted text on the clipboard and the outcome shown.
  TranscodeResult Transcode(const QString& documentPath);

 private:
  void BuildMenu();
  void OnChooseFont();
  void OnTranscode();
  void OnAbout();
  void ShowState(const TranscodeResult* last);
  void ReportOutcome(const TranscodeResult& result);

  ui::CommandActions* actions_;
  ui::CommandMap commands_;
  QPlainTextEdit* status_;
  SessionState state_;
};

}  // namespace monocode
