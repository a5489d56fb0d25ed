// The list of the association dialog: one entry per face (entry 0 the
// default EUDC file), each drawn as the face's icon, the face and its EUDC
// file. An entry's text is "face\file" ("沒有對應" when the face has no
// file) and its data the entry's flags.
#pragma once

#include <QListWidget>
#include <QPixmap>
#include <QString>

class CAssociationList : public QListWidget {
  Q_OBJECT

 public:
  static constexpr int kHasFile = 0x1;      // the entry names a file
  static constexpr int kFileChecked = 0x2;  // the file exists and passed the check
  static constexpr int kChanged = 0x1000;   // changed in this dialog

  explicit CAssociationList(QWidget* parent = nullptr);

  // Adds a face in sorted order (sorted = true) or entry 0 at the top.
  void AddEntry(const QString& face, const QString& file, int flags, bool sorted = true);
  // Replaces an entry at the same position and selects it.
  void SetEntry(int row, const QString& face, const QString& file, int flags);

  QString FaceOf(int row) const;
  // The entry's file; empty when it has none.
  QString FileOf(int row) const;
  int FlagsOf(int row) const;
  void SetFlags(int row, int flags);

  // Measures the entries for drawing: icon offset, file column, horizontal
  // extent. Called once the entries are in.
  void FinishLayout();

  int FileColumnOffset() const { return fileColumn_; }
  int HorizontalExtent() const { return extent_; }
  int IconOffset() const { return iconOffset_; }
  // The height of a row: the tallest entry text as drawn (Chinese faces come
  // from a fallback font that may be taller than the list's own), plus a gap.
  int RowHeight() const { return rowHeight_; }
  // The width that shows every entry, its file included, without scrolling.
  int ContentWidth() const { return contentWidth_; }
  const QPixmap& Icon() const { return icon_; }

  // "face\file", with kStrNoFile for a missing file.
  static QString EntryText(const QString& face, const QString& file);
  // The 16 x 16 TrueType symbol drawn before every face.
  static QPixmap TrueTypeIcon();

 private:
  friend class AssociationItemDelegate;
  QPixmap icon_;
  int iconOffset_ = 0;
  int fileColumn_ = 0;
  int extent_ = 0;
  int rowHeight_ = 0;
  int contentWidth_ = 0;
};
