// The exporter's window and dialogs on the offscreen platform, with a
// library font built in code and every dialog answered through its widgets.
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <deque>
#include <functional>

#include "fontstore/tests/LibraryFontFixture.h"
#include "platform/core/tests/SuiteFixture.h"
#include "platform/ui/ControlId.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"
#include "shapeout/resources/ResourceIds.h"
#include "shapeout/shell/Application.h"
#include "shapeout/shell/Dialogs.h"
#include "shapeout/shell/MainWindow.h"
#include "shapeout/tests/TestSupport.h"
#include "suite/BuildSettings.h"

namespace shapeout {
namespace {

// A function-local static, so one list lives through the whole run; init clears it before each
// test.
QStringList& Messages() {
  static QStringList messages;
  return messages;
}

// Installed as the message hook: each message is recorded and answered with Ok, so no box blocks
// the test.
QMessageBox::StandardButton RecordMessage(const QString& text, QMessageBox::StandardButtons) {
  Messages() << text;
  return QMessageBox::Ok;
}

using Answer = std::function<int(QDialog&)>;

// Dialogs are answered in order by the queued answers; a dialog nobody
// expected is cancelled and recorded.
struct Dialogs {
  // Answers are used front first, one for each dialog in the order the window opens them.
  std::deque<Answer> answers;
  QStringList shown;
  CMainWindow& window;
  explicit Dialogs(CMainWindow& answered) : window(answered) {
    window.SetDialogRunner([this](QDialog& dialog) {
      // File dialogs are recorded as "save". Every other dialog is recorded under the object name
      // it set for itself, so the list reads like the ids the window showed.
      shown << (qobject_cast<QFileDialog*>(&dialog) ? QString("save") : dialog.objectName());
      if (answers.empty()) return int(QDialog::Rejected);
      Answer answer = std::move(answers.front());
      answers.pop_front();
      return answer(dialog);
    });
  }
  // Clearing the runner matters because the lambda captures this. A dialog opened after the
  // Dialogs object is gone then falls back to exec() instead of reaching a destroyed object.
  ~Dialogs() { window.SetDialogRunner(nullptr); }
};

int Cancel(QDialog&) { return QDialog::Rejected; }

// Stores the text already in the box through offered, types the new text and clicks the export
// button, which runs Submit. dialog.result() is Accepted only if Submit called accept(); otherwise
// it is still Rejected (0).
Answer TypeText(const QString& text, QString* offered = nullptr) {
  return [=](QDialog& dialog) {
    auto* edit = ui::FindControl<QLineEdit>(&dialog, kIdcText);
    if (!edit) return int(QDialog::Rejected);
    if (offered) *offered = edit->text();
    edit->setText(text);
    ui::FindControl<QPushButton>(&dialog, kIdcExportButton)->click();
    return dialog.result();
  };
}

// Picks a filter as the user does, from the keyboard in the list of types.
bool ChooseFilter(QFileDialog& save, int index) {
  for (auto* types : save.findChildren<QComboBox*>()) {
    if (types->count() != save.nameFilters().size() || types->itemText(0) != save.nameFilters().first())
      continue;
    QTest::keyClick(types, Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(types, Qt::Key_Down);
    return save.selectedNameFilter() == save.nameFilters().at(index);
  }
  return false;
}

// Types the file's name, after choosing the filter at filterIndex (-1 leaves
// the first).
Answer SaveAs(const QString& file, QStringList* filters = nullptr, int filterIndex = -1) {
  // The name filters are copied out before anything is selected. Accepted is returned without
  // pressing a button, and ChosenFile then reads the selected file and the selected filter from
  // the dialog.
  return [=](QDialog& dialog) {
    auto* save = qobject_cast<QFileDialog*>(&dialog);
    if (!save) return int(QDialog::Rejected);
    if (filters) *filters = save->nameFilters();
    if (filterIndex >= 0 && !ChooseFilter(*save, filterIndex)) return int(QDialog::Rejected);
    save->selectFile(file);
    return int(QDialog::Accepted);
  };
}

}  // namespace

class WindowTest : public QObject {
  Q_OBJECT

 private:
  // Created once in initTestCase for the whole run and reapplied in init before each test.
  std::unique_ptr<testing::LibraryFonts> fonts_;
  // A fresh folder for each test, so checks on its contents see only that test's files.
  std::unique_ptr<fixture::TempFolder> folder_;

  // A window with the fixture face chosen.
  std::unique_ptr<CMainWindow> WindowWithFace() {
    // The font dialog is accepted without touching the list, so the face is the one selected at
    // row 0. The Dialogs object ends with this function, and the returned window has no runner.
    auto window = std::make_unique<CMainWindow>();
    Dialogs dialogs(*window);
    dialogs.answers.push_back([](QDialog&) { return int(QDialog::Accepted); });
    window->Execute(kCmdChooseFont);
    return window;
  }

 private slots:
  void initTestCase() {
    // Resources are registered once per process, as InitialiseResources requires.
    InitialiseResources();
    ui::SetMessageHook(&RecordMessage);
    fonts_ = std::make_unique<testing::LibraryFonts>();
    // Faces the dialog must leave out: Big5 but not of the library, and of
    // the library's name but without Big5.
    fixture::OutlineFontSpec otherBig5 = testing::FixtureLibraryFont();
    otherBig5.family = "Fixture Other Big5";
    fixture::OutlineFontSpec libraryLatin;
    libraryLatin.family = testing::FixtureFaceName() + " Latin";
    libraryLatin.glyphs = {{0x0041, 0, {{{0, 0}, {0, 500}, {300, 0}}}, 400}};
    QVERIFY(fonts_->Add("other.ttf", fixture::BuildOutlineFont(otherBig5)));
    QVERIFY(fonts_->Add("latin.ttf", fixture::BuildOutlineFont(libraryLatin)));
  }

  void init() {
    // Reapplies the library fonts before each test, since a test may have shown fontconfig fonts
    // of its own.
    fonts_->Use();  // a test may have shown fontconfig fonts of its own
    Messages().clear();
    folder_ = std::make_unique<fixture::TempFolder>("shapeout-window");
  }

  void fontDialogOpensFirstAndCancellingLeavesExportGreyed() {
    // StartWindow posts the font command, and the dialog opens later, so the answer can be queued
    // after StartWindow returns and QTRY_COMPARE waits for it.
    std::unique_ptr<CMainWindow> window = StartWindow();
    Dialogs dialogs(*window);  // the font dialog comes once the window is exposed
    dialogs.answers.push_back(Cancel);
    QCOMPARE(window->windowTitle(), QString("Solenne輸出器"));
    QTRY_COMPARE(dialogs.shown, QStringList{QString::number(kIddFont)});
    // After the cancel, face_ is still empty, so Export is disabled while Choose Font stays
    // enabled.
    QVERIFY(!window->IsEnabled(kCmdExport));
    QVERIFY(window->IsEnabled(kCmdChooseFont));
  }

  void fontDialogOffersOnlyLibraryFacesAtSize36() {
    auto window = std::make_unique<CMainWindow>();
    QStringList offered;
    QString size;
    bool sizeHidden = false;
    Dialogs dialogs(*window);
    // The answer reads the list and the size box through their control ids while the dialog is
    // open, then accepts it.
    dialogs.answers.push_back([&](QDialog& dialog) {
      auto* list = ui::FindControl<QListWidget>(&dialog, kIdcFontFace);
      for (int i = 0; list && i < list->count(); ++i) offered << list->item(i)->text();
      auto* sizeBox = ui::FindControl<QLineEdit>(&dialog, kIdcFontSize);
      size = sizeBox->text();
      sizeHidden = sizeBox->isHidden();
      return int(QDialog::Accepted);
    });
    window->Execute(kCmdChooseFont);
    QCOMPARE(offered, QStringList{QString::fromStdString(testing::FixtureFaceName())});
    QCOMPARE(size, QString("36"));
    QVERIFY(sizeHidden);
    QCOMPARE(window->ChosenFace(), QString::fromStdString(testing::FixtureFaceName()));
    QVERIFY(window->IsEnabled(kCmdExport));
  }

  void extensionOrChosenFilterPicksTheFormatAndTheStatusBarNamesTheFile() {
    auto window = WindowWithFace();
    const QByteArray eps = "%!PS-Adobe-3.0 EPSF-3.0\r\n%%Creator:Norvane";
    const QByteArray dxf = "  0\r\nSECTION\r\n";
    const QByteArray cgm("\x00\x2B", 2);
    const QByteArray svg = "<?xml";
    // The order mirrors the filters in kStrSaveFilter. If that string lists them differently,
    // these indices pick the wrong filters.
    enum { kEps, kDxf, kAi, kCgm, kSvg };  // the filters in their order
    struct Case {
      QString typed;
      int filter;  // -1: the first, as the dialog opens
      QString written;
      QByteArray begins;
    };
    const Case cases[] = {
        // A name with an extension keeps it, whatever the filter.
        {"text.dxf", -1, "text.dxf", dxf},
        {"text.AI", -1, "text.AI", eps},
        {"text.cgm", -1, "text.cgm", cgm},
        {"text.svg", -1, "text.svg", svg},
        {"keep.eps", kSvg, "keep.eps", eps},
        // A name without one takes the chosen filter's.
        {"plain", -1, "plain.eps", eps},
        {"drawing", kSvg, "drawing.svg", svg},
        {"drawing", kAi, "drawing.ai", eps},
        {"drawing", kDxf, "drawing.dxf", dxf},
        {"drawing", kCgm, "drawing.cgm", cgm},
        {"drawing", kEps, "drawing.eps", eps},
    };
    // Each case types a text, saves under the typed name with the chosen filter, then checks the
    // start of the written file. It also checks that no message appeared and that the status bar
    // names the file.
    for (const Case& c : cases) {
      Dialogs dialogs(*window);
      QStringList filters;
      dialogs.answers = {TypeText("中文"),
                         SaveAs(folder_->File(c.typed.toStdString()).c_str(), &filters, c.filter)};
      window->Execute(kCmdExport);
      QCOMPARE(dialogs.shown, (QStringList{kIddTextEdit, "save"}));
      QCOMPARE(filters.size(), 5);
      QVERIFY(filters.last().startsWith(QStringLiteral("SVG 向量圖")));
      const std::string written = folder_->File(c.written.toStdString());
      const std::string bytes = fixture::ReadText(written);
      QVERIFY2(QByteArray::fromStdString(bytes).startsWith(c.begins), qPrintable(c.written));
      QVERIFY(Messages().isEmpty());
      QCOMPARE(window->statusBar()->currentMessage(),
               ui::FormatString(kStrWritten, QString::fromStdString(written)));
    }
    // One file per case means no name was written twice or under a second name.
    QCOMPARE(folder_->Names().size(), std::size(cases));  // no other file
  }

  void textIsRememberedAndAnEmptyTextEndsTheExport() {
    auto window = WindowWithFace();
    {
      Dialogs dialogs(*window);
      // The save dialog is cancelled, yet text_ already holds the text typed here.
      dialogs.answers = {TypeText("中文"), Cancel};
      window->Execute(kCmdExport);
    }
    QString offered;
    {
      Dialogs dialogs(*window);
      // Empty text: the remembered text is captured through offered, and the export ends before
      // the save dialog.
      dialogs.answers = {TypeText("", &offered)};
      window->Execute(kCmdExport);
      QCOMPARE(dialogs.shown, QStringList{kIddTextEdit});  // no save dialog
    }
    QCOMPARE(offered, QString("中文"));
    QCOMPARE(window->StoredText(), QString("中文"));
  }

  void failuresAreToldAndLeaveNoFile() {
    auto window = WindowWithFace();
    struct Case {
      QString text;
      std::string file;
      int message;
    };
    // Each case fails for a different reason: no outline, a missing folder, and an unknown
    // extension.
    const Case cases[] = {
        {"   ", "spaces.eps", kStrNoOutline},
        {"中", "no/such/folder/x.eps", kStrCannotWrite},
        {"中", "drawing.txt", kStrUnknownFormat},
    };
    for (const Case& c : cases) {
      Messages().clear();
      Dialogs dialogs(*window);
      dialogs.answers = {TypeText(c.text), SaveAs(folder_->File(c.file).c_str())};
      window->Execute(kCmdExport);
      QCOMPARE(Messages().size(), 1);
      // Only the part before the first '%' is compared, so the arguments inserted into the message
      // do not matter.
      const QString expected = ui::LoadString(c.message).section('%', 0, 0);
      QVERIFY2(Messages().first().startsWith(expected), qPrintable(Messages().first()));
      QCOMPARE(window->statusBar()->currentMessage(), Messages().first());  // the reason stays in sight
    }
    // No failure left a file behind.
    QCOMPARE(folder_->Names(), std::vector<std::string>{});
  }

  // A target that is no regular file is refused in the window's own words,
  // never with the system's "Invalid argument", and stays what it was. The
  // device is a null device of the test's own where it may be made (as
  // root), else a link to /dev/null, which a faulty run cannot change.
  void aTargetThatIsNoRegularFileIsNamedInTheWindowsWords() {
    auto window = WindowWithFace();
    const std::string fifo = folder_->File("pipe.svg");
    QCOMPARE(mkfifo(fifo.c_str(), 0644), 0);
    const std::string device = folder_->File("null.dxf");
    // mknod succeeds only with enough privilege. Otherwise the case uses a link, and the expected
    // file type follows that choice.
    const bool ownDevice = mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    if (!ownDevice) QCOMPARE(symlink("/dev/null", device.c_str()), 0);
    struct Case {
      std::string file;
      QString says;
      mode_t type;
    };
    const Case cases[] = {
        {fifo, "是具名管道（FIFO），不是一般檔案", S_IFIFO},
        {device, "是字元裝置，不是一般檔案", mode_t(ownDevice ? S_IFCHR : S_IFLNK)},
        {folder_->File("none/x.eps"),
         "無法寫入檔案 " + QString::fromStdString(folder_->File("none/x.eps")) + "：資料夾不存在", 0},
    };
    for (const Case& c : cases) {
      Messages().clear();
      Dialogs dialogs(*window);
      dialogs.answers = {TypeText("中"), SaveAs(QString::fromStdString(c.file))};
      window->Execute(kCmdExport);
      QCOMPARE(Messages().size(), 1);
      QVERIFY2(Messages().first().contains(c.says), qPrintable(Messages().first()));
      QVERIFY2(!Messages().first().contains("Invalid argument"), qPrintable(Messages().first()));
      QCOMPARE(window->statusBar()->currentMessage(), Messages().first());
      struct stat st {};
      // A type of 0 marks the path that does not exist, so there is nothing to lstat.
      if (c.type != 0) {
        QCOMPARE(lstat(c.file.c_str(), &st), 0);
        QCOMPARE(st.st_mode & S_IFMT, c.type);
      }
    }
    // Only the two nodes made above remain, and no file was written at either target.
    QCOMPARE(folder_->Names(), (std::vector<std::string>{"null.dxf", "pipe.svg"}));
  }

  // A character whose glyph is damaged in the font is left out of the
  // drawing, and the window says which, in the message and the status bar.
  void charactersWithDamagedGlyphsAreNamed() {
    // This face lives only for this test, through a LibraryFonts object of its own. Its glyphs are
    // keyed by Big5 codes, and one of them is damaged.
    testing::LibraryFonts fonts;
    fixture::LibraryFontSpec spec;
    spec.families = {{0x0409, std::string(suite::libraryFacePrefix) + " Damaged Big5"}};
    std::vector<std::uint8_t> damaged = fixture::SimpleGlyph({5, 5});
    damaged[16] |= 0x80;  // a reserved flag bit
    spec.glyphs = {
        {0xA440, fixture::SimpleGlyph({4})}, {0xA4E5, damaged}, {0xA4A4, fixture::SimpleGlyph({5})}};
    QVERIFY(fonts.Add("damaged.ttf", fixture::BuildLibraryFont(spec)));
    auto window = WindowWithFace();
    // WindowWithFace picks row 0, and this check confirms that row 0 is the damaged face.
    QCOMPARE(window->ChosenFace(), QString::fromStdString(spec.families[0].second));
    Dialogs dialogs(*window);
    const std::string file = folder_->File("drawing.svg");
    dialogs.answers = {TypeText("一文中"), SaveAs(QString::fromStdString(file))};
    window->Execute(kCmdExport);
    QCOMPARE(Messages().size(), 1);
    // The message expects exactly one character left out and names it with its code. The checks
    // after it confirm the other characters are not listed and the file was still written.
    QVERIFY2(Messages().first().contains("1 個字的字形在字型中已損壞"), qPrintable(Messages().first()));
    QVERIFY2(Messages().first().contains("文（U+6587）"), qPrintable(Messages().first()));
    QVERIFY(!Messages().first().contains("一"));
    QCOMPARE(window->statusBar()->currentMessage(), Messages().first());
    QVERIFY(!fixture::ReadText(file).empty());
  }

  void textWithoutBig5IsRefusedInTheDialog() {
    auto window = WindowWithFace();
    Dialogs dialogs(*window);
    int result = -1;
    // TypeText runs inside the answer, so the result is read while the dialog is still open.
    // Submit refused the text, so the result stays Rejected, and returning Rejected ends the
    // export after the text dialog alone.
    dialogs.answers = {[&](QDialog& dialog) {
      TypeText("中😀")(dialog);
      result = dialog.result();
      return int(QDialog::Rejected);
    }};
    window->Execute(kCmdExport);
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(Messages().size(), 1);
    QVERIFY(Messages().first().contains("😀"));
    QCOMPARE(dialogs.shown, QStringList{kIddTextEdit});
  }

  void aboutBoxShowsVersion() {
    auto window = std::make_unique<CMainWindow>();
    QString text;
    Dialogs dialogs(*window);
    dialogs.answers.push_back([&](QDialog& dialog) {
      // All label texts are joined, so the version and maker can be searched for in one string.
      for (auto* label : dialog.findChildren<QLabel*>()) text += label->text();
      return int(QDialog::Accepted);
    });
    window->Execute(kCmdAbout);
    QCOMPARE(dialogs.shown, QStringList{kIddAboutBox});
    QVERIFY(text.contains("版本 1.01"));
    QVERIFY(text.contains("Norvane"));
  }
};

}  // namespace shapeout

// QtTest runs the private slots in order of declaration, with initTestCase first and init before
// each test.
QTEST_MAIN(shapeout::WindowTest)
#include "WindowTest.moc"
