// The transcoder's dialogs: the font dialog showing only library faces
// (101), the text and options dialog (103) and the names dialog (102).
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include "monocode/TranscodeRun.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace monocode {

// The installed faces whose names begin with the library prefix and that
// carry Big5, sorted.
QStringList LibraryFaces();

class CFontDialog : public QDialog {
  Q_OBJECT
 public:
  // Selects current when it is listed, otherwise the first face.
  CFontDialog(const QStringList& faces, const QString& current, QWidget* parent = nullptr);
  QString SelectedFace() const;

 private:
  QListWidget* faces_;
};

class CTextDialog : public QDialog {
  Q_OBJECT
 public:
  CTextDialog(const TranscodeOptions& options, const QString& text, QWidget* parent = nullptr);
  TranscodeOptions Options() const;
  QString Text() const;
  // Appends a text file (UTF-8 or Big5, tabs expanded, up to the limit);
  // false when it cannot be read.
  bool AppendFile(const QString& path);

 private:
  void ChooseFile();

  QPlainTextEdit* text_;
  QCheckBox* writeDocument_;
  QCheckBox* spaceAfter_;
  QCheckBox* distinct_;
  QButtonGroup* divisors_;
  QButtonGroup* rotation_;
};

class CNameDialog : public QDialog {
  Q_OBJECT
 public:
  CNameDialog(const QString& faceName, const QString& fileName, QWidget* parent = nullptr);
  QString FaceName() const;
  QString FileName() const;
  // OK with either name empty keeps the dialog open.
  void accept() override;

 private:
  QLineEdit* face_;
  QLineEdit* file_;
};

}  // namespace monocode
