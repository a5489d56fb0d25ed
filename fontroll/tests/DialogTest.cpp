// The status dialog on the offscreen platform: its lines under the header,
// sorted, in columns that line up, and OK closing it.
#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "fontroll/StatusList.h"
#include "fontroll/resources/ResourceIds.h"
#include "fontroll/shell/ColumnFont.h"
#include "fontroll/shell/StatusListDialog.h"
#include "fontroll/tests/FontrollFixture.h"
#include "platform/ui/ControlId.h"

namespace fontroll {
namespace {

QStringList ItemTexts(const QListWidget* list) {
  QStringList texts;
  for (int row = 0; row < list->count(); ++row) texts << list->item(row)->text();
  return texts;
}

QLabel* HeaderOf(const QDialog& dialog) {
  for (QLabel* label : dialog.findChildren<QLabel*>())
    if (label->text() == QString::fromUtf8(kStatusListColumnHeader)) return label;
  return nullptr;
}

// The text before the character that starts at half-width cell `cell`,
// counting one cell for ASCII and two for anything else.
QString BeforeCell(const QString& text, int cell) {
  int cells = 0;
  int i = 0;
  while (i < text.size() && cells < cell) cells += text.at(i++).unicode() < 0x80 ? 1 : 2;
  return cells == cell ? text.left(i) : QString();
}

}  // namespace

class DialogTest : public QObject {
  Q_OBJECT

 private slots:
  void showsTheInstalledLibraryFontsUnderItsHeader() {
    CStatusListDialog dialog;
    QCOMPARE(dialog.objectName(), ui::ControlName(kDlgStatusList));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Solenne狀態一覽表"));
    QVERIFY(!dialog.windowIcon().isNull());
    QVERIFY(HeaderOf(dialog));
    QCOMPARE(HeaderOf(dialog)->text(), QStringLiteral("字體名稱　　　　字數　　檔案名稱"));

    auto* list = ui::FindControl<QListWidget>(&dialog, kIdcFontList);
    QVERIFY(list);
    QStringList expected;
    for (const StatusLine& line : BuildStatusList()) expected << QString::fromStdString(DisplayText(line));
    QCOMPARE(ItemTexts(list), expected);
    // The fixture's faces are there with their status.
    for (const char* shown :
         {"AR PL Full Ming 全　　　", "AR PL Common Kai常　　　", "AR PL Foreign 　無　　　"})
      QVERIFY2(ItemTexts(list).filter(QString::fromUtf8(shown)).size() == 1, shown);
  }

  void keepsItsLinesSorted() {
    const std::vector<StatusLine> lines = {
        {"AR PL zeta", FontStatus::Full, "/z.ttf"},
        {"AR PL Beta", FontStatus::Unavailable, ""},
        {"AR PL 文鼎", FontStatus::Full, "/d.ttf"},
        {"AR PL alpha", FontStatus::CommonOnly, "/a.ttf"},
    };
    CStatusListDialog dialog(lines, nullptr);
    auto* list = ui::FindControl<QListWidget>(&dialog, kIdcFontList);
    QVERIFY(list);
    std::vector<StatusLine> sorted = lines;
    SortLines(sorted);
    QStringList expected;
    for (const StatusLine& line : sorted) expected << QString::fromStdString(DisplayText(line));
    QCOMPARE(ItemTexts(list), expected);
    QVERIFY(list->isSortingEnabled());
  }

  void columnsLineUpUnderTheHeader() {
    const std::vector<StatusLine> lines = {
        {"AR PL UMing TW", FontStatus::Full, "/usr/share/fonts/a.ttc"},
        {"AR PL UKai TW", FontStatus::Unavailable, "/b.ttc"},
        {"AR PL Mingti2L Big5", FontStatus::Full, "/c.ttf"},
        {"文鼎ＰＬ細上海宋", FontStatus::CommonOnly, "/d.ttf"},
        {"AR PL X文鼎ＰＬ細上海", FontStatus::Unavailable, ""},
    };
    CStatusListDialog dialog(lines, nullptr);
    auto* list = ui::FindControl<QListWidget>(&dialog, kIdcFontList);
    QLabel* header = HeaderOf(dialog);
    QVERIFY(list && header);
    QCOMPARE(header->font(), list->font());
    if (!HasDoubleWidthColumns(list->font()))
      QSKIP("no CJK font with half-width Latin letters is installed (fonts-arphic-*)");

    const QFontMetricsF metrics(list->font());
    const QString headerText = header->text();
    const qreal statusColumn = metrics.horizontalAdvance(BeforeCell(headerText, kStatusOffset));
    const qreal pathColumn = metrics.horizontalAdvance(BeforeCell(headerText, kPathOffset));
    QVERIFY(statusColumn > 0 && pathColumn > statusColumn);
    for (const QString& text : ItemTexts(list)) {
      QCOMPARE(metrics.horizontalAdvance(BeforeCell(text, kStatusOffset)), statusColumn);
      QCOMPARE(metrics.horizontalAdvance(BeforeCell(text, kPathOffset)), pathColumn);
    }
  }

  void okClosesIt() {
    CStatusListDialog dialog(std::vector<StatusLine>{{"AR PL A", FontStatus::Full, "/a.ttf"}}, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* ok = ui::FindControl<QPushButton>(&dialog, ui::kIdOk);
    QVERIFY(ok);
    QVERIFY(ok->isDefault());
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
  }
};

}  // namespace fontroll

int main(int argc, char** argv) {
  // fontconfig must see the test's fonts before Qt reads its font list.
  fontroll::testing::FontrollScene scene;
  scene.AddLibraryFont("full.ttf", fixture::FullSetLibraryFont("AR PL Full Ming"));
  scene.AddLibraryFont("common.ttf", fixture::CommonOnlyLibraryFont("AR PL Common Kai"));
  fixture::LibraryFontSpec foreign = fixture::FullSetLibraryFont("AR PL Foreign");
  foreign.vendorId = "PfEd";
  scene.AddLibraryFont("foreign.ttf", foreign);
  if (!scene.UseWith(fontroll::testing::ArphicFontFolders())) return 1;
  QApplication app(argc, argv);
  fontroll::DialogTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "DialogTest.moc"
