// The transcoder's dialogs: the font dialog showing only library faces
// (101), the text and options dialog (103) and the names dialog (102).
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <vector>

#include "monocode/TranscodeRun.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace monocode {

// Characters as the user reads them in a message: "😀 ①".
QString CharacterList(const std::vector<char32_t>& characters);

// What the generated fonts will be called, shown while the names are typed:
// the first two face and file names, a note for a name cut to its byte
// limit, and what keeps a name from being used. usable: OK may run.
struct NamePreview {
  QString text;
  bool usable = false;
};
NamePreview PreviewNames(const QString& faceName, const QString& fileName);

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
  // OK with either name empty, or with a name that cannot be used, keeps
  // the dialog open (the preview says why).
  void accept() override;

 private:
  void UpdatePreview();

  QLineEdit* face_;
  QLineEdit* file_;
  QLabel* preview_;
};

}  // namespace monocode
