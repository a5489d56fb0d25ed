#include "fontroll/shell/MainWindow.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "fontroll/resources/Icons.h"
#include "fontroll/resources/ResourceIds.h"
#include "platform/ui/ControlId.h"
#include "platform/ui/WaitCursor.h"
#include "suite/BuildSettings.h"

namespace fontroll {
namespace {

constexpr int kLineBytesRole = Qt::UserRole;
constexpr int kVisibleRows = 12;

QString Utf8(const char* text) { return QString::fromUtf8(text); }

QString StatusMeanings() {
  return Utf8(kMeaningFull) + QLatin1Char('\n') + Utf8(kMeaningCommon) + QLatin1Char('\n') +
         Utf8(kMeaningUnavailable);
}

QString MeaningOf(FontStatus status) {
  switch (status) {
    case FontStatus::Full: return Utf8(kMeaningFull);
    case FontStatus::CommonOnly: return Utf8(kMeaningCommon);
    case FontStatus::Unavailable: break;
  }
  return Utf8(kMeaningUnavailable);
}

// A row that sorts, within any column, by that column's text and then by the
// face's code page 950 line, so the face column keeps the order --list
// prints.
class FaceItem : public QTreeWidgetItem {
 public:
  explicit FaceItem(const FaceReport& report) {
    const StatusLine& line = report.line;
    setText(kColumnFace, QString::fromStdString(line.faceName));
    setText(kColumnStatus, QString::fromUtf8(StatusCharacter(line.status)));
    setTextAlignment(kColumnStatus, Qt::AlignCenter);
    setText(kColumnReason, ReasonText(report));
    setText(kColumnFile, QString::fromUtf8(line.path));
    const QString tip = MeaningOf(line.status) + QLatin1Char('\n') + ReasonText(report);
    for (int column = 0; column < kColumnCount; ++column)
      setToolTip(column, column == kColumnFile && !line.path.empty() ? text(column) : tip);
    const std::string bytes = LineBytes(line);
    setData(kColumnFace, kLineBytesRole, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  }

  bool operator<(const QTreeWidgetItem& other) const override {
    const int column = treeWidget() ? treeWidget()->sortColumn() : kColumnFace;
    if (column != kColumnFace && text(column) != other.text(column)) return text(column) < other.text(column);
    const QByteArray a = data(kColumnFace, kLineBytesRole).toByteArray();
    const QByteArray b = other.data(kColumnFace, kLineBytesRole).toByteArray();
    return LineBytesLess(std::string_view(a.constData(), a.size()),
                         std::string_view(b.constData(), b.size()));
  }
};

}  // namespace

QString ReasonText(const FaceReport& report) {
  switch (report.line.status) {
    case FontStatus::Full: return Utf8(kReasonFull);
    case FontStatus::CommonOnly: return Utf8(kReasonCommon);
    case FontStatus::Unavailable: break;
  }
  switch (report.reason) {
    case UnavailableReason::NotInstalled: return Utf8(kReasonNotInstalled);
    case UnavailableReason::FileMissing: return Utf8(kReasonFileMissing);
    case UnavailableReason::NotTrueType: return Utf8(kReasonNotTrueType);
    case UnavailableReason::ForeignVendor:
      return Utf8(kReasonForeignVendor)
          .arg(QString::fromLatin1(report.vendorId.data(), static_cast<qsizetype>(report.vendorId.size())),
               QString::fromLatin1(suite::libraryVendorId));
    case UnavailableReason::NotLibraryLayout:
    case UnavailableReason::Refused:
      if (report.fault != fontstore::LibraryFontFault::None)
        return QString::fromUtf8(fontstore::LibraryFontFaultText(report.fault));
      return Utf8(kReasonNotLibraryLayout);
    case UnavailableReason::ProbeCodeUnmapped: return Utf8(kReasonProbeUnmapped);
    case UnavailableReason::Unreadable:
    case UnavailableReason::None: break;
  }
  return Utf8(kReasonUnreadable);
}

CMainWindow::CMainWindow(QWidget* parent) : QDialog(parent) {
  BuildControls();
  std::vector<FaceReport> reports;
  {
    ui::WaitCursor wait;
    reports = BuildStatusReport();
  }
  AddRows(reports);
  FitToRows();
}

CMainWindow::CMainWindow(const std::vector<FaceReport>& reports, QWidget* parent)
    : QDialog(parent) {
  BuildControls();
  AddRows(reports);
  FitToRows();
}

void CMainWindow::BuildControls() {
  ui::SetControlId(this, kDlgStatusList);
  setWindowTitle(QString::fromUtf8(kStatusListCaption));
  setWindowIcon(LoadIcon(kIconMain));
  setSizeGripEnabled(true);

  list_ = new QTreeWidget(this);
  ui::SetControlId(list_, kIdcFontList);
  list_->setColumnCount(kColumnCount);
  QStringList titles;
  for (const char* title : kColumnTitles) titles << Utf8(title);
  list_->setHeaderLabels(titles);
  list_->headerItem()->setToolTip(kColumnStatus, StatusMeanings());
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setAllColumnsShowFocus(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  list_->setSortingEnabled(true);
  list_->sortByColumn(kColumnFace, Qt::AscendingOrder);
  QHeaderView* header = list_->header();
  header->setSectionsMovable(false);
  header->setSectionResizeMode(QHeaderView::Interactive);
  header->setStretchLastSection(true);
  header->setSortIndicatorShown(true);

  auto* buttons = new QDialogButtonBox(this);
  auto* ok = buttons->addButton(QString::fromUtf8(kOkButtonText), QDialogButtonBox::AcceptRole);
  ui::SetControlId(ok, ui::kIdOk);
  ok->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addWidget(buttons);
}

void CMainWindow::AddRows(const std::vector<FaceReport>& reports) {
  for (const FaceReport& report : reports) list_->addTopLevelItem(new FaceItem(report));
}

void CMainWindow::FitToRows() {
  // Every column as wide as its widest text, so no name is cut; the window
  // as wide as the columns, within the screen.
  int width = 2 * list_->frameWidth();
  for (int column = 0; column < kColumnCount; ++column) {
    list_->resizeColumnToContents(column);
    width += list_->columnWidth(column);
  }
  const int rowHeight =
      std::max(list_->fontMetrics().height() + 4, list_->topLevelItemCount() ? list_->sizeHintForRow(0) : 0);
  int height = list_->header()->sizeHint().height() + kVisibleRows * rowHeight + 2 * list_->frameWidth();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    width = std::min(width, screen->availableGeometry().width() * 9 / 10);
    height = std::min(height, screen->availableGeometry().height() / 2);
  }
  list_->setMinimumSize(list_->fontMetrics().averageCharWidth() * 40, 4 * rowHeight);
  const QMargins margins = layout()->contentsMargins();
  resize(width + margins.left() + margins.right() + 8,
         height + layout()->spacing() + margins.top() + margins.bottom() + QPushButton().sizeHint().height());
}

}  // namespace fontroll
