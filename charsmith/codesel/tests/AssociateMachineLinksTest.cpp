// The association list and the EUDC sets installed for every user of the
// machine: their links show, marked, where the user has none of their own,
// and cannot be removed or chosen from the dialog.
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <filesystem>

#include "charsmith/codesel/AssociateDialog.h"
#include "charsmith/codesel/AssociationList.h"
#include "charsmith/resources/ResourceIds.h"
#include "charsmith/resources/Strings.h"
#include "charsmith/tests/TestSupport.h"
#include "fontstore/EudcLink.h"
#include "platform/core/tests/FontFixture.h"
#include "platform/ui/ControlId.h"

using namespace charsmith;

namespace {

// This is the family name of the fixture font registered in main, so the association list has a
// row for it.
constexpr char kFace[] = "AR PL Mingti2L Big5";
// The two paths only appear in the machine set's links file and are never created on disk.
constexpr char kSetDefault[] = "/usr/share/fonts/eudc-suite/office/default.tte";
constexpr char kSetFace[] = "/usr/share/fonts/eudc-suite/office/face-1.tte";

class AssociateMachineLinksTest : public QObject {
  Q_OBJECT

 private:
  // A fresh suite prefix for each test keeps one test's user links out of the next.
  std::unique_ptr<fixture::SuitePrefix> prefix_;
  std::unique_ptr<fixture::TempFolder> share_;

  static QStringList Texts(CAssociationList* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
    return texts;
  }

 private slots:
  void init() {
    prefix_ = std::make_unique<fixture::SuitePrefix>();
    // The user's EUDC key exists but starts with no values.
    fontstore::EnsureEudcKey();
    share_ = std::make_unique<fixture::TempFolder>("machine-sets");
    // The set is placed under the temporary data folder, which becomes the only entry of
    // XDG_DATA_DIRS.
    const std::string set = share_->Path() + "/eudc-suite/sets/office";
    std::filesystem::create_directories(set);
    fixture::WriteText(set + "/version", "1.0\n");
    // Each line of the links file is a face and a file separated by a tab. The first line is for
    // the default entry.
    fixture::WriteText(set + "/links", std::string("SystemDefaultEUDCFont\t") + kSetDefault + "\n" + kFace +
                                           "\t" + kSetFace + "\n");
    setenv("XDG_DATA_DIRS", share_->Path().c_str(), 1);
  }
  void cleanup() {
    // The variable is unset before the folder is deleted, so no later lookup points into a removed
    // folder.
    unsetenv("XDG_DATA_DIRS");
    share_.reset();
    prefix_.reset();
  }

  void machineLinksShowMarkedWithoutAFileOfTheUsers() {
    CAssociateDialog dialog;
    auto* list = ui::FindControl<CAssociationList>(&dialog, kIdcAssociationList);
    const QStringList texts = Texts(list);
    // The machine's default link is shown on row 0 with the machine marker, because the user has
    // no default link of their own.
    QCOMPARE(texts.value(0), QStringLiteral("(預設外字)\\") + kSetDefault + QStringLiteral("（全系統）"));
    QVERIFY2(texts.contains(QString(kFace) + "\\" + kSetFace + QStringLiteral("（全系統）")),
             qPrintable(texts.join('\n')));
    // Flags 0 mean the row holds no file of the user's.
    QCOMPARE(list->FlagsOf(0), 0);

    // Remove does nothing to it, and OK with it selected chooses no file.
    list->setCurrentRow(0);
    ui::FindControl<QPushButton>(&dialog, kIdcAssociationRemove)->click();
    QCOMPARE(Texts(list), texts);
    // Accepting with the machine row selected chooses no file and writes nothing to the user's
    // default link.
    dialog.accept();
    QCOMPARE(dialog.ResultFilePath(), QString());
    QVERIFY(fontstore::ReadEudcLink(fontstore::kSystemDefaultEudcFont).empty());
  }

  void aUsersOwnLinkShowsInsteadOfTheMachines() {
    // A link of the user's for the same face replaces the machine's row; it is not listed beside
    // it.
    if (!fontstore::WriteEudcLink(kFace, "/home/me/ming.tte")) qFatal("the EUDC link cannot be written");
    CAssociateDialog dialog;
    const QStringList texts = Texts(ui::FindControl<CAssociationList>(&dialog, kIdcAssociationList));
    QVERIFY2(texts.contains(QString(kFace) + "\\/home/me/ming.tte"), qPrintable(texts.join('\n')));
    QVERIFY2(!texts.join('\n').contains(kSetFace), qPrintable(texts.join('\n')));
  }
};

}  // namespace

int main(int argc, char** argv) {
  // The fixture font and the prefix are set up before QApplication exists and last for the whole
  // run. Each test adds its own prefix in init.
  fixture::FontFolder fonts("charsmith-machine-links");
  fixture::FontSpec spec;
  spec.families = {{0x0409, kFace}};
  spec.codePage950 = true;
  // The font carries only two code points, which is enough for it to be listed as a Big5 face.
  spec.unicode = {{0x0041, {}}, {0x4E00, {}}};
  fonts.Add("ming.ttf", spec);
  fonts.Use();
  fixture::SuitePrefix prefix;
  QApplication app(argc, argv);
  charsmith::RegisterCharsmithStrings();
  return fixture::RunTestObjects<AssociateMachineLinksTest>(argc, argv);
}

#include "AssociateMachineLinksTest.moc"
