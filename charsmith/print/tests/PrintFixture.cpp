/*
 * Helpers for the print tests. They install a test font covering printable ASCII and the Chinese
 * text the pages and readings use. SuitePrefix points the PDF port into its own folder and
 * restores the default when it goes. The PDF readers run the poppler tools pdftotext, pdfinfo and
 * pdftoppm through Run, which hands back standard output only for a normal exit with code 0 within
 * 60 seconds.
 */
#include "charsmith/print/tests/PrintFixture.h"

#include <QProcess>
#include <QRegularExpression>

#include "charsmith/print/PrinterChoice.h"
#include "fontstore/EudcLink.h"

namespace print_fixture {
namespace {

std::optional<QByteArray> Run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  // Gives nullopt when the program cannot start, runs past the timeout, crashes or exits with a
  // non-zero code.
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0)
    return std::nullopt;
  return process.readAllStandardOutput();
}

}  // namespace

void InstallFonts(const fixture::FontFolder& folder) {
  fixture::FontSpec ming;
  // 0x0409 is the Windows language id for US English.
  ming.families = {{0x0409, "AR PL Mingti2L Big5"}};
  ming.codePage950 = true;
  // Printable ASCII 0x21 to 0x7E with default outlines; the space gets its own entry after them.
  for (char16_t c = 0x21; c < 0x7F; ++c) ming.unicode.push_back({c, {}});
  ming.unicode.push_back({0x20, {0, 0, 1, 1}});
  const QString chinese =
      QStringLiteral("字型：外字檔案內碼預設注音倉頡") +
      QStringLiteral("ㄅㄆㄇㄈㄉㄊㄋㄌㄍㄎㄏㄐㄑㄒㄓㄔㄕㄖㄗㄘㄙㄧㄨㄩㄚㄛㄜㄝㄞㄟㄠㄡㄢㄣㄤㄥㄦˊˇˋ˙") +
      QStringLiteral("日月金木水火土竹戈十大中一弓人心手口尸廿山女田難卜");
  for (QChar c : chinese) ming.unicode.push_back({c.unicode(), {}});
  folder.Add("ming.ttf", ming);
  folder.Use();
}

SuitePrefix::SuitePrefix() {
  fontstore::EnsureEudcKey();
  // Each prefix sends the PDF into its own out folder; the destructor's empty path restores the
  // default.
  charsmith::SetPdfPort(Path("out/codes.pdf"));
}

SuitePrefix::~SuitePrefix() { charsmith::SetPdfPort(QString()); }

QStringList PdfText::Words() const {
  return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

QString PdfText::LineWith(const QString& part) const {
  // Returns the first line containing part, with all whitespace removed, or an empty string when
  // no line has it.
  for (QString line : text.split(u'\n'))
    if (line.contains(part)) return line.remove(QRegularExpression(QStringLiteral("\\s")));
  return {};
}

std::optional<PdfText> ReadPdf(const QString& path) {
  // -layout keeps each printed row on one text line, and "-" sends the text to standard output.
  auto out = Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
  if (!out) return std::nullopt;
  PdfText pdf;
  pdf.text = QString::fromUtf8(*out);
  // pdftotext ends every page with a form feed.
  pdf.pages = static_cast<int>(pdf.text.count(u'\f'));
  return pdf;
}

QString PdfPageSize(const QString& path) {
  auto out = Run(QStringLiteral("pdfinfo"), {path});
  if (!out) return {};
  for (const QString& line : QString::fromUtf8(*out).split(u'\n'))
    if (line.startsWith(QStringLiteral("Page size:"))) return line.simplified();
  return {};
}

QImage PageImage(const QString& path, int page, int dpi, const QString& folder) {
  const QString prefix = folder + QStringLiteral("/page");
  const QString number = QString::number(page);
  // -f and -l name the same page, and -singlefile writes prefix.png with no page number added. A
  // failed run gives a null image.
  if (!Run(QStringLiteral("pdftoppm"),
           {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), number, QStringLiteral("-l"),
            number, QStringLiteral("-png"), QStringLiteral("-singlefile"), path, prefix}))
    return {};
  return QImage(prefix + QStringLiteral(".png"));
}

}  // namespace print_fixture
