// The extractor dialog on the offscreen platform: boxes from the face table,
// select all / clear all, the folder chooser, a run with its question and
// its progress window.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <functional>
#include <optional>

#include "fontstore/EudcLink.h"
#include "glyphsplit/resources/Resources.h"
#include "glyphsplit/tests/ExtractionFixture.h"
#include "glyphsplit/ui/ChooseDirDialog.h"
#include "glyphsplit/ui/ExtractDialog.h"
#include "glyphsplit/ui/ProgressWnd.h"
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
constexpr char kMissing[] = "AR PL Missing Big5";
const std::vector<std::uint16_t> kCodes = {0xFA40, 0x8E40, 0x8140, 0xC6A1};

// Message boxes are answered here instead of shown.
struct Messages {
  QStringList shown;
  QList<QMessageBox::StandardButton> answers;  // used in order; then OK / Cancel
  std::function<void()> whileShown;
};
Messages* gMessages = nullptr;

QMessageBox::StandardButton Answer(const QString& text, QMessageBox::StandardButtons buttons) {
  gMessages->shown << text;
  if (gMessages->whileShown) gMessages->whileShown();
  if (!gMessages->answers.isEmpty()) return gMessages->answers.takeFirst();
  return buttons.testFlag(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::Cancel;
}

FaceTable TwoGroups() {
  FaceTable table;
  table.groups = {{"第一集", {kFaceA, kMissing, kFaceB}}, {"第二集", {kFaceC}}};
  return table;
}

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
  void initTestCase() { RegisterGlyphsplitResources(); }

  void init() {
    env_.emplace();
    for (const char* face : {kFaceA, kFaceB, kFaceC}) {
      env_->AddFont(std::string(face).substr(6, 4) + ".ttf", gstest::LibraryFace(face, kCodes));
    }
    messages_ = Messages{};
    gMessages = &messages_;
    ui::SetMessageHook(&Answer);
  }

  void cleanup() {
    ui::SetMessageHook(nullptr);
    gMessages = nullptr;
    env_.reset();
  }

  void boxesFollowTheFaceTableAndWhatIsInstalled() {
    CExtractDialog dialog(TwoGroups());
    QCOMPARE(dialog.objectName(), ui::ControlName(kDlgExtractor));
    QCOMPARE(dialog.windowTitle(), QString::fromUtf8(kCaption));
    QVERIFY(!dialog.windowIcon().isNull());
    const QList<QGroupBox*> groups = dialog.findChildren<QGroupBox*>();
    QCOMPARE(groups.size(), 2);
    QCOMPARE(groups[0]->title(), QStringLiteral("第一集"));
    QCOMPARE(groups[1]->title(), QStringLiteral("第二集"));

    const bool installed[] = {true, false, true, true};
    const char* labels[] = {"Alpha Big5", "Missing Big5", "Beta Big5", "Gamma Big5"};
    for (int k = 0; k < 4; ++k) {
      auto* box = ui::FindControl<QCheckBox>(&dialog, kIdcFirstFace + k);
      QVERIFY(box);
      QCOMPARE(box, dialog.FaceBox(k));
      QCOMPARE(box->text(), QString::fromUtf8(labels[k]));
      QCOMPARE(box->isEnabled(), installed[k]);
      QCOMPARE(box->isChecked(), installed[k]);
    }
    QCOMPARE(groups[1]->findChildren<QCheckBox*>().size(), 1);
    QCOMPARE(ui::FindControl<QLabel>(&dialog, kIdcOutputFolder)->text(),
             QString::fromStdString(core::WindowsDirectory()));
  }

  void selectAllAndClearAllTouchOnlyUsableBoxes() {
    CExtractDialog dialog(TwoGroups());
    QTest::mouseClick(ui::FindControl<QPushButton>(&dialog, kIdcClearAll), Qt::LeftButton);
    for (int k = 0; k < 4; ++k) QVERIFY(!dialog.FaceBox(k)->isChecked());
    QTest::mouseClick(ui::FindControl<QPushButton>(&dialog, kIdcSelectAll), Qt::LeftButton);
    QVERIFY(dialog.FaceBox(0)->isChecked());
    QVERIFY(!dialog.FaceBox(1)->isChecked());
    QVERIFY(dialog.FaceBox(2)->isChecked());
    QVERIFY(dialog.FaceBox(3)->isChecked());
  }

  void theChooserShowsFoldersOnlyAndItsFolderIsShownAsChosen() {
    CExtractDialog dialog(TwoGroups());
    const QString chosen = QString::fromStdString(env_->Output());
    bool foldersOnly = false;
    dialog.SetDialogRunner([&](QDialog& shown) {
      auto& chooser = static_cast<CChooseDirDialog&>(shown);
      foldersOnly = chooser.fileMode() == QFileDialog::Directory &&
                    chooser.testOption(QFileDialog::ShowDirsOnly) &&
                    chooser.objectName() == ui::ControlName(kDlgChooseDir);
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
    CExtractDialog dialog(TwoGroups());
    dialog.SetOutputFolder(QString::fromStdString(env_->Output()));
    dialog.FaceBox(3)->setChecked(false);  // Gamma stays out
    const std::string old = env_->Root() + "/beta-old.tte";
    gstest::WriteFileBytes(old, {1, 2, 3});
    fontstore::WriteEudcLink(kFaceB, old);

    struct Seen {
      bool window = false;
      QString text;
      int faceBar = -1, faceMax = -1, runBar = -1, runMax = -1;
    } seen;
    messages_.answers = {QMessageBox::No};
    messages_.whileShown = [&] {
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
    QTest::mouseClick(ui::FindControl<QPushButton>(&dialog, kIdcRun), Qt::LeftButton);

    QCOMPARE(messages_.shown.size(), 1);
    QCOMPARE(messages_.shown[0],
             ui::LoadString(kStrExistingLink).arg(QString::fromUtf8(kFaceB), QString::fromStdString(old)));
    QVERIFY(seen.window);
    QCOMPARE(seen.text, QStringLiteral("分離AR PL Alpha Big5外字進度"));
    QCOMPARE(seen.faceBar, 40);
    QCOMPARE(seen.faceMax, 40);
    QCOMPARE(seen.runBar, 1);
    QCOMPARE(seen.runMax, 2);
    QVERIFY(!ProgressWindow());
    QVERIFY(dialog.LastRunProblems().isEmpty());

    QCOMPARE(fontstore::ReadEudcLink(kFaceA), env_->Output() + "/Alph.tte");
    QCOMPARE(fontstore::ReadEudcLink(kFaceB), env_->Output() + "/Beta.tte");
    QVERIFY(!fs::exists(old));
    QVERIFY(fontstore::ReadEudcLink(kFaceC).empty());
    QVERIFY(!dialog.FaceBox(0)->isChecked());
    QVERIFY(!dialog.FaceBox(2)->isChecked());
    QVERIFY(fixture::SuspensionHeldElsewhere().Held());
  }

  void cancelAtTheThirdFaceLeavesItAndTheRestTicked() {
    CExtractDialog dialog(TwoGroups());
    dialog.SetOutputFolder(QString::fromStdString(env_->Output()));
    const std::string old = env_->Root() + "/gamma-old.tte";
    gstest::WriteFileBytes(old, {4});
    fontstore::WriteEudcLink(kFaceC, old);
    messages_.answers = {QMessageBox::Cancel};
    QTest::mouseClick(ui::FindControl<QPushButton>(&dialog, kIdcRun), Qt::LeftButton);
    QVERIFY(!dialog.FaceBox(0)->isChecked());
    QVERIFY(!dialog.FaceBox(2)->isChecked());
    QVERIFY(dialog.FaceBox(3)->isChecked());
    QCOMPARE(fontstore::ReadEudcLink(kFaceC), old);
    QVERIFY(!ProgressWindow());
    QVERIFY(fixture::SuspensionHeldElsewhere().Held());
  }

  void aKeptFileInTheWayIsReportedAndItsBoxStaysTicked() {
    CExtractDialog dialog(TwoGroups());
    dialog.SetOutputFolder(QString::fromStdString(env_->Output()));
    dialog.FaceBox(0)->setChecked(false);
    dialog.FaceBox(3)->setChecked(false);
    const std::string kept = env_->Output() + "/Beta.tte";
    gstest::WriteFileBytes(kept, {9, 9});
    fontstore::WriteEudcLink(kFaceB, kept);
    messages_.answers = {QMessageBox::Yes};
    QTest::mouseClick(ui::FindControl<QPushButton>(&dialog, kIdcRun), Qt::LeftButton);
    QCOMPARE(messages_.shown.size(), 2);
    QVERIFY(messages_.shown[1].contains(QString::fromStdString(kept)));
    QCOMPARE(dialog.LastRunProblems().size(), 1);
    QVERIFY(dialog.FaceBox(2)->isChecked());
    QCOMPARE(gstest::ReadBytes(kept), (gstest::Bytes{9, 9}));
  }

  void noRunWhileAnotherProgramHoldsTheSuspension() {
    CExtractDialog dialog(TwoGroups());
    dialog.SetOutputFolder(QString::fromStdString(env_->Output()));
    fixture::SuspensionHeldElsewhere other;
    QVERIFY(other.Held());
    QTest::mouseClick(ui::FindControl<QPushButton>(&dialog, kIdcRun), Qt::LeftButton);
    QCOMPARE(messages_.shown, QStringList{ui::LoadString(kStrCannotSuspend)});
    QVERIFY(dialog.FaceBox(0)->isChecked());
    QVERIFY(fs::is_empty(env_->Output()));
  }

  void nothingTickedDoesNothing() {
    CExtractDialog dialog(TwoGroups());
    dialog.SetOutputFolder(QString::fromStdString(env_->Output()));
    dialog.OnClearAll();
    fixture::SuspensionHeldElsewhere other;  // a run would complain about it
    QTest::mouseClick(ui::FindControl<QPushButton>(&dialog, kIdcRun), Qt::LeftButton);
    QVERIFY(messages_.shown.isEmpty());
    QVERIFY(fs::is_empty(env_->Output()));
  }

 private:
  std::optional<gstest::Environment> env_;
  Messages messages_;
};

QTEST_MAIN(ExtractDialogTest)
#include "ExtractDialogTest.moc"
