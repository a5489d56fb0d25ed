// The extractor dialog on the offscreen platform: boxes from the face table
// (faces that cannot run disabled with the reason), select all / clear all,
// the folder chooser and a missing folder, a run with its question, its
// progress window and its summary.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>
#include <functional>
#include <optional>

#include "fontstore/EudcLink.h"
#include "glyphsplit/resources/Resources.h"
#include "glyphsplit/tests/ExtractionFixture.h"
#include "glyphsplit/shell/ChooseDirDialog.h"
#include "glyphsplit/shell/MainWindow.h"
#include "glyphsplit/shell/ProgressWnd.h"
#include "glyphsplit/shell/RunSummaryDialog.h"
#include "platform/core/Directories.h"
#include "platform/ui/ControlId.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"

using namespace glyphsplit;
namespace fs = std::filesystem;

namespace {

constexpr char kFaceA[] = "AR PL Alpha Big5";
constexpr char kFaceB[] = "AR PL Beta Big5";
constexpr char kFaceC[] = "AR PL Gamma Big5";
// Listed in the test tables but given no font, so its box is disabled and unticked.
constexpr char kMissing[] = "AR PL Missing Big5";
// Four codes, so a full extraction reports 4 characters in the summary.
const std::vector<std::uint16_t> kCodes = {0xFA40, 0x8E40, 0x8140, 0xC6A1};

// Message boxes are answered here instead of shown.
struct Messages {
  QStringList shown;
  QList<QMessageBox::StandardButton> answers;  // used in order; then OK / Cancel
  std::function<void()> whileShown;
};
// Points at the running test's Messages from init to cleanup. Answer dereferences it, so the hook
// must be set only while this is valid.
Messages* gMessages = nullptr;

// Records each text and runs whileShown. It then gives the next queued answer or, with none left,
// OK when the box offers OK and Cancel otherwise.
QMessageBox::StandardButton Answer(const QString& text, QMessageBox::StandardButtons buttons) {
  gMessages->shown << text;
  if (gMessages->whileShown) gMessages->whileShown();
  if (!gMessages->answers.isEmpty()) return gMessages->answers.takeFirst();
  return buttons.testFlag(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::Cancel;
}

// The dialogs a run shows, answered through their widgets: the
// existing-link question by the text of the button to click, the summary by
// reading its rows.
struct Dialogs {
  struct Question {
    QString text;
    QString informative;
    QStringList buttons;
  };
  QList<Question> questions;
  QStringList clicks;  // button texts, used in order; then 取消
  std::function<void()> whileAsked;
  int summaries = 0;
  QList<QStringList> summaryRows;  // face, result, detail
  QString summaryTitle;

  // A message box is answered by clicking the button with the queued text, so the box's own
  // handling runs before its result is returned as exec() would. A dialog that is neither a
  // message box nor a summary is rejected.
  int Run(QDialog& dialog) {
    if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
      Question asked{box->text(), box->informativeText(), {}};
      for (QAbstractButton* button : box->buttons()) asked.buttons << button->text();
      questions << asked;
      if (whileAsked) whileAsked();
      const QString click = clicks.isEmpty() ? QStringLiteral("取消") : clicks.takeFirst();
      for (QAbstractButton* button : box->buttons())
        if (button->text() == click) button->click();
      return box->result();
    }
    if (auto* summary = qobject_cast<CRunSummaryDialog*>(&dialog)) {
      ++summaries;
      summaryTitle = summary->windowTitle();
      auto* list = ui::FindControl<QTreeWidget>(summary, kIdcSummaryList);
      // A summary without its list yields no rows rather than dereferencing null.
      for (int row = 0; list && row < list->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = list->topLevelItem(row);
        summaryRows << QStringList{item->text(kSummaryFace), item->text(kSummaryResult),
                                   item->text(kSummaryDetail)};
      }
      return QDialog::Accepted;
    }
    return QDialog::Rejected;
  }
};

// Boxes are indexed across groups in table order: FaceBox(0) is Alpha, 1 the missing face, 2 Beta
// and 3 Gamma.
FaceTable TwoGroups() {
  FaceTable table;
  table.groups = {{"第一集", {kFaceA, kMissing, kFaceB}}, {"第二集", {kFaceC}}};
  return table;
}

// Only a visible progress window counts, so finding none after a run means it was hidden or
// closed.
CProgressWnd* ProgressWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* progress = qobject_cast<CProgressWnd*>(widget); progress && progress->isVisible())
      return progress;
  }
  return nullptr;
}

}  // namespace

class ExtractDialogTest : public QObject {
  Q_OBJECT

 private slots:
  // Registers the resources once, before any test builds a dialog or loads its strings.
  void initTestCase() { RegisterGlyphsplitResources(); }

  // The summary names the glyphs a face's run left out.
  void summaryNamesLeftOutGlyphs() {
    ExtractionReport report;
    report.face = kFaceA;
    report.outcome = ExtractOutcome::Extracted;
    report.newPath = "/tmp/out/a.tte";
    report.glyphsCopied = 3;
    // Two left-out glyphs: both codes appear in the detail in order, written FA41 and 8E40.
    report.glyphsSkipped = {{0xFA41, "a composite glyph"}, {0x8E40, "damaged"}};
    const SummaryRow row = SummarizeFace(report);
    QVERIFY2(row.detail.contains(QStringLiteral("有2個字形損壞或是複合字形，沒有複製：FA41、8E40。")),
             qPrintable(row.detail));
    report.glyphsSkipped.clear();
    // With no glyph left out, the left-out sentence is gone.
    QVERIFY(!SummarizeFace(report).detail.contains(QStringLiteral("沒有複製")));
  }

  void init() {
    // Each font file is named from characters 6 to 9 of its face, so Alpha gets Alph.ttf, Beta
    // gets Beta.ttf and Gamma gets Gamm.ttf.
    env_.emplace();
    for (const char* face : {kFaceA, kFaceB, kFaceC}) {
      env_->AddFont(std::string(face).substr(6, 4) + ".ttf", gstest::LibraryFace(face, kCodes));
    }
    // Reset for each test, so answers and texts from one test do not leak into the next.
    messages_ = Messages{};
    gMessages = &messages_;
    ui::SetMessageHook(&Answer);
  }

  void cleanup() {
    // The hook is cleared before gMessages, so Answer never runs with a null pointer.
    ui::SetMessageHook(nullptr);
    gMessages = nullptr;
    env_.reset();
  }

  void boxesFollowTheFaceTableAndWhatIsInstalled() {
    CMainWindow dialog(TwoGroups());
    // The dialog and its controls are found by their control ids.
    QCOMPARE(dialog.objectName(), ui::ControlName(kDlgExtractor));
    QCOMPARE(dialog.windowTitle(), QString::fromUtf8(kCaption));
    QVERIFY(!dialog.windowIcon().isNull());
    const QList<QGroupBox*> groups = dialog.findChildren<QGroupBox*>();
    QCOMPARE(groups.size(), 2);
    QCOMPARE(groups[0]->title(), QStringLiteral("第一集"));
    QCOMPARE(groups[1]->title(), QStringLiteral("第二集"));

    // Only the missing face is disabled and unticked. The labels here show each face after its
    // first six characters, and the missing one carries a not-installed mark.
    const bool installed[] = {true, false, true, true};
    const char* labels[] = {"Alpha Big5", "Missing Big5（未安裝）", "Beta Big5", "Gamma Big5"};
    for (int k = 0; k < 4; ++k) {
      auto* box = ui::FindControl<QCheckBox>(&dialog, kIdcFirstFace + k);
      QVERIFY(box);
      QCOMPARE(box, dialog.FaceBox(k));
      QCOMPARE(box->text(), QString::fromUtf8(labels[k]));
      QCOMPARE(box->isEnabled(), installed[k]);
      QCOMPARE(box->isChecked(), installed[k]);
    }
    // The second group holds only Gamma's box.
    QCOMPARE(groups[1]->findChildren<QCheckBox*>().size(), 1);
    // The output folder starts as the Windows directory.
    QCOMPARE(ui::FindControl<QLabel>(&dialog, kIdcOutputFolder)->text(),
             QString::fromStdString(core::WindowsDirectory()));
  }

  // Select all ticks only the enabled boxes, so the missing face stays unticked.
  void selectAllAndClearAllTouchOnlyUsableBoxes() {
    CMainWindow dialog(TwoGroups());
    QTest::mouseClick(ui::FindControl<QPushButton>(&dialog, kIdcClearAll), Qt::LeftButton);
    for (int k = 0; k < 4; ++k) QVERIFY(!dialog.FaceBox(k)->isChecked());
    QTest::mouseClick(ui::FindControl<QPushButton>(&dialog, kIdcSelectAll), Qt::LeftButton);
    QVERIFY(dialog.FaceBox(0)->isChecked());
    QVERIFY(!dialog.FaceBox(1)->isChecked());
    QVERIFY(dialog.FaceBox(2)->isChecked());
    QVERIFY(dialog.FaceBox(3)->isChecked());
  }

  void theChooserShowsFoldersOnlyAndItsFolderIsShownAsChosen() {
    CMainWindow dialog(TwoGroups());
    const QString chosen = QString::fromStdString(env_->Output());
    bool foldersOnly = false;
    // The runner checks the chooser's mode and id, then sets the folder and accepts the chooser
    // itself instead of running it modally.
    dialog.SetDialogRunner([&](QDialog& shown) {
      auto& chooser = static_cast<CChooseDirDialog&>(shown);
      foldersOnly = chooser.fileMode() == QFileDialog::Directory &&
                    chooser.testOption(QFileDialog::ShowDirsOnly) &&
                    chooser.objectName() == ui::ControlName(kDlgChooseDir);
      // open() shows the chooser without blocking, so setDirectory and accept can act on it here.
      chooser.open();
      chooser.setDirectory(chosen);
      QMetaObject::invokeMethod(&chooser, "accept");
      return chooser.result();
    });
    QTest::mouseClick(ui::FindControl<QPushButton>(&dialog, kIdcChooseFolder), Qt::LeftButton);
    QVERIFY(foldersOnly);
    // The path keeps its case: this file system tells /Out from /OUT.
    QCOMPARE(dialog.OutputFolder(), chosen);
  }

  void aRunExtractsTheTickedFacesShowsProgressAndAsksAboutLinks() {
    CMainWindow dialog(TwoGroups());
    Dialogs dialogs;
    dialog.SetDialogRunner([&](QDialog& shown) { return dialogs.Run(shown); });
    dialog.SetOutputFolder(QString::fromStdString(env_->Output()));
    dialog.FaceBox(3)->setChecked(false);  // Gamma stays out
    // Beta already links to a file outside the output folder, so the run asks about Beta's link
    // once.
    const std::string old = env_->Root() + "/beta-old.tte";
    gstest::WriteFileBytes(old, {1, 2, 3});
    if (!fontstore::WriteEudcLink(kFaceB, old)) qFatal("the EUDC link cannot be written");

    struct Seen {
      bool window = false;
      QString text;
      int faceBar = -1, faceMax = -1, runBar = -1, runMax = -1;
    } seen;
    dialogs.clicks = {QStringLiteral("刪除舊檔")};
    dialogs.whileAsked = [&] {
      // Asked about Beta after Alpha was done.
      if (CProgressWnd* progress = ProgressWindow()) {
        seen.window = progress->objectName() == ui::ControlName(kDlgProgress);
        seen.text = ui::FindControl<QLabel>(progress, kIdcProgressText)->text();
        seen.faceBar = ui::FindControl<QProgressBar>(progress, kIdcFaceProgress)->value();
        seen.faceMax = progress->FaceBar()->maximum();
        seen.runBar = ui::FindControl<QProgressBar>(progress, kIdcRunProgress)->value();
        seen.runMax = progress->RunBar()->maximum();
      }
    };
    // The click runs the whole run synchronously, so every check below sees its end state.
    QTest::mouseClick(ui::FindControl<QPushButton>(&dialog, kIdcRun), Qt::LeftButton);

    // The question names its buttons for what they do; keeping would not
    // block the face here, so nothing more is said.
    QCOMPARE(dialogs.questions.size(), 1);
    QCOMPARE(dialogs.questions[0].text,
             ui::LoadString(kStrExistingLink).arg(QString::fromUtf8(kFaceB), QString::fromStdString(old)));
    QCOMPARE(dialogs.questions[0].buttons.size(), 3);
    for (const char* text : {"保留舊檔", "刪除舊檔", "取消"})
      QVERIFY2(dialogs.questions[0].buttons.contains(QString::fromUtf8(text)), text);
    QVERIFY(dialogs.questions[0].informative.isEmpty());
    QVERIFY(messages_.shown.isEmpty());
    // When asked, Alpha was done but still named: face bar full at 40 of 40, run bar at 1 of the 2
    // ticked faces.
    QVERIFY(seen.window);
    QCOMPARE(seen.text, QStringLiteral("分離AR PL Alpha Big5外字進度"));
    QCOMPARE(seen.faceBar, 40);
    QCOMPARE(seen.faceMax, 40);
    QCOMPARE(seen.runBar, 1);
    QCOMPARE(seen.runMax, 2);
    // The progress window is gone once the run ends.
    QVERIFY(!ProgressWindow());

    // Each new file takes its font file's name with .tte, so Alph.ttf gives Alph.tte.
    QCOMPARE(fontstore::ReadEudcLink(kFaceA), env_->Output() + "/Alph.tte");
    QCOMPARE(fontstore::ReadEudcLink(kFaceB), env_->Output() + "/Beta.tte");
    // Choosing delete removed the old linked file.
    QVERIFY(!fs::exists(old));
    QVERIFY(fontstore::ReadEudcLink(kFaceC).empty());
    // Done faces are unticked, so running again would not repeat them.
    QVERIFY(!dialog.FaceBox(0)->isChecked());
    QVERIFY(!dialog.FaceBox(2)->isChecked());
    // The run let go of the suspension, so another holder can now take it.
    QVERIFY(fixture::SuspensionHeldElsewhere().Held());

    // The run ends with what happened to each face.
    const QString alpha = QString::fromStdString(env_->Output() + "/Alph.tte");
    const QString beta = QString::fromStdString(env_->Output() + "/Beta.tte");
    QCOMPARE(dialogs.summaries, 1);
    // The summary title is the caption and the summary title joined by " - ".
    QCOMPARE(dialogs.summaryTitle, QStringLiteral("Solenne外字分離器 - 分離結果"));
    // Beta's row adds that the old file was deleted.
    const QList<QStringList> rows = {
        {QString::fromUtf8(kFaceA), "完成", "已寫入" + alpha + "（4個外字）並設定關聯。"},
        {QString::fromUtf8(kFaceB), "完成",
         "已寫入" + beta + "（4個外字）並設定關聯。已刪除舊的外字檔案" + QString::fromStdString(old) + "。"},
    };
    QCOMPARE(dialogs.summaryRows, rows);
  }

  // Gamma's link question is answered with Cancel. Alpha and Beta are done and unticked, while
  // Gamma keeps its old link, its tick and a cancelled row.
  void cancelAtTheThirdFaceLeavesItAndTheRestTicked() {
    CMainWindow dialog(TwoGroups());
    Dialogs dialogs;
    dialog.SetDialogRunner([&](QDialog& shown) { return dialogs.Run(shown); });
    dialog.SetOutputFolder(QString::fromStdString(env_->Output()));
    const std::string old = env_->Root() + "/gamma-old.tte";
    gstest::WriteFileBytes(old, {4});
    if (!fontstore::WriteEudcLink(kFaceC, old)) qFatal("the EUDC link cannot be written");
    dialogs.clicks = {QStringLiteral("取消")};
    QTest::mouseClick(ui::FindControl<QPushButton>(&dialog, kIdcRun), Qt::LeftButton);
    QVERIFY(!dialog.FaceBox(0)->isChecked());
    QVERIFY(!dialog.FaceBox(2)->isChecked());
    QVERIFY(dialog.FaceBox(3)->isChecked());
    QCOMPARE(fontstore::ReadEudcLink(kFaceC), old);
    QVERIFY(!ProgressWindow());
    QVERIFY(fixture::SuspensionHeldElsewhere().Held());
    // Three rows: Alpha, Beta, then the cancelled Gamma.
    QCOMPARE(dialogs.summaryRows.size(), 3);
    QCOMPARE(dialogs.summaryRows[2],
             (QStringList{QString::fromUtf8(kFaceC), "取消", ui::LoadString(kStrCancelledHere)}));
  }

  // Alpha's link question gets no queued click, so it takes the default 取消. Beta and Gamma are
  // never reached, and nothing is written.
  void facesAfterACancelAreSummedUpAsNotReached() {
    CMainWindow dialog(TwoGroups());
    Dialogs dialogs;
    dialog.SetDialogRunner([&](QDialog& shown) { return dialogs.Run(shown); });
    dialog.SetOutputFolder(QString::fromStdString(env_->Output()));
    if (!fontstore::WriteEudcLink(kFaceA, env_->Root() + "/alpha-old.tte")) qFatal("the EUDC link cannot be written");
    QTest::mouseClick(ui::FindControl<QPushButton>(&dialog, kIdcRun), Qt::LeftButton);  // 取消
    const QList<QStringList> rows = {
        {QString::fromUtf8(kFaceA), "取消", ui::LoadString(kStrCancelledHere)},
        {QString::fromUtf8(kFaceB), "未處理", ui::LoadString(kStrNotReached)},
        {QString::fromUtf8(kFaceC), "未處理", ui::LoadString(kStrNotReached)},
    };
    QCOMPARE(dialogs.summaryRows, rows);
    QVERIFY(fs::is_empty(env_->Output()));
  }

  void aFaceThatFailsIsSummedUpWithTheReason() {
    CMainWindow dialog(TwoGroups());
    Dialogs dialogs;
    dialog.SetDialogRunner([&](QDialog& shown) { return dialogs.Run(shown); });
    dialog.SetOutputFolder(QString::fromStdString(env_->Output()));
    dialog.FaceBox(0)->setChecked(false);
    dialog.FaceBox(3)->setChecked(false);
    // Beta's font turns into another maker's after the dialog checked it.
    fixture::LibraryFontSpec foreign = gstest::LibraryFace(kFaceB, kCodes);
    // Only the vendor id differs, which the run refuses with the foreign-vendor fault text.
    foreign.vendorId = "PfEd";
    const std::string font = env_->FontsFolder() + "/Beta.ttf";
    // The font is rewritten after the dialog was built, so Beta's box is still enabled and ticked.
    QVERIFY(fixture::WriteBytes(font, fixture::BuildLibraryFont(foreign)));
    QTest::mouseClick(ui::FindControl<QPushButton>(&dialog, kIdcRun), Qt::LeftButton);
    // Only Beta was ticked, so there is one row.
    QCOMPARE(dialogs.summaryRows.size(), 1);
    QCOMPARE(dialogs.summaryRows[0],
             (QStringList{
                 QString::fromUtf8(kFaceB), "失敗",
                 ui::LoadString(kStrFaceRefused)
                     .arg(QString::fromStdString(font), QString::fromUtf8(fontstore::LibraryFontFaultText(
                                                            fontstore::LibraryFontFault::ForeignVendor)))}));
    QVERIFY(fs::is_empty(env_->Output()));
  }

  void aKeptFileInTheWayIsSaidBeforehandAndReportedAndItsBoxStaysTicked() {
    CMainWindow dialog(TwoGroups());
    Dialogs dialogs;
    dialog.SetDialogRunner([&](QDialog& shown) { return dialogs.Run(shown); });
    dialog.SetOutputFolder(QString::fromStdString(env_->Output()));
    dialog.FaceBox(0)->setChecked(false);
    dialog.FaceBox(3)->setChecked(false);
    // The linked file lies at the very path the run would write for Beta.
    const std::string kept = env_->Output() + "/Beta.tte";
    gstest::WriteFileBytes(kept, {9, 9});
    if (!fontstore::WriteEudcLink(kFaceB, kept)) qFatal("the EUDC link cannot be written");
    // Keep is chosen. The question's informative text warns beforehand that keeping leaves Beta
    // undone.
    dialogs.clicks = {QStringLiteral("保留舊檔")};
    QTest::mouseClick(ui::FindControl<QPushButton>(&dialog, kIdcRun), Qt::LeftButton);
    QCOMPARE(dialogs.questions.size(), 1);
    QCOMPARE(dialogs.questions[0].informative,
             ui::FormatString(kStrKeepLeavesFaceUndone, QString::fromUtf8(kFaceB)));
    QCOMPARE(dialogs.summaryRows.size(), 1);
    QCOMPARE(dialogs.summaryRows[0][1], QStringLiteral("略過"));
    QCOMPARE(dialogs.summaryRows[0][2],
             ui::LoadString(kStrKeptFileInTheWay).arg(QString::fromStdString(kept)));
    // Beta was not done, so its box stays ticked.
    QVERIFY(dialog.FaceBox(2)->isChecked());
    // Keeping left the old file's two bytes unchanged.
    QCOMPARE(gstest::ReadBytes(kept), (gstest::Bytes{9, 9}));
  }

  void deletingTheOldFileAtTheNewPathReplacesIt() {
    CMainWindow dialog(TwoGroups());
    Dialogs dialogs;
    dialog.SetDialogRunner([&](QDialog& shown) { return dialogs.Run(shown); });
    dialog.SetOutputFolder(QString::fromStdString(env_->Output()));
    dialog.FaceBox(0)->setChecked(false);
    dialog.FaceBox(3)->setChecked(false);
    const std::string kept = env_->Output() + "/Beta.tte";
    gstest::WriteFileBytes(kept, {9, 9});
    if (!fontstore::WriteEudcLink(kFaceB, kept)) qFatal("the EUDC link cannot be written");
    dialogs.clicks = {QStringLiteral("刪除舊檔")};
    QTest::mouseClick(ui::FindControl<QPushButton>(&dialog, kIdcRun), Qt::LeftButton);
    QCOMPARE(dialogs.summaryRows.size(), 1);
    QCOMPARE(dialogs.summaryRows[0][1], QStringLiteral("完成"));
    // The detail ends with the replaced-in-place note, and the new file is longer than the two
    // bytes written before.
    QVERIFY(dialogs.summaryRows[0][2].endsWith(ui::LoadString(kStrDoneReplacedSame)));
    QVERIFY(gstest::ReadBytes(kept).size() > 2);
    // Beta's box is unticked like any done face.
    QVERIFY(!dialog.FaceBox(2)->isChecked());
  }

  void facesThatCannotRunAreDisabledWithTheReason() {
    // A collection file (.ttc), another maker's font, and one that is not installed.
    env_->AddFont("Coll.ttc", gstest::LibraryFace("AR PL Collected", kCodes));
    fixture::LibraryFontSpec foreign = gstest::LibraryFace("AR PL Foreign Big5", kCodes);
    foreign.vendorId = "PfEd";
    const std::string foreignFont = env_->AddFont("Foreign.ttf", foreign);
    // A font the editor would refuse: its em box is too tall for it.
    fixture::LibraryFontSpec tall = gstest::LibraryFace("AR PL Damaged Big5", kCodes);
    tall.ascender = 32767;
    const std::string tallFont = env_->AddFont("Tall.ttf", tall);
    FaceTable table;
    table.groups = {
        {"第一集", {kFaceA, "AR PL Collected", "AR PL Foreign Big5", kMissing, "AR PL Damaged Big5"}}};
    // The table has one group of five faces, so FaceBox(0) to FaceBox(4) follow its order.
    CMainWindow dialog(table);
    const QString collection = QString::fromStdString(env_->FontsFolder() + "/Coll.ttc");
    struct Expected {
      bool usable;
      const char* label;
      QString reason;
    };
    // Each unusable face gets a label mark and a tooltip reason: a collection file, a foreign
    // vendor id, no font, or a font the editor refuses.
    const Expected expected[] = {
        {true, "Alpha Big5", {}},
        {false, "Collected（無法處理）", ui::LoadString(kStrFaceNotTtf).arg(collection)},
        {false, "Foreign Big5（無法處理）", ui::LoadString(kStrFaceForeign).arg("PfEd", "ARPH")},
        {false, "Missing Big5（未安裝）", ui::LoadString(kStrFaceNotInstalled)},
        {false, "Damaged Big5（字型無法使用）",
         ui::LoadString(kStrFaceRefused)
             .arg(QString::fromStdString(tallFont), QString::fromUtf8(fontstore::LibraryFontFaultText(
                                                        fontstore::LibraryFontFault::NotEditable)))},
    };
    for (int k = 0; k < 5; ++k) {
      QCheckBox* box = dialog.FaceBox(k);
      QCOMPARE(box->isEnabled(), expected[k].usable);
      QCOMPARE(box->isChecked(), expected[k].usable);
      QCOMPARE(box->text(), QString::fromUtf8(expected[k].label));
      if (!expected[k].usable)
        QVERIFY2(box->toolTip().contains(expected[k].reason), qPrintable(box->toolTip()));
    }
    // Every label, reason and all, is shown whole.
    dialog.show();
    // Sizes are final only once the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    for (int k = 0; k < 5; ++k) {
      QCheckBox* box = dialog.FaceBox(k);
      // Each box is at least as wide as its text needs, lies inside the dialog, and is not
      // clipped.
      QVERIFY2(box->width() >= box->sizeHint().width(), qPrintable(box->text()));
      const QRect shown(box->mapTo(&dialog, QPoint(0, 0)), box->size());
      QVERIFY2(dialog.rect().contains(shown), qPrintable(box->text()));
      QVERIFY(box->visibleRegion().boundingRect().width() >= box->sizeHint().width());
    }
    // Select all leaves them out; a run touches only what can run.
    dialog.OnSelectAll();
    // The collection and foreign boxes stay unticked after select all.
    QVERIFY(!dialog.FaceBox(1)->isChecked() && !dialog.FaceBox(2)->isChecked());
  }

  void aMissingOutputFolderIsMadeWhenTheUserAgrees() {
    CMainWindow dialog(TwoGroups());
    Dialogs dialogs;
    dialog.SetDialogRunner([&](QDialog& shown) { return dialogs.Run(shown); });
    const std::string folder = env_->Root() + "/not/yet";
    dialog.SetOutputFolder(QString::fromStdString(folder));
    // First the user declines to make the folder: nothing is made, no summary is shown, and the
    // boxes stay ticked.
    messages_.answers = {QMessageBox::No};
    QTest::mouseClick(ui::FindControl<QPushButton>(&dialog, kIdcRun), Qt::LeftButton);
    QCOMPARE(messages_.shown,
             QStringList{ui::FormatString(kStrCreateOutputFolder, QString::fromStdString(folder))});
    QVERIFY(!fs::exists(env_->Root() + "/not"));
    QCOMPARE(dialogs.summaries, 0);
    QVERIFY(dialog.FaceBox(0)->isChecked());

    // Then the user agrees: the folder is made with its missing parent, and the run goes on to a
    // summary.
    messages_.answers = {QMessageBox::Yes};
    QTest::mouseClick(ui::FindControl<QPushButton>(&dialog, kIdcRun), Qt::LeftButton);
    QVERIFY(fs::is_directory(folder));
    QCOMPARE(fontstore::ReadEudcLink(kFaceA), folder + "/Alph.tte");
    QVERIFY(fs::exists(folder + "/Alph.tte"));
    QCOMPARE(dialogs.summaries, 1);
  }

  void anOutputPathThatIsAFileIsRefused() {
    CMainWindow dialog(TwoGroups());
    const std::string file = env_->Root() + "/plain-file";
    gstest::WriteFileBytes(file, {1});
    dialog.SetOutputFolder(QString::fromStdString(file));
    QTest::mouseClick(ui::FindControl<QPushButton>(&dialog, kIdcRun), Qt::LeftButton);
    // A path that is a plain file gets one message and is left unchanged, and no link is written.
    QCOMPARE(messages_.shown, QStringList{ui::FormatString(kStrNotAFolder, QString::fromStdString(file))});
    QCOMPARE(gstest::ReadBytes(file), (gstest::Bytes{1}));
    QVERIFY(fontstore::ReadEudcLink(kFaceA).empty());
  }

  void noRunWhileAnotherProgramHoldsTheSuspension() {
    CMainWindow dialog(TwoGroups());
    dialog.SetOutputFolder(QString::fromStdString(env_->Output()));
    fixture::SuspensionHeldElsewhere other;
    QVERIFY(other.Held());
    QTest::mouseClick(ui::FindControl<QPushButton>(&dialog, kIdcRun), Qt::LeftButton);
    // The only message is that the suspension cannot be taken. No summary is kept, and no box is
    // unticked.
    QCOMPARE(messages_.shown, QStringList{ui::LoadString(kStrCannotSuspend)});
    QVERIFY(dialog.LastRunSummary().empty());
    QVERIFY(dialog.FaceBox(0)->isChecked());
    QVERIFY(fs::is_empty(env_->Output()));
  }

  void nothingTickedDoesNothing() {
    CMainWindow dialog(TwoGroups());
    dialog.SetOutputFolder(QString::fromStdString(env_->Output()));
    dialog.OnClearAll();
    fixture::SuspensionHeldElsewhere other;  // a run would complain about it
    QTest::mouseClick(ui::FindControl<QPushButton>(&dialog, kIdcRun), Qt::LeftButton);
    // With no box ticked, the run returns before trying the suspension, so no message appears.
    QVERIFY(messages_.shown.isEmpty());
    QVERIFY(fs::is_empty(env_->Output()));
  }

 private:
  // Optional, so init builds a fresh environment for each test and cleanup destroys it.
  std::optional<gstest::Environment> env_;
  Messages messages_;
};

QTEST_MAIN(ExtractDialogTest)
#include "ExtractDialogTest.moc"
