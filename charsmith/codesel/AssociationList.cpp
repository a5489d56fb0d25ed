/*
 * Each list entry is stored as one "face\file" string, with its flags in the item's user role, and
 * a custom delegate draws it by splitting that string into a face column and a file column.
 * FinishLayout measures every entry and stores the row height, icon offset, file column and
 * extents in the list's fields. The delegate reads those fields as a friend when it paints and
 * sizes rows, so FinishLayout has to run once the entries are in. After that, SetEntry reruns it
 * on every change.
 */
#include "charsmith/codesel/AssociationList.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

#include <algorithm>

#include "charsmith/resources/ResourceIds.h"
#include "platform/ui/StringTable.h"

namespace {

constexpr int kIconSize = 16;
constexpr int kIconGap = 4;
constexpr int kFlagsRole = Qt::UserRole;

// The split is at the first backslash, so any backslashes of a file path stay in the file part:
// "Face\C:\d\a.tte" gives "Face" and "C:\d\a.tte". Text with no backslash is all face, with an
// empty file.
std::pair<QString, QString> SplitEntry(const QString& text) {
  const qsizetype slash = text.indexOf(QLatin1Char('\\'));
  if (slash < 0) return {text, QString()};
  return {text.left(slash), text.mid(slash + 1)};
}

}  // namespace

// Draws an entry as the face list of the association dialog does: icon,
// face, and the file at the file column.
class AssociationItemDelegate : public QStyledItemDelegate {
 public:
  explicit AssociationItemDelegate(CAssociationList* list) : QStyledItemDelegate(list), list_(list) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& palette = option.palette;
    painter->save();
    painter->fillRect(option.rect, palette.color(selected ? QPalette::Highlight : QPalette::Base));
    painter->setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    const QRect r = option.rect;
    // Row 0 gets no icon, but its text still starts past the icon and gap, so its columns line up
    // with the other rows.
    if (index.row() != 0) painter->drawPixmap(r.left(), r.top() + list_->iconOffset_, list_->icon_);
    const auto [face, file] = SplitEntry(index.data(Qt::DisplayRole).toString());
    const int faceLeft = r.left() + kIconSize + kIconGap;
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    painter->drawText(QRect(faceLeft, r.top(), list_->fileColumn_, r.height()), flags, face);
    painter->drawText(QRect(faceLeft + list_->fileColumn_, r.top(),
                            r.right() - faceLeft - list_->fileColumn_ + 1, r.height()),
                      flags, file);
    // The dotted focus frame is drawn only while the list widget itself has the focus, not merely
    // when the item is current.
    if (selected && (option.state & QStyle::State_HasFocus) && list_->hasFocus()) {
      painter->setPen(QPen(palette.color(QPalette::HighlightedText), 1, Qt::DotLine));
      painter->drawRect(r.adjusted(0, 0, -1, -1));
    }
    painter->restore();
  }

  // Every row has the same size, which is why setUniformItemSizes is set. The width is the scroll
  // extent, not the visible width. Both values stay 0 until FinishLayout has run.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return QSize(list_->extent_, list_->rowHeight_);
  }

 private:
  CAssociationList* list_;
};

CAssociationList::CAssociationList(QWidget* parent) : QListWidget(parent), icon_(TrueTypeIcon()) {
  setItemDelegate(new AssociationItemDelegate(this));
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

QString CAssociationList::EntryText(const QString& face, const QString& file) {
  // An empty file is shown as the no-file string, so the text alone cannot tell "no file" apart
  // from a file of that name. FileOf relies on kHasFile for this.
  return face + QLatin1Char('\\') + (file.isEmpty() ? ui::LoadString(charsmith::kStrNoFile) : file);
}

void CAssociationList::AddEntry(const QString& face, const QString& file, int flags, bool sorted) {
  const QString text = EntryText(face, file);
  int row = 0;
  if (sorted) {
    // Like a sorted list box: case does not count; entry 0 stays on top.
    row = count();
    for (int i = 0; i < count(); ++i) {
      // The entry goes before the first entry that compares greater, ignoring case. An equal text
      // goes after its equals. For example, "mingliu\x" among "Arial\…" and "Times\…" lands at row
      // 1.
      if (QString::compare(text, item(i)->text(), Qt::CaseInsensitive) < 0) {
        row = i;
        break;
      }
    }
  }
  auto* entry = new QListWidgetItem(text);
  entry->setData(kFlagsRole, flags);
  insertItem(row, entry);
}

void CAssociationList::SetEntry(int row, const QString& face, const QString& file, int flags) {
  QListWidgetItem* entry = item(row);
  if (!entry) return;
  entry->setText(EntryText(face, file));
  entry->setData(kFlagsRole, flags);
  // A new file may be longer or taller than any before.
  if (rowHeight_ > 0) FinishLayout();
  setCurrentRow(row);
}

QString CAssociationList::FaceOf(int row) const {
  const QListWidgetItem* entry = item(row);
  return entry ? SplitEntry(entry->text()).first : QString();
}

QString CAssociationList::FileOf(int row) const {
  const QListWidgetItem* entry = item(row);
  // Without kHasFile the file part holds the no-file string, so an empty string is returned
  // instead.
  if (!entry || !(FlagsOf(row) & kHasFile)) return QString();
  return SplitEntry(entry->text()).second;
}

int CAssociationList::FlagsOf(int row) const {
  const QListWidgetItem* entry = item(row);
  return entry ? entry->data(kFlagsRole).toInt() : 0;
}

void CAssociationList::SetFlags(int row, int flags) {
  if (QListWidgetItem* entry = item(row)) entry->setData(kFlagsRole, flags);
}

void CAssociationList::FinishLayout() {
  const QFontMetrics metrics(font());
  int widestFace = 0;
  int widestFile = 0;
  // Rows are never shorter than the font's line or the 16-pixel icon.
  int tallest = std::max(metrics.height(), kIconSize);
  for (int i = 0; i < count(); ++i) {
    const auto [face, file] = SplitEntry(item(i)->text());
    widestFace = std::max(widestFace, metrics.horizontalAdvance(face));
    widestFile = std::max(widestFile, metrics.horizontalAdvance(file));
    // The whole text is measured as drawn, so glyphs from a taller fallback font still raise the
    // row height.
    tallest = std::max(tallest, metrics.boundingRect(item(i)->text()).height());
  }
  const int average = metrics.averageCharWidth();
  rowHeight_ = tallest + std::max(2, metrics.leading() + metrics.descent() / 2);
  // This centres the icon vertically: a row height of 22 gives an offset of 3.
  iconOffset_ = (rowHeight_ - kIconSize) / 2;
  fileColumn_ = widestFace + 6 * average;
  // The scroll range keeps room for a 128-character path; a longer one widens it.
  const int fileWidth = std::max(128 * average, widestFile + average);
  extent_ = fileColumn_ + fileWidth + kIconSize;
  contentWidth_ = kIconSize + kIconGap + fileColumn_ + widestFile + average;
  // This makes the view ask for sizeHint again, so the new row size and extent take effect.
  doItemsLayout();
}

QPixmap CAssociationList::TrueTypeIcon() {
  // Two overlapping T's, the grey one behind, as TrueType fonts are marked.
  QPixmap pixmap(kIconSize, kIconSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  // Each T is a 9 x 2 bar, a 3-pixel-wide stem 10 pixels tall, and a 5 x 1 foot. The black T is
  // drawn second, so it covers the grey one where they overlap, and at (6,5) it still ends inside
  // the 16 x 16 pixmap.
  auto drawT = [&painter](int x, int y, const QColor& colour) {
    painter.fillRect(x, y, 9, 2, colour);
    painter.fillRect(x + 3, y, 3, 10, colour);
    painter.fillRect(x + 2, y + 9, 5, 1, colour);
  };
  drawT(1, 2, QColor(128, 128, 128));
  drawT(6, 5, QColor(0, 0, 0));
  return pixmap;
}
