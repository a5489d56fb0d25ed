#include "charsmith/print/tests/PrintFixture.h"

#include <QProcess>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "charsmith/print/PrinterChoice.h"
#include "fontstore/EudcLink.h"
#include "platform/core/Directories.h"
#include "platform/core/EudcSuspension.h"
#include "platform/core/tests/FontFixture.h"

namespace printfixture {
namespace {

std::optional<QByteArray> Run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0)
    return std::nullopt;
  return process.readAllStandardOutput();
}

}  // namespace

void InstallFonts(const std::string& root, const std::string& fontFolder) {
  fixture::FontSpec ming;
  ming.families = {{0x0409, "AR PL Mingti2L Big5"}};
  ming.codePage950 = true;
  for (char16_t c = 0x21; c < 0x7F; ++c) ming.unicode.push_back({c, {}});
  ming.unicode.push_back({0x20, {0, 0, 1, 1}});
  const QString chinese = QStringLiteral("字型：外字檔案內碼預設注音倉頡") +
                          QStringLiteral("ㄅㄆㄇㄈㄉㄊㄋㄌㄍㄎㄏㄐㄑㄒㄓㄔㄕㄖㄗㄘㄙㄧㄨㄩㄚㄛㄜㄝㄞㄟㄠㄡㄢㄣㄤㄥㄦˊˇˋ˙") +
                          QStringLiteral("日月金木水火土竹戈十大中一弓人心手口尸廿山女田難卜");
  for (QChar c : chinese) ming.unicode.push_back({c.unicode(), {}});
  fixture::WriteBytes(fontFolder + "/ming.ttf", fixture::BuildTrueTypeFont(ming));
  fixture::UseFontFolder(root, fontFolder);
}

SuitePrefix::SuitePrefix() {
  qputenv("EUDC_SUITE_PREFIX", dir_.path().toUtf8());
  fontstore::EnsureEudcKey();
  charsmith::SetPdfPort(Path("out/codes.pdf"));
}

SuitePrefix::~SuitePrefix() { charsmith::SetPdfPort(QString()); }

QStringList PdfText::Words() const {
  return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

QString PdfText::LineWith(const QString& part) const {
  for (QString line : text.split(u'\n'))
    if (line.contains(part)) return line.remove(QRegularExpression(QStringLiteral("\\s")));
  return {};
}

std::optional<PdfText> ReadPdf(const QString& path) {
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
  if (!Run(QStringLiteral("pdftoppm"),
           {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), number, QStringLiteral("-l"), number,
            QStringLiteral("-png"), QStringLiteral("-singlefile"), path, prefix}))
    return {};
  return QImage(prefix + QStringLiteral(".png"));
}

OtherProcessSuspension::OtherProcessSuspension() {
  const std::string lock = core::EudcSuspensionLockPath();
  core::EnsureFolder(core::SuiteFolder::Registry);
  int ready[2], release[2];
  if (pipe(ready) != 0 || pipe(release) != 0) return;
  child_ = fork();
  if (child_ == 0) {
    close(ready[0]);
    close(release[1]);
    const int fd = open(lock.c_str(), O_RDWR | O_CREAT, 0644);
    const char held = (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) ? '1' : '0';
    (void)!write(ready[1], &held, 1);
    char ignored;
    (void)!read(release[0], &ignored, 1);
    _exit(0);
  }
  close(ready[1]);
  close(release[0]);
  release_ = release[1];
  char held = '0';
  held_ = read(ready[0], &held, 1) == 1 && held == '1';
  close(ready[0]);
}

OtherProcessSuspension::~OtherProcessSuspension() {
  if (child_ <= 0) return;
  close(release_);
  waitpid(child_, nullptr, 0);
}

}  // namespace printfixture
