// What the printing tests share: fixture fonts holding every character a
// page prints, a fresh suite prefix with its own PDF port, and the printed
// PDF read back with poppler's tools.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

#include "charsmith/tests/TestSupport.h"
#include "platform/core/tests/FontFixture.h"

namespace print_fixture {

// Writes a Ming face standing in for 新細明體 (glyph and label face) into
// the folder and makes fontconfig see only that folder.
void InstallFonts(const fixture::FontFolder& folder);

// EUDC_SUITE_PREFIX, with the EUDC key, and the PDF port for one test.
class SuitePrefix : public fixture::SuitePrefix {
 public:
  SuitePrefix();
  ~SuitePrefix();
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

}  // namespace print_fixture
