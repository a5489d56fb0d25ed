// The status window: every installed library face with the status of its
// font and its file, one line each, kept sorted. It is the program's main
// window; the program ends when it closes.
#pragma once

#include <QDialog>

#include <vector>

#include "fontroll/StatusLine.h"

class QLabel;
class QListWidget;

namespace fontroll {

class CStatusListDialog : public QDialog {
  Q_OBJECT

 public:
  // Enumerates and classifies the installed library fonts, as the dialog
  // opens.
  explicit CStatusListDialog(QWidget* parent = nullptr);
  // Shows the given lines instead.
  CStatusListDialog(const std::vector<StatusLine>& lines, QWidget* parent);

 private:
  void BuildControls();
  void AddLines(const std::vector<StatusLine>& lines);
  void FitToLines();

  QLabel* header_ = nullptr;
  QListWidget* list_ = nullptr;
};

}  // namespace fontroll
