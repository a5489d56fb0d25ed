// The status window: every installed library face with the status of its
// font, why it has that status, and its file, one row each in columns that
// can be widened and sorted. It is the program's main window; the program
// ends when it closes.
#pragma once

#include <QDialog>
#include <QString>

#include <vector>

#include "fontroll/StatusList.h"

class QTreeWidget;

namespace fontroll {

// The reason column's text for a face: what its status means, or why it is
// not available.
QString ReasonText(const FaceReport& report);

class CMainWindow : public QDialog {
  Q_OBJECT

 public:
  // Enumerates and examines the installed library fonts, as the dialog opens.
  explicit CMainWindow(QWidget* parent = nullptr);
  // Shows the given faces instead.
  CMainWindow(const std::vector<FaceReport>& reports, QWidget* parent);

  QTreeWidget* List() const { return list_; }

 private:
  void BuildControls();
  void AddRows(const std::vector<FaceReport>& reports);
  void FitToRows();

  QTreeWidget* list_ = nullptr;
};

}  // namespace fontroll
