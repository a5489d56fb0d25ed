// glyphsplit's main dialog: one check box per face of the library face
// table, in its groups, ticked and usable for the faces that are installed;
// the output folder and its chooser; select all, clear all, run and close.
#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

#include <functional>
#include <vector>

#include "glyphsplit/FaceTable.h"

class QCheckBox;
class QLabel;

namespace glyphsplit {

struct RunReport;

class CExtractDialog : public QDialog {
  Q_OBJECT
 public:
  explicit CExtractDialog(FaceTable table, QWidget* parent = nullptr);

  // Tests answer the folder chooser through its widgets: the runner gets the
  // dialog instead of exec() running it.
  using DialogRunner = std::function<int(QDialog& dialog)>;
  void SetDialogRunner(DialogRunner runner) { runner_ = std::move(runner); }

  const FaceTable& Table() const { return table_; }
  QCheckBox* FaceBox(std::size_t index) const;
  QString OutputFolder() const;
  void SetOutputFolder(const QString& folder);

  // The messages the last run ended with (empty when all went well).
  const QStringList& LastRunProblems() const { return problems_; }

  void OnChooseFolder();
  void OnSelectAll();
  void OnClearAll();
  void OnRun();

 private:
  void BuildControls();
  QWidget* BuildFaceGroups();
  // Enables and ticks the boxes of the installed faces; the Windows folder
  // as the output folder.
  void InitDialog();
  void SetAllTicks(bool ticked);
  void TakeRunReport(const std::vector<std::size_t>& ticked, const RunReport& run);

  FaceTable table_;
  std::vector<std::string> faces_;
  QList<QCheckBox*> boxes_;
  QLabel* folder_ = nullptr;
  DialogRunner runner_;
  QStringList problems_;
};

}  // namespace glyphsplit
