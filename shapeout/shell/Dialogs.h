// The exporter's dialogs: the font dialog that offers only the library's
// faces, the text dialog "TEXTEDIT", the save dialog and the about box. The
// main window runs each through its dialog runner, which tests set to answer
// it.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QFileDialog;
class QLineEdit;
class QListWidget;

namespace shapeout {

// Runs a dialog in place of exec(); an empty one is exec().
using DialogRunner = std::function<int(QDialog& dialog)>;

// Dialog 103: the faces in a list (control kIdcFontFace); the size box
// (kIdcFontSize) holds "36" and is hidden, as are style, colour and sample.
class CFontDialog : public QDialog {
  Q_OBJECT

 public:
  CFontDialog(const QStringList& faces, const QString& current, QWidget* parent);
  QString SelectedFace() const;
  // Tenths of a point: the size the dialog reports, always 36 points.
  int PointSizeTenths() const;

 private:
  QListWidget* faces_;
  QLineEdit* size_;
};

// "TEXTEDIT": one line of text, "輸出" and "放棄". The text is checked when
// the user presses "輸出": it must have a Big5 code for every character and
// fit 256 bytes, else a message says why and the dialog stays open.
class CTextDialog : public QDialog {
  Q_OBJECT

 public:
  CTextDialog(const QString& text, QWidget* parent);
  QString Text() const;

 private:
  void Submit();
  QLineEdit* edit_;
};

// The save dialog: filters of string kStrSaveFilter, title kStrSaveTitle,
// asks before replacing a file. The filter the user chooses gives a name
// typed without an extension its extension (and so the file its format).
void SetUpSaveDialog(QFileDialog& dialog);
// The chosen file: a name with an extension as typed, one without it with
// the chosen filter's extension.
QString ChosenFile(const QFileDialog& dialog);

// "ABOUTBOX": the product, its maker and version, and OK.
class CAboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit CAboutBox(QWidget* parent);
};

}  // namespace shapeout
