#include <sys/stat.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>

#include "monocode/TextInput.h"
#include "monocode/shell/Application.h"
#include "monocode/shell/Dialogs.h"
#include "monocode/shell/MainWindow.h"
#include "monocode/shell/ResourceIds.h"
#include "monocode/tests/MonocodeFixture.h"
#include "platform/core/FontCache.h"
#include "platform/core/tests/FontFixture.h"
#include "platform/ui/ControlId.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"

namespace monocode {
namespace {

// Answers the modal dialogs a command opens, one step per dialog (rejecting
// any beyond the script), and records which dialogs came, in order.
class DialogScript : public QObject {
 public:
  using Step = std::function<void(QDialog*)>;
  explicit DialogScript(std::vector<Step> steps) : steps_(std::move(steps)) {
    connect(&timer_, &QTimer::timeout, this, &DialogScript::Poll);
    timer_.start(20);
  }
  QStringList seen;

 private:
  void Poll() {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    if (dialog == answered_) {
      // A step that did not close its dialog fails the test instead of hanging it.
      if (++polls_ == 250) {
        seen << QStringLiteral("still open: ") + QString::fromUtf8(dialog->metaObject()->className());
        dialog->reject();
      }
      return;
    }
    answered_ = dialog;
    polls_ = 0;
    seen << QString::fromUtf8(dialog->metaObject()->className());
    if (next_ < steps_.size())
      steps_[next_++](dialog);
    else
      dialog->reject();
  }

  std::vector<Step> steps_;
  std::size_t next_ = 0;
  int polls_ = 0;
  QPointer<QDialog> answered_;
  QTimer timer_;
};

DialogScript::Step TypeText(const QString& text, bool writeDocument) {
  return [=](QDialog* dialog) {
    ui::FindControl<QPlainTextEdit>(dialog, kIdcText)->setPlainText(text);
    ui::FindControl<QCheckBox>(dialog, kIdcWriteDocument)->setChecked(writeDocument);
    dialog->accept();
  };
}
DialogScript::Step GiveNames(const QString& face, const QString& file) {
  return [=](QDialog* dialog) {
    ui::FindControl<QLineEdit>(dialog, kIdcFaceName)->setText(face);
    ui::FindControl<QLineEdit>(dialog, kIdcFileName)->setText(file);
    dialog->accept();
  };
}
DialogScript::Step Cancel() {
  return [](QDialog* dialog) { dialog->reject(); };
}

QAction* TranscodeAction(CMainWindow& window) {
  for (QAction* action : window.menuBar()->actions())
    if (ui::CommandActions::CommandOf(action) == kCmdTranscode) return action;
  return nullptr;
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

const QStringList kTextThenNames{"monocode::CTextDialog", "monocode::CNameDialog"};

}  // namespace

class WindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // Qt's file dialog opens where the last one was left, a setting kept in
    // the user's config: the tests keep theirs to themselves.
    QVERIFY(config_.isValid());
    qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
    InitialiseResources();
    ui::SetMessageHook([](const QString& text, QMessageBox::StandardButtons) {
      messages().append(text);
      return QMessageBox::Ok;
    });
  }
  void init() { messages().clear(); }

  void windowHasTitleAndMenu() {
    CMainWindow window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Solenne轉碼器"));
    QStringList items;
    for (QAction* action : window.menuBar()->actions()) items << action->text();
    QCOMPARE(items, (QStringList{"選擇字型(&F)...", "轉碼(&N)...", "結束(&X)", "關於(&A)..."}));
  }

  void textDialogKeepsEveryOption() {
    TranscodeOptions options;
    options.writeDocument = true;
    options.distinctRepeats = true;
    options.spaceDivisor = 16;
    options.rotate90 = true;
    CTextDialog dialog(options, QStringLiteral("一二"));
    QCOMPARE(ui::FindControl<QPlainTextEdit>(&dialog, kIdcText)->toPlainText(), QStringLiteral("一二"));
    QVERIFY(ui::FindControl<QRadioButton>(&dialog, kIdcSpaceHalf + 3)->isChecked());
    QVERIFY(ui::FindControl<QRadioButton>(&dialog, kIdcRotate90)->isChecked());
    QVERIFY(!ui::FindControl<QCheckBox>(&dialog, kIdcSpaceAfter)->isChecked());
    ui::FindControl<QCheckBox>(&dialog, kIdcSpaceAfter)->setChecked(true);
    ui::FindControl<QRadioButton>(&dialog, kIdcSpaceSixtyFourth)->setChecked(true);
    ui::FindControl<QRadioButton>(&dialog, kIdcRotate0)->setChecked(true);
    const TranscodeOptions back = dialog.Options();
    QVERIFY(back.writeDocument && back.spaceAfterChinese && back.distinctRepeats && !back.rotate90);
    QCOMPARE(back.spaceDivisor, 64);
  }

  void textFileIsAppendedInEitherEncoding() {
    monotest::Environment env;
    const QString big5 = QString::fromStdString(env.Scratch("big5.txt"));
    QVERIFY(fixture::WriteText(big5.toStdString(), "\xA4\x40\t!"));
    CTextDialog dialog({}, QStringLiteral("x"));
    QVERIFY(dialog.AppendFile(big5));
    QCOMPARE(dialog.Text(), QStringLiteral("x一        !"));
    QVERIFY(!dialog.AppendFile(QString::fromStdString(env.Scratch("missing.txt"))));
  }

  // A file longer than any text is read only as far as the limit: its
  // first 32767 characters, in the encoding the whole file has, and the
  // Chinese message; a device that never ends is no different.
  void overLongTextFileGivesItsFirstPartAndTheMessage() {
    monotest::Environment env;
    const std::string utf8 = env.Scratch("long.txt");
    std::string text;
    for (int i = 0; i < 50000; ++i) text += "一";  // 150000 bytes, past the byte limit mid-character
    QVERIFY(fixture::WriteText(utf8, text));
    const std::pair<std::string, QChar> cases[] = {{utf8, QChar(0x4E00)}, {"/dev/zero", QChar(0)}};
    for (const auto& [path, character] : cases) {
      messages().clear();
      CTextDialog dialog({}, QString());
      QVERIFY(dialog.AppendFile(QString::fromStdString(path)));
      QCOMPARE(messages().size(), 1);
      QVERIFY2(messages().first().contains(QStringLiteral("只讀入前面的部分")),
               qPrintable(messages().first()));
      const QString loaded = dialog.Text();
      QCOMPARE(loaded.size(), qsizetype(kMaxTextCharacters));
      QCOMPARE(loaded.count(character), qsizetype(kMaxTextCharacters));
    }
    QVERIFY(!Exists(env.FontsFolder()) || std::filesystem::is_empty(env.FontsFolder()));
  }

  void nameDialogStaysOpenUntilBothNamesAreGiven() {
    CNameDialog dialog(QString(), QStringLiteral("FILE"));
    dialog.show();
    dialog.accept();
    QVERIFY(dialog.isVisible());
    ui::FindControl<QLineEdit>(&dialog, kIdcFaceName)->setText(QStringLiteral("NAME"));
    dialog.accept();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
  }

  void fontDialogListsOnlyLibraryFaces() {
    monotest::Environment env;
    fixture::FontFolder folder("monocode-faces");
    QVERIFY(folder.Add("lib.ttf", fixture::BigFiveFace("AR PL Test Big5")));
    QVERIFY(folder.Add("other.ttf", fixture::BigFiveFace("Other Big5")));
    QVERIFY(folder.Use());
    QCOMPARE(LibraryFaces(), QStringList{"AR PL Test Big5"});
    CFontDialog dialog(LibraryFaces(), QStringLiteral("AR PL Absent"));
    QCOMPARE(dialog.SelectedFace(), QStringLiteral("AR PL Test Big5"));
  }

  void runPutsTheConvertedTextOnTheClipboard() {
    monotest::Environment env;
    env.InstallLibraryFont(monotest::kLibraryFace, monotest::LibraryFontWith(monotest::CommonCodes(4)));
    CMainWindow window;
    window.State().sourceFace = monotest::kLibraryFace;
    window.State().text = QStringLiteral("一 a\n丁一");
    window.State().faceName = QStringLiteral("NAME");
    window.State().fileName = QStringLiteral("FILE");
    const QString doc = QString::fromStdString(env.Scratch("out.wri"));
    const TranscodeResult result = window.Transcode(doc);
    QCOMPARE(int(result.error), int(RunError::None));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("! a\n\"!"));
    QCOMPARE(result.fonts.size(), std::size_t{1});
    QVERIFY(result.documentWritten);
    // The result says where the text went and how long it stays there.
    QCOMPARE(messages().size(), 1);
    QVERIFY(messages().first().contains(doc));
    QVERIFY(messages().first().contains(QStringLiteral("剪貼簿上")));
    QVERIFY(messages().first().contains(QStringLiteral("執行時保留")));
    messages().clear();

    QTRY_VERIFY_WITH_TIMEOUT(!window.IsRebuildingFontCache(), 30000);
    window.State().text = QStringLiteral("一😀");
    window.Transcode(QString());
    QCOMPARE(messages().size(), 1);
    QVERIFY(messages().first().contains(QStringLiteral("😀")));
  }

  // The result names the characters drawn empty, in one message: a glyph
  // too damaged to copy, and one the face lacks.
  void resultNamesTheCharactersDrawnEmpty() {
    monotest::Environment env;
    const std::vector<std::uint16_t> codes = monotest::CommonCodes(4);  // 一 乙 丁 七
    fixture::LibraryFontSpec spec = monotest::LibraryFontWith({codes[0], codes[1]});
    spec.glyphs.push_back({codes[2], fixture::CompositeGlyph(1)});
    env.InstallLibraryFont(monotest::kLibraryFace, spec);
    CMainWindow window;
    window.State().sourceFace = monotest::kLibraryFace;
    window.State().text = QStringLiteral("一丁七乙丁");
    window.State().faceName = QStringLiteral("NAME");
    window.State().fileName = QStringLiteral("FILE");
    const TranscodeResult result = window.Transcode(QString());
    QCOMPARE(int(result.error), int(RunError::None));
    QCOMPARE(messages().size(), 1);
    const QString said = messages().first();
    QVERIFY2(said.contains(ui::LoadString(kStrRefusedGlyphs).arg(1).arg(QStringLiteral("丁"))),
             qPrintable(said));
    QVERIFY2(said.contains(ui::LoadString(kStrMissingGlyphs).arg(1).arg(QStringLiteral("七"))),
             qPrintable(said));
    QTRY_VERIFY_WITH_TIMEOUT(!window.IsRebuildingFontCache(), 30000);
  }

  // Nothing is asked for a face the run cannot use, and the reason is Chinese.
  void faceIsCheckedBeforeAnythingIsAsked() {
    monotest::Environment env;
    fixture::LibraryFontSpec otherMaker = monotest::LibraryFontWith(monotest::CommonCodes(2));
    otherMaker.fontRevision = 0x00010000;
    env.InstallLibraryFont("AR PL Other Maker", otherMaker);
    // A font every font-library tool refuses: the editor could not edit its em.
    fixture::LibraryFontSpec damaged = monotest::LibraryFontWith(monotest::CommonCodes(2));
    damaged.unitsPerEm = 0;
    env.InstallLibraryFont("AR PL Damaged", damaged);
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("AR PL Other Maker"), QStringLiteral("不是字型庫的字型")},
        {QStringLiteral("AR PL Absent"), QStringLiteral("找不到字型")},
        {QStringLiteral("AR PL Damaged"),
         QString::fromUtf8(fontstore::LibraryFontFaultText(fontstore::LibraryFontFault::NotEditable))},
    };
    for (const auto& [face, says] : cases) {
      messages().clear();
      CMainWindow window;
      window.State().sourceFace = face;
      DialogScript script({});
      window.Execute(kCmdTranscode);
      QCOMPARE(script.seen, QStringList());
      QCOMPARE(messages().size(), 1);
      QVERIFY2(messages().first().contains(says) && messages().first().contains(face),
               qPrintable(messages().first()));
    }
  }

  // Characters without a Big5 code send the user back to the text, before
  // the names are asked; the text is kept to be mended.
  void unconvertibleTextIsReportedBeforeTheNames() {
    monotest::Environment env;
    env.InstallLibraryFont(monotest::kLibraryFace, monotest::LibraryFontWith(monotest::CommonCodes(4)));
    CMainWindow window;
    window.State().sourceFace = monotest::kLibraryFace;
    DialogScript script({TypeText(QStringLiteral("一😀"), false), Cancel()});
    window.Execute(kCmdTranscode);
    QCOMPARE(script.seen, (QStringList{"monocode::CTextDialog", "monocode::CTextDialog"}));
    QCOMPARE(messages().size(), 1);
    QVERIFY(messages().first().contains(QStringLiteral("😀")));
    QCOMPARE(window.State().text, QStringLiteral("一😀"));
  }

  // A document path that cannot be written is refused at the save dialog,
  // before any font is made; another path then runs.
  void documentPathIsCheckedBeforeAnyFontIsMade() {
    monotest::Environment env;
    env.InstallLibraryFont(monotest::kLibraryFace, monotest::LibraryFontWith(monotest::CommonCodes(4)));
    CMainWindow window;
    window.State().sourceFace = monotest::kLibraryFace;
    // A pipe where the document would go (the batch mode's test covers the
    // other cases; a file dialog shown /proc reads its files).
    const QString bad = QString::fromStdString(env.Scratch("pipe.wri"));
    QCOMPARE(mkfifo(bad.toUtf8().constData(), 0600), 0);
    const QString good = QString::fromStdString(env.Scratch("good.wri"));
    QStringList fontsWhenAsked;
    QStringList answers{bad, good};
    window.SetSavePathAsker([&](QWidget*) {
      fontsWhenAsked << (Exists(env.Fonts("FILE001.TTF")) ? "made" : "none");
      return answers.isEmpty() ? QString() : answers.takeFirst();
    });
    DialogScript script({TypeText(QStringLiteral("一丁"), true), GiveNames("NAME", "FILE")});
    window.Execute(kCmdTranscode);
    QCOMPARE(script.seen, kTextThenNames);
    QCOMPARE(fontsWhenAsked, (QStringList{"none", "none"}));
    QVERIFY(messages().size() >= 1);
    QVERIFY2(messages().first().contains(bad), qPrintable(messages().first()));
    QVERIFY(Exists(good.toStdString()));
    QVERIFY(Exists(env.Fonts("FILE001.TTF")));
  }

  // The file name is cut to 5 bytes of Big5 (the face name to 28): the
  // dialog shows the names the fonts will really get while they are typed.
  void namesDialogShowsTheNamesTheFontsWillGet() {
    struct Case {
      QString face, file;
      QStringList shows;
      bool usable;
    };
    const Case cases[] = {
        {"NAME", "FILE", {"NAME001、NAME002", "FILE001.TTF、FILE002.TTF"}, true},
        {"NAME", "ABCDEFG", {"ABCDE001.TTF", "「ABCDEFG」超過 5 個位元組，只取「ABCDE」"}, true},
        {"NAME",
         QStringLiteral("中文字"),
         {QStringLiteral("中文001.TTF"), QStringLiteral("只取「中文」")},
         true},
        {QStringLiteral("一二三四五六七八九十一二三四五六"),
         "F",
         {QStringLiteral("一二三四五六七八九十一二三四001"), QStringLiteral("超過 28 個位元組")},
         true},
        {QStringLiteral("N😀"), "F", {QStringLiteral("😀")}, false},
        {"N", "a/b", {QStringLiteral("不能含有 /")}, false},
    };
    for (const Case& c : cases) {
      CNameDialog dialog{QString(), QString()};
      dialog.show();
      ui::FindControl<QLineEdit>(&dialog, kIdcFaceName)->setText(c.face);
      ui::FindControl<QLineEdit>(&dialog, kIdcFileName)->setText(c.file);
      auto* preview = ui::FindControl<QLabel>(&dialog, kIdcNamePreview);
      QVERIFY(preview);
      for (const QString& part : c.shows)
        QVERIFY2(preview->text().contains(part), qPrintable(c.file + ": " + preview->text()));
      dialog.accept();
      QCOMPARE(dialog.isVisible(), !c.usable);
    }
  }

  // The cache is rebuilt after the run, on a thread of its own: the run
  // returns while it works, the window shows it is busy, and no second run
  // starts.
  void fontCacheIsRebuiltInTheBackground() {
    monotest::Environment env;
    env.InstallLibraryFont(monotest::kLibraryFace, monotest::LibraryFontWith(monotest::CommonCodes(4)));
    // A rebuild that works until the test lets it go (10 s at most).
    auto release = std::make_shared<std::atomic<bool>>(false),
         done = std::make_shared<std::atomic<bool>>(false);
    CMainWindow window;
    window.SetCacheRebuilder([release, done](const std::string& folder) {
      for (int i = 0; i < 200 && !release->load(); ++i) QThread::msleep(50);
      const bool ok = core::RebuildFontCache(folder);
      done->store(true);
      return ok;
    });
    window.State().sourceFace = monotest::kLibraryFace;
    window.State().text = QStringLiteral("一丁");
    window.State().faceName = QStringLiteral("NAME");
    window.State().fileName = QStringLiteral("FILE");
    QSignalSpy rebuilt(&window, &CMainWindow::FontCacheRebuilt);
    QCOMPARE(window.Transcode(QString()).fonts.size(), std::size_t{1});
    QVERIFY(!done->load());
    QVERIFY(window.IsRebuildingFontCache());
    QVERIFY(!TranscodeAction(window)->isEnabled());
    QVERIFY(!window.statusBar()->findChild<QProgressBar*>()->isHidden());

    messages().clear();
    const TranscodeResult second = window.Transcode(QString());
    QVERIFY(!second.converted && second.fonts.empty());
    QCOMPARE(messages().size(), 1);

    release->store(true);
    QVERIFY(rebuilt.wait(15000));
    QCOMPARE(rebuilt.first().first().toBool(), true);
    QVERIFY(done->load());
    QVERIFY(!window.IsRebuildingFontCache());
    QVERIFY(TranscodeAction(window)->isEnabled());
    QVERIFY(window.statusBar()->findChild<QProgressBar*>()->isHidden());
  }

  // Every way a run can fail is told in Chinese (only names stay Latin).
  void runErrorsAreToldInChinese() {
    CMainWindow window;
    window.State().sourceFace = QStringLiteral("F");
    const RunError errors[] = {RunError::BadNames,         RunError::SourceNotFound,
                               RunError::SourceNotLibrary, RunError::DocumentPath,
                               RunError::FontNotCreated,   RunError::FontNotWritten,
                               RunError::DocumentFull,     RunError::DocumentNotWritten};
    const QRegularExpression latinWord(QStringLiteral("[A-Za-z]{2,}"));
    for (RunError error : errors) {
      TranscodeResult result;
      result.error = error;
      result.errorDetail = "X";
      const QString message = window.RunErrorMessage(result);
      QVERIFY(message.contains(QRegularExpression(QStringLiteral("[\\x{4E00}-\\x{9FFF}]"))));
      for (const auto& match : latinWord.globalMatch(message))
        QCOMPARE(match.captured(), QStringLiteral("TrueType"));
    }
    // A refused library font says what is wrong with it, in Chinese too.
    using fontstore::LibraryFontFault;
    for (LibraryFontFault fault :
         {LibraryFontFault::CannotOpen, LibraryFontFault::NotAFont, LibraryFontFault::DamagedTables,
          LibraryFontFault::NotEditable, LibraryFontFault::GlyphsUnreadable}) {
      TranscodeResult result;
      result.error = RunError::SourceNotLibrary;
      result.sourceFault = fault;
      result.sourceProblem = "head.unitsPerEm is 0";
      const QString message = window.RunErrorMessage(result);
      QVERIFY2(message.contains(QString::fromUtf8(fontstore::LibraryFontFaultText(fault))),
               qPrintable(message));
      for (const auto& match : latinWord.globalMatch(message))
        QCOMPARE(match.captured(), QStringLiteral("TrueType"));
    }
  }

 private:
  QTemporaryDir config_;
  static QStringList& messages() {
    static QStringList list;
    return list;
  }
};

}  // namespace monocode

QTEST_MAIN(monocode::WindowTest)
#include "WindowTest.moc"
