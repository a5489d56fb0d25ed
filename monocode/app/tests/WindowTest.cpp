#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QtTest>

#include "monocode/app/Application.h"
#include "monocode/app/Dialogs.h"
#include "monocode/app/MainWindow.h"
#include "monocode/app/ResourceIds.h"
#include "monocode/tests/MonocodeFixture.h"
#include "platform/core/tests/FontFixture.h"
#include "platform/ui/ControlId.h"
#include "platform/ui/MessageBox.h"

namespace monocode {

class WindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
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
    QCOMPARE(items, (QStringList{"選擇字體(&F)...", "轉碼(&N)...", "結束(&X)", "關於(&A)..."}));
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
    QVERIFY(messages().isEmpty());

    window.State().text = QStringLiteral("一😀");
    window.Transcode(QString());
    QCOMPARE(messages().size(), 1);
    QVERIFY(messages().first().contains(QStringLiteral("😀")));
  }

 private:
  static QStringList& messages() {
    static QStringList list;
    return list;
  }
};

}  // namespace monocode

QTEST_MAIN(monocode::WindowTest)
#include "WindowTest.moc"
