// The summary a run ends with: one row per ticked face saying what happened
// to it (file written and linked, skipped and why, failed and why, not
// reached after a stop).
#pragma once

#include <QDialog>
#include <QString>

#include <string>
#include <vector>

class QTreeWidget;

namespace glyphsplit {

struct ExtractionReport;
struct RunReport;

struct SummaryRow {
  QString face;
  QString result;  // 完成, 略過, 失敗, ...
  QString detail;
  bool done = false;  // the face has its new file and link
};

// The rows for the faces a run was given, in order; faces the run did not
// reach (after a cancel or a stop) say so.
std::vector<SummaryRow> SummarizeRun(const std::vector<std::string>& faces, const RunReport& run);
SummaryRow SummarizeFace(const ExtractionReport& report);

class CRunSummaryDialog : public QDialog {
  Q_OBJECT
 public:
  CRunSummaryDialog(const QString& outputFolder, const std::vector<SummaryRow>& rows,
                    QWidget* parent = nullptr);
  QTreeWidget* List() const { return list_; }

 private:
  QTreeWidget* list_ = nullptr;
};

}  // namespace glyphsplit
