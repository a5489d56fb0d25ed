// What the printing tests share: fixture fonts holding every character a
// page prints, a fresh suite prefix with its own PDF port, and the printed
// PDF read back with poppler's tools.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>
#include <string>

namespace printfixture {

// Writes a Ming face standing in for 新細明體 (glyph and label face) into
// fontFolder and makes fontconfig see only that folder.
void InstallFonts(const std::string& root, const std::string& fontFolder);

// EUDC_SUITE_PREFIX and the PDF port for one test.
class SuitePrefix {
 public:
  SuitePrefix();
  ~SuitePrefix();
  QString Path(const QString& name) const { return dir_.path() + "/" + name; }

 private:
  QTemporaryDir dir_;
};

struct PdfText {
  QString text;
  int pages = 0;
  QStringList Words() const;
  // The line that holds part, without its spaces: the fixture's digits are
  // as wide as a Chinese character, so a code may run into its reading.
  QString LineWith(const QString& part) const;
};

// pdftotext -layout; nullopt when the file cannot be read.
std::optional<PdfText> ReadPdf(const QString& path);
// pdfinfo's "Page size" line.
QString PdfPageSize(const QString& path);
// One page rendered by pdftoppm; a null image on failure.
QImage PageImage(const QString& path, int page, int dpi, const QString& folder);

// Another program holding the EUDC suspension until destroyed.
class OtherProcessSuspension {
 public:
  OtherProcessSuspension();
  ~OtherProcessSuspension();
  bool Held() const { return held_; }

 private:
  int child_ = -1;
  int release_ = -1;
  bool held_ = false;
};

}  // namespace printfixture
