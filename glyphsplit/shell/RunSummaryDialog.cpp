/*
 * Turns the per-face reports of a run into summary rows and shows them in a list dialog.
 * SummarizeRun walks the faces the run was given, in order. Each face that has a report goes
 * through SummarizeFace, which picks the result and detail text from the report's outcome. Each
 * face past the end of the reports is marked as not reached. CRunSummaryDialog lists the rows in
 * face, result and detail columns, and sizes itself to their text within the primary screen.
 */
#include "glyphsplit/shell/RunSummaryDialog.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "glyphsplit/Extraction.h"
#include "glyphsplit/resources/Resources.h"
#include "platform/ui/ControlId.h"
#include "platform/ui/StringTable.h"

namespace glyphsplit {
namespace {

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }
QString Str(int id) { return ui::LoadString(id); }

// The codes of the glyphs left out, the first few of them.
QString LeftOutCodes(const ExtractionReport& report) {
  // At most 8 codes are listed, and more add an ellipsis: 10 skipped glyphs give 8 codes and then
  // "…".
  constexpr std::size_t kShown = 8;
  QStringList codes;
  for (std::size_t i = 0; i < report.glyphsSkipped.size() && i < kShown; ++i) {
    const std::uint16_t code = report.glyphsSkipped[i].code;
    // Codes are written in upper-case hex without padding, so 0xFA41 shows as FA41. Code 0 is
    // written 0000, where QString::number would give "0".
    codes << (code == 0 ? QStringLiteral("0000") : QString::number(code, 16).toUpper());
  }
  if (report.glyphsSkipped.size() > kShown) codes << QStringLiteral("…");
  return codes.join(QStringLiteral("、"));
}

// The detail of an extracted face: the written path and the count copied, then the left-out glyphs
// if there are any, then what became of the old linked file. With no old file nothing is added.
// When the old file sat at the new path, a note says it was replaced in place. Otherwise the old
// path is given as kept or deleted.
QString DoneText(const ExtractionReport& report) {
  QString text = Str(kStrDoneLinked).arg(Text(report.newPath)).arg(report.glyphsCopied);
  if (!report.glyphsSkipped.empty()) {
    text += Str(kStrDoneGlyphsLeftOut).arg(report.glyphsSkipped.size()).arg(LeftOutCodes(report));
  }
  if (report.oldPath.empty()) return text;
  if (report.oldFileAtNewPath) return text + Str(kStrDoneReplacedSame);
  return text + Str(report.oldFileKept ? kStrDoneOldKept : kStrDoneOldDeleted).arg(Text(report.oldPath));
}

}  // namespace

SummaryRow SummarizeFace(const ExtractionReport& report) {
  // done starts false, and only Extracted and OldFileNotDeleted set it: both leave the face with
  // its new file.
  SummaryRow row{Text(report.face), {}, {}, false};
  switch (report.outcome) {
    case ExtractOutcome::Extracted:
      row.result = Str(kStrResultDone);
      row.detail = DoneText(report);
      row.done = true;
      break;
    case ExtractOutcome::FontFileNotFound:
      row.result = Str(kStrResultSkipped);
      row.detail = Str(kStrSkipNoFontFile);
      break;
    case ExtractOutcome::UnusableFileName:
      row.result = Str(kStrResultSkipped);
      row.detail = Str(kStrSkipNotTtf).arg(Text(report.fontPath));
      break;
    case ExtractOutcome::Cancelled:
      row.result = Str(kStrResultCancelled);
      row.detail = Str(kStrCancelledHere);
      break;
    case ExtractOutcome::LibraryFontUnusable:
      row.result = Str(kStrResultFailed);
      // A fault of None or CannotOpen reads as an unreadable file. Any other fault names the file
      // along with the fault's own text.
      row.detail = report.libraryFault == fontstore::LibraryFontFault::None ||
                           report.libraryFault == fontstore::LibraryFontFault::CannotOpen
                       ? Str(kStrFailUnreadable).arg(Text(report.fontPath))
                       : Str(kStrFaceRefused)
                             .arg(Text(report.fontPath),
                                  QString::fromUtf8(fontstore::LibraryFontFaultText(report.libraryFault)));
      break;
    case ExtractOutcome::KeptFileInTheWay:
      row.result = Str(kStrResultSkipped);
      row.detail = Str(kStrKeptFileInTheWay).arg(Text(report.oldPath));
      break;
    case ExtractOutcome::WriteFailed:
      row.result = Str(kStrResultFailed);
      row.detail = Str(kStrWriteFailed).arg(Text(report.newPath));
      break;
    case ExtractOutcome::LinkFailed:
      row.result = Str(kStrResultFailed);
      row.detail = Str(kStrLinkFailed).arg(Text(report.newPath));
      break;
    case ExtractOutcome::OldFileNotDeleted:
      row.result = Str(kStrResultPartly);
      row.detail = Str(kStrOldFileNotDeleted).arg(Text(report.newPath), Text(report.oldPath));
      row.done = true;
      break;
  }
  return row;
}

std::vector<SummaryRow> SummarizeRun(const std::vector<std::string>& faces, const RunReport& run) {
  std::vector<SummaryRow> rows;
  for (std::size_t i = 0; i < faces.size(); ++i) {
    // Reports are matched to faces by index. When the run stopped early, run.faces is shorter, and
    // every later face gets the not-reached row.
    if (i < run.faces.size()) {
      rows.push_back(SummarizeFace(run.faces[i]));
    } else {
      rows.push_back({Text(faces[i]), Str(kStrResultNotReached), Str(kStrNotReached), false});
    }
  }
  return rows;
}

CRunSummaryDialog::CRunSummaryDialog(const QString& outputFolder, const std::vector<SummaryRow>& rows,
                                     QWidget* parent)
    : QDialog(parent) {
  ui::SetControlId(this, kDlgRunSummary);
  setWindowTitle(QString::fromUtf8(kCaption) + QStringLiteral(" - ") + Str(kStrSummaryTitle));
  setSizeGripEnabled(true);

  auto* heading = new QLabel(Str(kStrSummaryHeading).arg(outputFolder), this);
  heading->setTextFormat(Qt::PlainText);
  heading->setTextInteractionFlags(Qt::TextSelectableByMouse);

  list_ = new QTreeWidget(this);
  ui::SetControlId(list_, kIdcSummaryList);
  list_->setColumnCount(kSummaryColumnCount);
  QStringList titles;
  for (const char* title : kSummaryColumnTitles) titles << QString::fromUtf8(title);
  list_->setHeaderLabels(titles);
  list_->setRootIsDecorated(false);
  list_->setAllColumnsShowFocus(true);
  list_->setWordWrap(false);
  list_->header()->setSectionResizeMode(QHeaderView::Interactive);
  list_->header()->setStretchLastSection(true);
  for (const SummaryRow& row : rows) {
    auto* item = new QTreeWidgetItem(list_, {row.face, row.result, row.detail});
    item->setToolTip(kSummaryDetail, row.detail);
  }

  auto* buttons = new QDialogButtonBox(this);
  auto* ok = buttons->addButton(QString::fromUtf8(kTextOk), QDialogButtonBox::AcceptRole);
  ui::SetControlId(ok, ui::kIdOk);
  ok->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading);
  layout->addWidget(list_, 1);
  layout->addWidget(buttons);

  // Every column as wide as its text, the window as wide as the columns.
  int width = 2 * list_->frameWidth() + 8;
  for (int column = 0; column < kSummaryColumnCount; ++column) {
    list_->resizeColumnToContents(column);
    width += list_->columnWidth(column);
  }
  // The list is sized for 3 to 14 rows, whatever the real count: 1 row is sized as 3, and 20 rows
  // as 14, with the rest scrolling.
  const int rowHeight = list_->fontMetrics().height() + 6;
  int height = list_->header()->sizeHint().height() +
               static_cast<int>(std::min<std::size_t>(std::max<std::size_t>(rows.size(), 3), 14)) * rowHeight;
  // Width is capped at 9/10 of the screen's usable width and height at 2/3 of its usable height.
  // With no primary screen, neither is capped.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    width = std::min(width, screen->availableGeometry().width() * 9 / 10);
    height = std::min(height, screen->availableGeometry().height() * 2 / 3);
  }
  // The list's minimum is at most 320 wide and 4 rows high, so the user can shrink the dialog
  // below its first size.
  list_->setMinimumSize(std::min(width, 320), std::min(height, 4 * rowHeight));
  const QMargins margins = layout->contentsMargins();
  // The window adds the heading, the OK button, two layout spacings, the margins and 8 pixels of
  // slack to the list's size. It is never narrower than the heading.
  resize(std::max(width, heading->sizeHint().width()) + margins.left() + margins.right(),
         height + heading->sizeHint().height() + ok->sizeHint().height() + 2 * layout->spacing() +
             margins.top() + margins.bottom() + 8);
}

}  // namespace glyphsplit
