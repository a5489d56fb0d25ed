// glyphsplit's main dialog: one check box per face of the library face
// table, in its groups, ticked and usable for the faces a run can extract;
// the output folder and its chooser; select all, clear all, run and close.
#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

#include <functional>
#include <vector>

#include <memory>

#include "glyphsplit/Extraction.h"
#include "glyphsplit/FaceTable.h"
#include "glyphsplit/shell/RunSummaryDialog.h"

class QCheckBox;
class QLabel;
class QScrollArea;
class QMessageBox;

namespace glyphsplit {

struct RunReport;

// The existing-link question: 保留舊檔 (Yes), 刪除舊檔 (No) or 取消, and, when
// the linked file lies where the new one goes, that keeping it leaves the
// face unprocessed.
std::unique_ptr<QMessageBox> MakeExistingLinkQuestion(const ExistingLink& link, QWidget* parent);

class CMainWindow : public QDialog {
  Q_OBJECT
 public:
  explicit CMainWindow(FaceTable table, QWidget* parent = nullptr);

  // Tests answer the folder chooser, the existing-link question and the
  // run's summary through their widgets: the runner gets each dialog
  // instead of exec() running it.
  using DialogRunner = std::function<int(QDialog& dialog)>;
  void SetDialogRunner(DialogRunner runner) { runner_ = std::move(runner); }

  const FaceTable& Table() const { return table_; }
  QCheckBox* FaceBox(std::size_t index) const;
  QString OutputFolder() const;
  void SetOutputFolder(const QString& folder);

  // The summary the last run ended with, one row per ticked face.
  const std::vector<SummaryRow>& LastRunSummary() const { return summary_; }

  void OnChooseFolder();
  void OnSelectAll();
  void OnClearAll();
  void OnRun();

 private:
  void BuildControls();
  QWidget* BuildFaceGroups();
  void FitFaceGroups();
  // Enables and ticks the boxes of the faces a run can extract, notes why
  // the others cannot; the Windows folder as the output folder.
  void InitDialog();
  void SetAllTicks(bool ticked);
  // Runs a dialog modally, or hands it to the tests' runner.
  int RunModal(QDialog& dialog);
  // The folder exists, or the user had it made; false after saying why not.
  bool EnsureOutputFolder(const QString& folder);
  void TakeRunReport(const std::vector<std::size_t>& ticked, const RunReport& run);

  FaceTable table_;
  std::vector<std::string> faces_;
  QList<QCheckBox*> boxes_;
  QLabel* folder_ = nullptr;
  QScrollArea* groupsScroll_ = nullptr;
  DialogRunner runner_;
  std::vector<SummaryRow> summary_;
};

}  // namespace glyphsplit
