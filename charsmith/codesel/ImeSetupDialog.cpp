/*
 * Builds the input-method settings dialog: a fixed-size list of the given input methods, next to
 * OK, Cancel and a button that picks a dictionary file. Each list item stores its index into
 * entries_, and a custom delegate asks the dialog for that entry's name and path text, so entries_
 * is the single store the list draws from. ChooseDictionary gets a file from the injected chooser
 * or a file dialog and passes it to the platform. On success it rereads the stored path and
 * repaints the list.
 */
#include "charsmith/codesel/ImeSetupDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "charsmith/codesel/DialogButtons.h"
#include "charsmith/codesel/DialogUnits.h"
#include "charsmith/resources/ResourceIds.h"
#include "platform/ui/ControlId.h"
#include "platform/ui/FileFilter.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"

namespace {

// Row geometry, in pixels and in average-character widths. The delegate's paint and its size hint
// both rely on these values, so they must agree.
constexpr int kIconSize = 16;
constexpr int kIconLeft = 2;
constexpr int kNameGap = 4;
constexpr int kNameColumnChars = 10;
constexpr int kPathColumnChars = 80;
// Item data role that holds the entry's index in entries_.
constexpr int kRowRole = Qt::UserRole;

// Returns the chosen file, or an empty string when the dialog is cancelled. The dialog starts in
// the folder of the current path.
QString RunFileDialog(QWidget* parent, const QString& current) {
  QFileDialog dialog(parent, QStringLiteral("輸入法設定"), QFileInfo(current).absolutePath(),
                     ui::QtFileFilter(QStringLiteral("Text files (*.txt)|*.txt|All files (*.*)|*||")));
  // An existing dictionary or a new one.
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // In save mode the dialog would otherwise ask for confirmation whenever an existing dictionary
  // is picked.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.selectFile(current);
  if (dialog.exec() != QDialog::Accepted) return QString();
  // value(0) yields an empty string if no file came back.
  return dialog.selectedFiles().value(0);
}

}  // namespace

// Draws an entry as the settings list does: icon place, name, dictionary.
class ImeItemDelegate : public QStyledItemDelegate {
 public:
  explicit ImeItemDelegate(QListWidget* list, const CImeSetupDialog* dialog)
      : QStyledItemDelegate(list), list_(list), dialog_(dialog) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& palette = option.palette;
    painter->save();
    painter->fillRect(option.rect, palette.color(selected ? QPalette::Highlight : QPalette::Base));
    painter->setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    // The stored index, not the item's position, picks which entry is drawn.
    const int row = index.data(kRowRole).toInt();
    const QRect r = option.rect;
    const int average = QFontMetrics(list_->font()).averageCharWidth();
    // The name starts after the icon slot, and the path starts ten average characters later. For
    // example, with average 7 and r.left() 0, the name starts at 22 and the path at 92.
    const int nameLeft = r.left() + kIconLeft + kIconSize + kNameGap;
    const int pathLeft = nameLeft + kNameColumnChars * average;
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    painter->drawText(QRect(nameLeft, r.top(), pathLeft - nameLeft, r.height()), flags, dialog_->NameOf(row));
    // The path takes the rest of the row's width.
    painter->drawText(QRect(pathLeft, r.top(), r.right() - pathLeft + 1, r.height()), flags,
                      dialog_->PathTextOf(row));
    if (selected && list_->hasFocus()) {
      painter->setPen(QPen(palette.color(QPalette::HighlightedText), 1, Qt::DotLine));
      painter->drawRect(r.adjusted(0, 0, -1, -1));
    }
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    const int average = QFontMetrics(list_->font()).averageCharWidth();
    // Wide enough for a name and an 80-character path, so a row can be wider than the list, and
    // the always-on horizontal bar scrolls it. For example, average 7 gives 16 + 90·7 = 646 by 18.
    return QSize(kIconSize + (kPathColumnChars + kNameColumnChars) * average, kIconSize + 2);
  }

 private:
  QListWidget* list_;
  const CImeSetupDialog* dialog_;
};

// Uses the platform's table input methods.
CImeSetupDialog::CImeSetupDialog(QWidget* parent) : CImeSetupDialog(core::TableInputMethods(), parent) {}

CImeSetupDialog::CImeSetupDialog(std::span<const core::InputMethod> methods, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("輸入法設定"));
  setFont(codesel::TemplateFont());
  BuildControls();
  // Controls must exist first, because AddEntries fills list_ and enables or disables setButton_.
  AddEntries(methods);
}

void CImeSetupDialog::BuildControls() {
  const codesel::DialogUnits du(font());
  auto* label = new QLabel(QStringLiteral("輸入法與使用者造字字典對應關係瀏覽"), this);
  list_ = new QListWidget(this);
  ui::SetControlId(list_, charsmith::kIdcImeList);
  // The list owns the delegate, and the delegate reads names and paths back from this dialog.
  list_->setItemDelegate(new ImeItemDelegate(list_, this));
  list_->setUniformItemSizes(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // 220 by 80 dialog units in the template font.
  list_->setFixedSize(du.Size(220, 80));
  label->setBuddy(list_);

  const auto [ok, cancel] = codesel::AddOkCancelButtons(this);
  setButton_ = new QPushButton(QStringLiteral("設定(&C)..."), this);
  ui::SetControlId(setButton_, charsmith::kIdcImeChooseDictionary);
  setButton_->setAutoDefault(false);
  connect(setButton_, &QPushButton::clicked, this, &CImeSetupDialog::ChooseDictionary);

  auto* left = new QVBoxLayout;
  left->addWidget(label);
  left->addWidget(list_);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addSpacing(du.Y(8));
  buttons->addWidget(setButton_);
  buttons->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(du.X(7), du.Y(7), du.X(7), du.Y(7));
  layout->addLayout(left);
  layout->addLayout(buttons);
  // The dialog takes its layout's size and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CImeSetupDialog::AddEntries(std::span<const core::InputMethod> methods) {
  for (const core::InputMethod& method : methods) {
    Entry entry;
    // Points into the caller's span, so that span must outlive the dialog.
    entry.method = &method;
    entry.name = QString::fromStdString(core::ShortInputMethodName(method.name));
    entry.path = QString::fromStdString(core::DictionaryPath(method));
    auto* item = new QListWidgetItem(entry.name, list_);
    // The index is taken before push_back, so it equals this entry's position in entries_.
    item->setData(kRowRole, static_cast<int>(entries_.size()));
    entries_.push_back(std::move(entry));
  }
  // With no entries nothing is selected and the choose button stays disabled. The row check in
  // ChooseDictionary is then the only guard against direct calls.
  if (!entries_.empty()) list_->setCurrentRow(0);
  setButton_->setEnabled(!entries_.empty());
}

QString CImeSetupDialog::NameOf(int row) const {
  if (row < 0 || row >= EntryCount()) return QString();
  return entries_[static_cast<std::size_t>(row)].name;
}

QString CImeSetupDialog::PathTextOf(int row) const {
  if (row < 0 || row >= EntryCount()) return QString();
  const QString& path = entries_[static_cast<std::size_t>(row)].path;
  // An empty path shows the string-table text for no file.
  return path.isEmpty() ? ui::LoadString(charsmith::kStrNoFile) : path;
}

void CImeSetupDialog::ChooseDictionary() {
  const int row = list_->currentRow();
  if (row < 0 || row >= EntryCount()) return;
  Entry& entry = entries_[static_cast<std::size_t>(row)];
  // chooser_ is used whenever it is set. Otherwise the file dialog opens at the entry's current
  // path.
  const QString chosen = chooser_ ? chooser_(this, entry.path) : RunFileDialog(this, entry.path);
  // Nothing chosen, or a choice that cannot be kept, leaves the entry as it was.
  if (chosen.isEmpty()) return;
  core::DictionaryError error;
  // On failure, error.code tells apart a file that is not a dictionary from one that cannot be
  // used. The entry's path is not touched.
  if (!core::SetDictionaryPath(*entry.method, chosen.toStdString(), &error)) {
    const QString text = error.code == core::DictionaryError::NotADictionary
                             ? QStringLiteral("%1\n這個檔案不是輸入法的外字字典，沒有變更設定。")
                             : QStringLiteral("%1\n無法使用這個檔案作為輸入法的外字字典，沒有變更設定。");
    ui::ShowMessageText(this, text.arg(chosen));
    return;
  }
  // The path is reread from the platform rather than taken from the chosen text, so the list shows
  // what was actually stored.
  entry.path = QString::fromStdString(core::DictionaryPath(*entry.method));
  // Item texts do not change, since only the delegate's drawing depends on entries_, so the
  // viewport is repainted directly.
  list_->viewport()->update();
}
