// The status window on the offscreen platform: one row per installed library
// face in columns (face, status, reason, file) that never cut a name, can be
// widened and sorted, explain each status, and OK closing it.
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "fontroll/StatusList.h"
#include "fontroll/resources/ResourceIds.h"
#include "fontroll/shell/MainWindow.h"
#include "fontroll/tests/FontrollFixture.h"
#include "platform/ui/ControlId.h"

namespace fontroll {
namespace {

FaceReport Report(const std::string& face, FontStatus status, const std::string& path,
                  UnavailableReason reason = UnavailableReason::None, const std::string& vendor = {}) {
  return {{face, status, path}, reason, vendor, {}, {}};
}

QTreeWidget* ListOf(const QDialog& dialog) { return ui::FindControl<QTreeWidget>(&dialog, kIdcFontList); }

QStringList Column(const QTreeWidget* list, int column) {
  QStringList texts;
  for (int row = 0; row < list->topLevelItemCount(); ++row) texts << list->topLevelItem(row)->text(column);
  return texts;
}

QTreeWidgetItem* RowOf(const QTreeWidget* list, const QString& face) {
  const QList<QTreeWidgetItem*> found = list->findItems(face, Qt::MatchExactly, kColumnFace);
  return found.size() == 1 ? found.front() : nullptr;
}

}  // namespace

class DialogTest : public QObject {
  Q_OBJECT

 private slots:
  void showsEachInstalledLibraryFontInColumns() {
    CMainWindow dialog;
    QCOMPARE(dialog.objectName(), ui::ControlName(kDlgStatusList));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Solenne狀態一覽表"));
    QVERIFY(!dialog.windowIcon().isNull());
    QTreeWidget* list = ListOf(dialog);
    QVERIFY(list);
    QCOMPARE(list->columnCount(), int(kColumnCount));
    const QTreeWidgetItem* header = list->headerItem();
    QCOMPARE(header->text(kColumnFace), QStringLiteral("字型名稱"));
    QCOMPARE(header->text(kColumnStatus), QStringLiteral("字數"));
    QCOMPARE(header->text(kColumnReason), QStringLiteral("說明"));
    QCOMPARE(header->text(kColumnFile), QStringLiteral("檔案名稱"));

    // The rows are --list's lines, in its order.
    QStringList faces, statuses, files;
    for (const StatusLine& line : BuildStatusList()) {
      faces << QString::fromStdString(line.faceName);
      statuses << QString::fromUtf8(StatusCharacter(line.status));
      files << QString::fromStdString(line.path);
    }
    QCOMPARE(Column(list, kColumnFace), faces);
    QCOMPARE(Column(list, kColumnStatus), statuses);
    QCOMPARE(Column(list, kColumnFile), files);

    struct Row {
      const char* face;
      const char* status;
      const char* reason;
    };
    for (const Row& row :
         {Row{"AR PL Full Ming", "全", "全字集"}, Row{"AR PL Common Kai", "常", "只有常用字"},
          Row{"AR PL Foreign", "無", "不是字庫的字型：廠商代碼是「PfEd」，字庫的是「ARPH」"}}) {
      QTreeWidgetItem* item = RowOf(list, QString::fromUtf8(row.face));
      QVERIFY2(item, row.face);
      QCOMPARE(item->text(kColumnStatus), QString::fromUtf8(row.status));
      QCOMPARE(item->text(kColumnReason), QString::fromUtf8(row.reason));
    }
  }

  void saysWhyEveryUnavailableFaceIsSo() {
    struct Case {
      UnavailableReason reason;
      const char* text;
      fontstore::LibraryFontFault fault = fontstore::LibraryFontFault::None;
    };
    const Case cases[] = {
        {UnavailableReason::NotInstalled, "找不到字型檔案：已安裝的字型中沒有這個字型的 TrueType 檔案"},
        {UnavailableReason::FileMissing, "找不到字型檔案：登錄的檔案不存在"},
        {UnavailableReason::Unreadable, "無法讀取字型檔案（可能正由其他程式寫入）"},
        {UnavailableReason::NotTrueType, "不是 TrueType 字型檔案"},
        {UnavailableReason::ForeignVendor, "不是字庫的字型：廠商代碼是「MS  」，字庫的是「ARPH」"},
        {UnavailableReason::NotLibraryLayout, "缺少字庫字型需要的表格，或表格已損壞"},
        {UnavailableReason::ProbeCodeUnmapped, "字型中沒有字碼 C940"},
        // Fonts the font-library tools refuse say what the tools say.
        {UnavailableReason::Refused,
         "字型的字身單位數或上下高度超出造字程式能處理的範圍，由它做成的外字檔案無法編輯。",
         fontstore::LibraryFontFault::NotEditable},
        {UnavailableReason::NotLibraryLayout,
         "字型檔案已經損壞：缺少需要的表格、表格太短或其中的數值不合理，或沒有可用的字碼對照表。",
         fontstore::LibraryFontFault::DamagedTables},
    };
    std::vector<FaceReport> reports;
    int n = 0;
    for (const Case& c : cases) {
      reports.push_back(Report("AR PL Face " + std::to_string(n++), FontStatus::Unavailable, "/f.ttf",
                               c.reason, c.reason == UnavailableReason::ForeignVendor ? "MS  " : ""));
      reports.back().fault = c.fault;
    }
    CMainWindow dialog(reports, nullptr);
    QTreeWidget* list = ListOf(dialog);
    n = 0;
    for (const Case& c : cases) {
      QTreeWidgetItem* item = RowOf(list, QStringLiteral("AR PL Face %1").arg(n++));
      QVERIFY(item);
      QCOMPARE(item->text(kColumnStatus), QStringLiteral("無"));
      QCOMPARE(item->text(kColumnReason), QString::fromUtf8(c.text));
      // The status cell's tip says what 無 means and why this face has it.
      QVERIFY(item->toolTip(kColumnStatus).contains(QString::fromUtf8(kMeaningUnavailable)));
      QVERIFY(item->toolTip(kColumnStatus).contains(QString::fromUtf8(c.text)));
    }
    // The header's tip explains all three marks.
    const QString headerTip = list->headerItem()->toolTip(kColumnStatus);
    for (const char* meaning : {kMeaningFull, kMeaningCommon, kMeaningUnavailable})
      QVERIFY2(headerTip.contains(QString::fromUtf8(meaning)), meaning);
  }

  void namesAreNeverCut() {
    const std::vector<FaceReport> reports = {
        Report("AR PL Mingti2L Big5", FontStatus::Full,
               "/usr/share/fonts/truetype/arphic-bsmi00lp/bsmi00lp.ttf"),
        Report("AR PL UMing TW MBE", FontStatus::Unavailable, "/usr/share/fonts/truetype/arphic/uming.ttc",
               UnavailableReason::ForeignVendor, "PfEd"),
        Report("AR PL 文鼎ＰＬ細上海宋 Very Long Face Name Indeed", FontStatus::CommonOnly, "/c.ttf"),
    };
    CMainWindow dialog(reports, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTreeWidget* list = ListOf(dialog);
    const QFontMetrics metrics(list->font());
    for (const FaceReport& report : reports) {
      QTreeWidgetItem* item = RowOf(list, QString::fromStdString(report.line.faceName));
      QVERIFY(item);
      // The whole name, and every other cell, fits its column.
      for (int column = 0; column < kColumnCount; ++column) {
        const QRect cell = list->visualItemRect(item);
        QVERIFY(cell.isValid());
        QVERIFY2(list->columnWidth(column) >= metrics.horizontalAdvance(item->text(column)),
                 qPrintable(item->text(column)));
      }
      QCOMPARE(item->text(kColumnFace), QString::fromStdString(report.line.faceName));
    }
    // The window shows every column whole.
    int columns = 0;
    for (int column = 0; column < kColumnCount - 1; ++column) columns += list->columnWidth(column);
    QVERIFY(list->viewport()->width() >= columns + metrics.horizontalAdvance(QStringLiteral("/c.ttf")));
  }

  void columnsCanBeWidenedAndSorted() {
    const std::vector<FaceReport> reports = {
        Report("AR PL zeta", FontStatus::Full, "/z.ttf"),
        Report("AR PL Beta", FontStatus::Unavailable, "", UnavailableReason::NotInstalled),
        Report("AR PL 文鼎", FontStatus::Full, "/d.ttf"),
        Report("AR PL alpha", FontStatus::CommonOnly, "/a.ttf"),
    };
    CMainWindow dialog(reports, nullptr);
    QTreeWidget* list = ListOf(dialog);
    QVERIFY(list->isSortingEnabled());
    for (int column = 0; column < kColumnCount; ++column)
      QCOMPARE(list->header()->sectionResizeMode(column), QHeaderView::Interactive);

    // At first in --list's order.
    std::vector<StatusLine> sorted;
    for (const FaceReport& report : reports) sorted.push_back(report.line);
    SortLines(sorted);
    QStringList expected;
    for (const StatusLine& line : sorted) expected << QString::fromStdString(line.faceName);
    QCOMPARE(Column(list, kColumnFace), expected);

    // A click on a header sorts by that column; a second click reverses it.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QHeaderView* header = list->header();
    const auto clickHeader = [&](int column) {
      const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
      QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    };
    clickHeader(kColumnFile);
    QCOMPARE(Column(list, kColumnFile), (QStringList{"", "/a.ttf", "/d.ttf", "/z.ttf"}));
    clickHeader(kColumnFile);
    QCOMPARE(Column(list, kColumnFile), (QStringList{"/z.ttf", "/d.ttf", "/a.ttf", ""}));
    clickHeader(kColumnStatus);
    const QStringList statuses = Column(list, kColumnStatus);
    QCOMPARE(statuses.count(QStringLiteral("全")), 2);
    QVERIFY(statuses.indexOf(QStringLiteral("全")) + 1 == statuses.lastIndexOf(QStringLiteral("全")));

    // A column can be widened by hand.
    header->resizeSection(kColumnFace, header->sectionSize(kColumnFace) + 50);
    QCOMPARE(list->columnWidth(kColumnFace), header->sectionSize(kColumnFace));
  }

  void okClosesIt() {
    CMainWindow dialog(std::vector<FaceReport>{Report("AR PL A", FontStatus::Full, "/a.ttf")}, nullptr);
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
