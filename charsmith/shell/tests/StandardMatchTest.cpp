// 對應標準字 with a small index of the Sung Ext B font: the candidates fill
// the list as pictures, the one chosen becomes the code's line of the
// standard map, and 取消 (also while the index is being built) writes
// nothing.
#include <QDialogButtonBox>
#include <QFile>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "charsmith/shell/StandardMatchDialog.h"
#include "shapematch/ReferenceFonts.h"
#include "shapematch/tests/ReferenceGlyphs.h"

using namespace charsmith;
using shapematch_fixture::kExtensionBCharacter;

namespace {

constexpr std::uint16_t kCode = 0xFA40;  // U+E000

QPushButton* ButtonOf(StandardMatchDialog& dialog, QDialogButtonBox::ButtonRole role) {
  for (QAbstractButton* button : dialog.Buttons()->buttons()) {
    if (dialog.Buttons()->buttonRole(button) == role) return qobject_cast<QPushButton*>(button);
  }
  return nullptr;
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class StandardMatchTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  shapematch::ReferenceFont sung_;

  StandardMatchSetup Setup(std::optional<std::vector<char32_t>> codePoints) const {
    StandardMatchSetup setup;
    setup.build.fonts = {sung_};
    setup.build.codePoints = std::move(codePoints);
    setup.build.cachePath = (dir_.path() + "/cache/shape-index.bin").toStdString();
    setup.mapPath = (dir_.path() + "/data/standard-map.tsv").toStdString();
    setup.candidates = 5;
    return setup;
  }

  static std::vector<char32_t> Neighbours() {
    std::vector<char32_t> set;
    for (char32_t c = kExtensionBCharacter - 20; c < kExtensionBCharacter + 20; ++c) set.push_back(c);
    return set;
  }

  QString MapPath() const { return dir_.path() + "/data/standard-map.tsv"; }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    for (const auto& family : shapematch::ReferenceFamilies()) {
      if (family.family != "TW-Sung-Ext-B") continue;
      sung_ = {std::string(family.debianPath), 0};
      QVERIFY2(QFile::exists(QString::fromStdString(sung_.path)),
               qPrintable(QStringLiteral("install %1 (make test installs it)")
                              .arg(QString::fromUtf8(family.package.data(), family.package.size()))));
    }
  }

  void theListFillsAndTheChoiceIsStored() {
    StandardMatchDialog dialog(kCode, shapematch::GlyphOutlineOf(sung_, kExtensionBCharacter),
                               Setup(Neighbours()));
    dialog.show();
    QTRY_VERIFY_WITH_TIMEOUT(dialog.Finished(), 60000);
    QListWidget* list = dialog.Candidates();
    QCOMPARE(list->count(), 5);
    QCOMPARE(list->item(0)->data(Qt::UserRole).toUInt(), static_cast<uint>(kExtensionBCharacter));
    QVERIFY(list->item(0)->text().startsWith(QStringLiteral("U+20BB7\n相似度 ")));
    QVERIFY(list->item(0)->text().endsWith(QStringLiteral("\nTW-Sung-Ext-B")));
    QVERIFY(!list->item(0)->icon().isNull());
    QVERIFY(dialog.Progress()->isHidden());
    // The README's picture of the dialog, when asked for.
    if (const QString pictures = qEnvironmentVariable("INTEROP_PICTURES"); !pictures.isEmpty()) {
      QVERIFY(dialog.grab().save(pictures + "/standard-match.png"));
    }

    // The second candidate, to see that the choice is what is stored.
    const uint second = list->item(1)->data(Qt::UserRole).toUInt();
    list->setCurrentRow(1);
    QPushButton* choose = ButtonOf(dialog, QDialogButtonBox::AcceptRole);
    QVERIFY(choose && choose->isEnabled());
    QCOMPARE(choose->text(), QStringLiteral("選用"));
    choose->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(ReadAll(MapPath()),
             QStringLiteral("U+E000\tU+%1\n").arg(QString::number(second, 16).toUpper()).toUtf8());
  }

  void cancelStoresNothing() {
    QFile::remove(MapPath());
    StandardMatchDialog dialog(kCode, shapematch::GlyphOutlineOf(sung_, kExtensionBCharacter),
                               Setup(Neighbours()));
    dialog.show();
    QTRY_VERIFY_WITH_TIMEOUT(dialog.Finished(), 60000);
    dialog.Candidates()->setCurrentRow(0);
    ButtonOf(dialog, QDialogButtonBox::RejectRole)->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!QFile::exists(MapPath()));
  }

  // Every ideograph of the font: long enough to be stopped halfway.
  void cancelStopsTheBuild() {
    QFile::remove(MapPath());
    StandardMatchSetup setup = Setup(std::nullopt);
    setup.build.cachePath = (dir_.path() + "/whole/shape-index.bin").toStdString();
    StandardMatchDialog dialog(kCode, shapematch::GlyphOutlineOf(sung_, kExtensionBCharacter), setup);
    dialog.show();
    QVERIFY(!dialog.Progress()->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(dialog.Progress()->value() > 0, 60000);
    QVERIFY(!dialog.Finished());
    QVERIFY(dialog.Status().startsWith(QStringLiteral("正在建立參考字型的字形索引")));
    ButtonOf(dialog, QDialogButtonBox::RejectRole)->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QTest::qWait(50);
    QVERIFY(!QFile::exists(QString::fromStdString(setup.build.cachePath)));
    QVERIFY(!QFile::exists(MapPath()));
  }

  void withoutReferenceFontsItSaysWhatToInstall() {
    StandardMatchSetup setup = Setup(Neighbours());
    setup.build.fonts.clear();
    StandardMatchDialog dialog(kCode, shapematch::GlyphOutlineOf(sung_, kExtensionBCharacter), setup);
    QVERIFY(dialog.Finished());
    QVERIFY(dialog.Status().contains(QStringLiteral("沒有安裝參考字型")));
    QVERIFY(dialog.Status().contains(QStringLiteral("fonts-cns11643-sung")));
    QCOMPARE(dialog.Candidates()->count(), 0);
  }
};

QTEST_MAIN(StandardMatchTest)
#include "StandardMatchTest.moc"
