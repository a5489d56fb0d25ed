#include "fontroll/shell/StatusListDialog.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "fontroll/StatusList.h"
#include "fontroll/resources/Icons.h"
#include "fontroll/resources/ResourceIds.h"
#include "fontroll/shell/ColumnFont.h"
#include "platform/ui/ControlId.h"
#include "platform/ui/WaitCursor.h"

namespace fontroll {
namespace {

constexpr int kLineBytesRole = Qt::UserRole;
constexpr int kVisibleLines = 12;

// A list line that sorts by its code page 950 text, the order --list
// prints, rather than by what Qt makes of the UTF-8 form.
class LineItem : public QListWidgetItem {
 public:
  explicit LineItem(const StatusLine& line) : QListWidgetItem(QString::fromStdString(DisplayText(line))) {
    const std::string bytes = LineBytes(line);
    setData(kLineBytesRole, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  }
  bool operator<(const QListWidgetItem& other) const override {
    const QByteArray a = data(kLineBytesRole).toByteArray();
    const QByteArray b = other.data(kLineBytesRole).toByteArray();
    return LineBytesLess(std::string_view(a.constData(), a.size()),
                         std::string_view(b.constData(), b.size()));
  }
};

}  // namespace

CStatusListDialog::CStatusListDialog(QWidget* parent) : QDialog(parent) {
  BuildControls();
  std::vector<StatusLine> lines;
  {
    ui::WaitCursor wait;
    lines = BuildStatusList();
  }
  AddLines(lines);
  FitToLines();
}

CStatusListDialog::CStatusListDialog(const std::vector<StatusLine>& lines, QWidget* parent)
    : QDialog(parent) {
  BuildControls();
  AddLines(lines);
  FitToLines();
}

void CStatusListDialog::BuildControls() {
  ui::SetControlId(this, kDlgStatusList);
  setWindowTitle(QString::fromUtf8(kStatusListCaption));
  setWindowIcon(LoadIcon(kIconMain));

  const QFont columns = ColumnFont();
  header_ = new QLabel(QString::fromUtf8(kStatusListColumnHeader), this);
  header_->setFont(columns);
  header_->setTextFormat(Qt::PlainText);

  list_ = new QListWidget(this);
  ui::SetControlId(list_, kIdcFontList);
  list_->setFont(columns);
  list_->setSortingEnabled(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  header_->setBuddy(list_);

  auto* buttons = new QDialogButtonBox(this);
  auto* ok = buttons->addButton(QString::fromUtf8(kOkButtonText), QDialogButtonBox::AcceptRole);
  ui::SetControlId(ok, ui::kIdOk);
  ok->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  // The header sits where the list draws its text, so its columns stay over
  // the lines' columns.
  const int textInset =
      list_->frameWidth() + list_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list_);
  header_->setContentsMargins(textInset, 0, 0, 0);
  layout->addWidget(header_);
  layout->addWidget(list_);
  layout->addWidget(buttons);
}

void CStatusListDialog::AddLines(const std::vector<StatusLine>& lines) {
  for (const StatusLine& line : lines) list_->addItem(new LineItem(line));
}

void CStatusListDialog::FitToLines() {
  const QFontMetrics metrics(list_->font());
  int widest = metrics.horizontalAdvance(header_->text());
  for (int row = 0; row < list_->count(); ++row)
    widest = std::max(widest, metrics.horizontalAdvance(list_->item(row)->text()));
  int width = widest + 4 * metrics.averageCharWidth() + 2 * list_->frameWidth();
  int height = kVisibleLines * metrics.height();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    width = std::min(width, screen->availableGeometry().width() * 9 / 10);
    height = std::min(height, screen->availableGeometry().height() / 2);
  }
  list_->setMinimumSize(40 * metrics.averageCharWidth(), 4 * metrics.height());
  const QMargins margins = layout()->contentsMargins();
  resize(width + margins.left() + margins.right(), height + header_->sizeHint().height() +
                                                       3 * layout()->spacing() + margins.top() +
                                                       margins.bottom() + QPushButton().sizeHint().height());
}

}  // namespace fontroll
