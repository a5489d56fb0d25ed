// Drawing Big5 and EUDC characters in a face: EUDC codes from the file the
// face (or the default) is linked to, a file seen again once it is saved,
// other codes from the face; and the conversions between codes and text.
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <filesystem>

#include "charsmith/text/EudcText.h"
#include "fontstore/EudcCodeSpace.h"
#include "fontstore/EudcLink.h"
#include "platform/core/Fonts.h"
#include "platform/core/tests/FontFixture.h"

namespace {

const QString kStandardFace = QString::fromUtf8(core::kStandardChineseFace);
constexpr int kEm = 32;

// Glyph boxes in font units of the fixture's 1024 em (ascender 820).
constexpr fixture::GlyphBox kWholeEm{0, -204, 1024, 820};
constexpr fixture::GlyphBox kLeftHalf{0, -204, 512, 820};
constexpr fixture::GlyphBox kRightHalf{512, -204, 1024, 820};

void WriteEudcFile(const QString& path, fixture::GlyphBox fa40) {
  fixture::FontSpec spec;
  spec.families = {{0x0409, "EUDC"}};
  spec.unicode = {{0xE000, fa40}};
  QVERIFY(fixture::WriteBytes(path.toStdString(), fixture::BuildTrueTypeFont(spec)));
}

// The code drawn black on white with the top of its em at (4, 4).
QImage Draw(const charsmith::EudcTextFace& face, std::uint16_t code) {
  QImage image(kEm + 8, kEm + 8, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setPen(Qt::black);
  face.DrawCode(painter, QPointF(4, 4), code);
  return image;
}

bool Black(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 64; }
bool White(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) > 192; }

// Inside the em, a quarter from the left and from the right.
bool LeftInked(const QImage& image) { return Black(image, 4 + kEm / 4, 4 + kEm / 2); }
bool RightInked(const QImage& image) { return Black(image, 4 + 3 * kEm / 4, 4 + kEm / 2); }

}  // namespace

class EudcTextTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir prefix_;
  QString Path(const QString& name) const { return prefix_.path() + "/" + name; }

 private slots:
  void initTestCase() {
    qputenv("EUDC_SUITE_PREFIX", prefix_.path().toUtf8());
    QVERIFY(fontstore::EnsureEudcKey());
  }
  void init() {
    for (const auto& [name, path] : fontstore::ListEudcLinks()) QVERIFY(fontstore::DeleteEudcLink(name));
  }

  void eudcCodesComeFromTheFaceLink() {
    const QString file = Path("face.tte");
    WriteEudcFile(file, kWholeEm);
    if (!fontstore::WriteEudcLink(core::kStandardChineseFace, file.toStdString())) qFatal("the EUDC link cannot be written");
    const charsmith::EudcTextFace face(kStandardFace, kEm);
    QCOMPARE(face.EudcFile(), file);
    const QImage image = Draw(face, 0xFA40);
    QVERIFY(LeftInked(image) && RightInked(image));
    QVERIFY(Black(image, 5, 5));                                    // the em box's top left corner
    QVERIFY(White(image, 2, 2) && White(image, kEm + 6, kEm + 6));  // nothing outside it
    // A code whose glyph the file does not have draws its empty glyph.
    const QImage empty = Draw(face, 0xFA41);
    QVERIFY(!LeftInked(empty) && !RightInked(empty));
  }

  void theFaceLinkWinsOverTheDefault() {
    WriteEudcFile(Path("own.tte"), kLeftHalf);
    WriteEudcFile(Path("default.tte"), kRightHalf);
    if (!fontstore::WriteEudcLink("Fixture Kai", Path("own.tte").toStdString())) qFatal("the EUDC link cannot be written");
    if (!fontstore::WriteEudcLink(fontstore::kSystemDefaultEudcFont, Path("default.tte").toStdString())) qFatal("the EUDC link cannot be written");
    const QImage own = Draw(charsmith::EudcTextFace("Fixture Kai", kEm), 0xFA40);
    QVERIFY(LeftInked(own) && !RightInked(own));
    const QImage other = Draw(charsmith::EudcTextFace("Fixture Sans", kEm), 0xFA40);
    QVERIFY(!LeftInked(other) && RightInked(other));
  }

  void aSavedFileIsDrawnAnew() {
    const QString file = Path("saved.tte");
    WriteEudcFile(file, kLeftHalf);
    if (!fontstore::WriteEudcLink(fontstore::kSystemDefaultEudcFont, file.toStdString())) qFatal("the EUDC link cannot be written");
    const charsmith::EudcTextFace face(kStandardFace, kEm);
    QImage before = Draw(face, 0xFA40);
    QVERIFY(LeftInked(before) && !RightInked(before));

    const auto stamp = std::filesystem::last_write_time(file.toStdString());
    WriteEudcFile(file, kRightHalf);  // same size: only the time tells
    std::filesystem::last_write_time(file.toStdString(), stamp + std::chrono::seconds(2));
    QImage after = Draw(face, 0xFA40);
    QVERIFY(!LeftInked(after) && RightInked(after));
  }

  void anUnusableFileFallsBackToTheFace() {
    if (!fontstore::WriteEudcLink(core::kStandardChineseFace, Path("missing.tte").toStdString())) qFatal("the EUDC link cannot be written");
    QVERIFY(!charsmith::CachedRawFont(Path("missing.tte"), kEm).isValid());
    const QString junk = Path("junk.tte");
    QFile f(junk);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a font");
    f.close();
    QVERIFY(!charsmith::CachedRawFont(junk, kEm).isValid());
    // The fixture faces have no private-use glyphs: nothing is drawn.
    const QImage image = Draw(charsmith::EudcTextFace(kStandardFace, kEm), 0xFA40);
    QVERIFY(!LeftInked(image) && !RightInked(image));
  }

  void ordinaryCodesAreDrawnWithTheFace() {
    // 新細明體 is not installed; the fixture Ming face stands in and has 一.
    const charsmith::EudcTextFace face(kStandardFace, kEm);
    QCOMPARE(face.Font().family(), QStringLiteral("AR PL Mingti2L Big5"));
    const QImage image = Draw(face, 0xA440);
    QVERIFY(LeftInked(image) && RightInked(image));
    const QImage nothing = Draw(face, 0xFA7F);  // not a character
    QVERIFY(!LeftInked(nothing) && !RightInked(nothing));
  }

  void codesAndText() {
    const struct {
      std::uint16_t code;
      char32_t text;  // 0: empty
    } cases[] = {{0xFA40, 0xE000}, {0x8E40, 0xE311}, {0xA0FE, 0xEEB7}, {0xC6A1, 0xF6B1},
                 {0xC8FE, 0xF848}, {0xA440, 0x4E00}, {0x0041, 0x41},   {0xFA7F, 0}};
    for (const auto& c : cases) {
      const QString text = charsmith::TextOfBig5Code(c.code);
      QCOMPARE(text, c.text ? QString::fromUcs4(&c.text, 1) : QString());
    }
    QCOMPARE(charsmith::Big5BytesOfText(QStringLiteral("A一") + QChar(0xE311)), std::string("A\xA4\x40\x8E\x40"));
    QCOMPARE(charsmith::Big5BytesOfText(QStringLiteral("ก")), std::string("?"));
  }
};

int main(int argc, char** argv) {
  // Fonts first: Qt reads the fontconfig setup once.
  QTemporaryDir root;
  const std::string fonts = root.path().toStdString() + "/fonts";
  std::filesystem::create_directories(fonts);
  fixture::FontSpec ming;
  ming.families = {{0x0409, "AR PL Mingti2L Big5"}};
  ming.codePage950 = true;
  ming.unicode = {{0x0041, {}}, {0x4E00, kWholeEm}};
  fixture::WriteBytes(fonts + "/ming.ttf", fixture::BuildTrueTypeFont(ming));
  fixture::FontSpec sans;
  sans.families = {{0x0409, "Fixture Sans"}};
  sans.unicode = {{0x0041, {}}};
  fixture::WriteBytes(fonts + "/sans.ttf", fixture::BuildTrueTypeFont(sans));
  fixture::UseFontFolder(root.path().toStdString(), fonts);

  QApplication app(argc, argv);
  EudcTextTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "EudcTextTest.moc"
