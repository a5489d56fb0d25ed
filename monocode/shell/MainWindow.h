// The transcoder's window: menu 128, the chosen face, the last run's fonts.
// Its commands show the dialogs and start the run; the run's work is the
// logic library's TranscodeRun, its text goes to the clipboard. Everything
// that can keep a run from working (the text, the face, the names, the
// document's path) is checked as soon as the user has given it, before the
// next question and before any font is made. fontconfig's cache of the
// fonts folder is rebuilt after the run on a thread of its own (a large
// folder takes a while), the window showing that it is busy meanwhile.
#pragma once

#include <QMainWindow>
#include <QString>

#include <functional>

#include "monocode/TranscodeRun.h"
#include "platform/ui/CommandMap.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QThread;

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
  ~CMainWindow() override;
  void Execute(int command) { actions_->Execute(command); }
  SessionState& State() { return state_; }

  // The run with the given document path (empty: none), under the wait
  // cursor: the converted text on the clipboard and the outcome shown.
  TranscodeResult Transcode(const QString& documentPath);

  // Asks where the Write document goes (empty: cancelled). The save dialog
  // unless replaced (tests answer it themselves).
  using SavePathAsker = std::function<QString(QWidget* parent)>;
  void SetSavePathAsker(SavePathAsker asker) { askSavePath_ = std::move(asker); }

  // What rebuilds the fonts folder's cache on the worker thread:
  // core::RebuildFontCache unless replaced (tests hold it to watch the window).
  using CacheRebuilder = std::function<bool(const std::string& folder)>;
  void SetCacheRebuilder(CacheRebuilder rebuilder) { rebuildCache_ = std::move(rebuilder); }

  // True from the end of a run that changed the fonts folder until its
  // cache is rebuilt; no run starts meanwhile.
  bool IsRebuildingFontCache() const { return rebuild_ != nullptr; }

  // What keeps a face, a document path or a finished run from being
  // usable, in the user's words; empty when nothing does.
  static QString FaceProblem(const QString& face);
  static QString SourceRefusal(const QString& face, fontstore::LibraryFontFault fault);
  static QString DocumentProblem(const QString& path);
  QString RunErrorMessage(const TranscodeResult& result) const;

 signals:
  void FontCacheRebuilt(bool ok);

 private:
  void BuildMenu();
  void OnChooseFont();
  void OnTranscode();
  void OnAbout();
  void ShowState(const TranscodeResult* last);
  void ReportOutcome(const TranscodeResult& result, const QString& documentPath);
  bool AskText();
  bool AskNames();
  bool AskDocumentPath(QString& path);
  void StartFontCacheRebuild();
  void FinishFontCacheRebuild(bool ok);

  ui::CommandActions* actions_;
  ui::CommandMap commands_;
  QPlainTextEdit* status_;
  QLabel* busyText_;
  QProgressBar* busy_;
  QThread* rebuild_ = nullptr;
  SavePathAsker askSavePath_;
  CacheRebuilder rebuildCache_;
  SessionState state_;
};

}  // namespace monocode
