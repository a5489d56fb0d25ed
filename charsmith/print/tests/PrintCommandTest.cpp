// The frame's print command as a person runs it: the dialog, the display
// link around the job, the PDF it leaves, print setup shaping the job, and
// the ways it prints nothing.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

#include "charsmith/codesel/HexCodeEdit.h"
#include "charsmith/print/PrintDialog.h"
#include "charsmith/print/PrinterChoice.h"
#include "charsmith/print/tests/PrintFixture.h"
#include "charsmith/resources/ResourceIds.h"
#include "charsmith/shell/Application.h"
#include "charsmith/shell/DialogRunner.h"
#include "charsmith/shell/MainFrame.h"
#include "fontstore/EudcFontFile.h"
#include "fontstore/EudcLink.h"
#include "platform/core/Fonts.h"
#include "platform/core/tests/FontFixture.h"
#include "platform/core/tests/SuiteFixture.h"
#include "platform/ui/ControlId.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"

using namespace charsmith;
using namespace print_fixture;

namespace {

using fixture::ShownMessages;

// Answers the print dialog as a person would: the range typed into 從 and
// 到, the input methods of the given rows ticked, then OK.
int AnswerPrintDialog(QDialog& dialog, const QString& first, const QString& last, std::vector<int> ticked) {
  // Any dialog other than the print dialog is rejected without being touched.
  auto* print = qobject_cast<CPrintDialog*>(&dialog);
  if (!print) return QDialog::Rejected;
  print->show();
  QApplication::setActiveWindow(print);
  // Key clicks need the dialog to be the active window, so the answer gives up if it never becomes
  // active.
  if (!QTest::qWaitForWindowActive(print)) return QDialog::Rejected;
  auto* from = ui::FindControl<CHexCodeEdit>(print, kIdcPrintFirst);
  from->setFocus(Qt::MouseFocusReason);
  QTest::keyClicks(from, first);
  // The second code is typed into whichever widget has focus once the first code is in.
  QTest::keyClicks(QApplication::focusWidget(), last);
  auto* methods = ui::FindControl<QListWidget>(print, kIdcPrintMethodList);
  // Rows are indexes into the input method list; their check state is set directly.
  for (int row : ticked) methods->item(row)->setCheckState(Qt::Checked);
  QTest::mouseClick(ui::FindControl<QPushButton>(print, ui::kIdOk), Qt::LeftButton);
  // The result after OK is Accepted only if the dialog took the fields and closed.
  return print->result();
}

// While the status dialog shows: the display link of 新細明體, and the
// window that takes input.
class JobWatcher {
 public:
  JobWatcher() {
    // The zero-interval timer fires on every pass of the event loop, including the loops run while
    // the job shows its status dialog. Each time that dialog is visible, the current display link
    // and modal window are recorded.
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() != ui::ControlName(kIddPrintStatus) || !window->isVisible()) continue;
        linkWhilePrinting = QString::fromStdString(fontstore::ReadEudcLink(core::kStandardChineseFace));
        if (QWidget* modal = QApplication::activeModalWidget()) inputWhilePrinting = modal->objectName();
      }
    });
    timer_.start(0);
  }
  QString linkWhilePrinting;
  QString inputWhilePrinting;  // the object name of the modal window

 private:
  QTimer timer_;
};

class Frame {
 public:
  explicit Frame(const SuitePrefix& prefix) : path(prefix.Path("EUDC.tte")) {
    frame.resize(900, 700);
    frame.show();
  }
  bool Associate(const QString& face) {
    // The EUDC file is created and linked to the face first; then the chooser hands back that face
    // and path, so kCmdAssociate opens them without a dialog.
    if (!fontstore::CreateEudcFontFile(path.toStdString())) return false;
    if (!fontstore::WriteEudcLink(face.toStdString(), path.toStdString())) qFatal("the EUDC link cannot be written");
    frame.SetAssociationChooser([face, this](QWidget*) {
      return std::optional<CMainFrame::Association>(CMainFrame::Association{face, path});
    });
    frame.Execute(kCmdAssociate);
    return frame.State().document != nullptr;
  }
  bool PrintEnabled() {
    // Refresh first, so the action's enabled state reflects the frame's current document.
    frame.Actions().Refresh();
    return frame.Actions().Action(kCmdPrint)->isEnabled();
  }

  QString path;
  CMainFrame frame;
};

}  // namespace

class PrintCommandTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    // Every test starts with a fresh message record and no dialog runner left over from earlier
    // tests.
    fixture::RecordMessages();
    SetDialogRunner(nullptr);
  }

  void printingNeedsAnOpenFile() {
    SuitePrefix prefix;
    Frame f(prefix);
    QVERIFY(!f.PrintEnabled());
    QVERIFY(f.Associate(QString::fromLatin1(fontstore::kSystemDefaultEudcFont)));
    QVERIFY(f.PrintEnabled());
    QCOMPARE(f.frame.Actions().Action(kCmdPrint)->text(), QStringLiteral("列印(&P)...\tCtrl+P"));
    // The key the menu shows prints, as the menu item does.
    int dialogs = 0;
    // Counts each dialog shown and rejects it, so nothing prints.
    SetDialogRunner([&dialogs](QDialog&) { return ++dialogs, static_cast<int>(QDialog::Rejected); });
    // The key click only reaches the frame once it is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&f.frame));
    QTest::keyClick(&f.frame, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(dialogs, 1);
    f.frame.Execute(kCmdPrint);
    QCOMPARE(dialogs, 2);
  }

  void printsTheOpenFileThroughItsDisplayLink() {
    const struct {
      const char* face;
      const char* header;
      bool displayLink;  // only the default file is shown through 新細明體
    } cases[] = {
        {"SystemDefaultEUDCFont", "字型：(預設外字)", true},
        {"AR PL Mingti2L Big5", "字型：AR PL Mingti2L Big5", false},
    };
    for (const auto& c : cases) {
      SuitePrefix prefix;
      Frame f(prefix);
      QVERIFY(f.Associate(QString::fromLatin1(c.face)));
      int dialogs = 0;
      SetDialogRunner([&dialogs](QDialog& dialog) {
        ++dialogs;
        // C6A1 to C6A3 with row 0 ticked: one page, whose only reading column is 注音.
        return AnswerPrintDialog(dialog, QStringLiteral("C6A1"), QStringLiteral("C6A3"), {0});
      });
      JobWatcher job;
      f.frame.Execute(kCmdPrint);
      QCOMPARE(dialogs, 1);
      QVERIFY(ShownMessages().isEmpty());
      // During the job the standard face links to the open file only in the default-file case;
      // otherwise it has no link.
      QCOMPARE(job.linkWhilePrinting, c.displayLink ? f.path : QString());
      QCOMPARE(job.inputWhilePrinting, ui::ControlName(kIddPrintStatus));
      // Once the job ends the standard face has no EUDC link again.
      QVERIFY(fontstore::ReadEudcLink(core::kStandardChineseFace).empty());

      auto pdf = ReadPdf(PdfPort());
      QVERIFY2(pdf, "the job leaves a PDF that pdftotext reads");
      QCOMPARE(pdf->pages, 1);
      // The fixture's wide letters may carry the file path off the paper.
      const QString header = pdf->LineWith(QStringLiteral("字型："));
      // LineWith strips all whitespace, so the expected header has its spaces removed to match.
      QVERIFY2(header.startsWith(QString::fromUtf8(c.header).remove(u' ') + QStringLiteral("外字檔案：")),
               qPrintable(header));
      for (const char* code : {"C6A1", "C6A2", "C6A3"})
        QVERIFY(pdf->LineWith(QString::fromLatin1(code)).size() > 0);
      QVERIFY(pdf->Words().contains(QStringLiteral("注音")));
      QVERIFY(!pdf->Words().contains(QStringLiteral("倉頡")));
      // C6A4 is outside the typed range and must not appear.
      QVERIFY(pdf->LineWith(QStringLiteral("C6A4")).isEmpty());
    }
  }

  void aHeldSuspensionReportsAndPrintsNothing() {
    SuitePrefix prefix;
    Frame f(prefix);
    QVERIFY(f.Associate(QString::fromLatin1(fontstore::kSystemDefaultEudcFont)));
    SetDialogRunner([](QDialog& dialog) {
      return AnswerPrintDialog(dialog, QStringLiteral("FA40"), QStringLiteral("FA40"), {});
    });
    {
      // With the suspension held by someone else, the command reports kStrCannotSuspend and writes
      // neither a PDF nor a link.
      fixture::SuspensionHeldElsewhere other;
      QVERIFY(other.Held());
      f.frame.Execute(kCmdPrint);
    }
    QCOMPARE(ShownMessages(), QStringList{ui::LoadString(kStrCannotSuspend)});
    QVERIFY(!QFile::exists(PdfPort()));
    QVERIFY(fontstore::ReadEudcLink(core::kStandardChineseFace).empty());
  }

  void cancellingTheDialogPrintsNothing() {
    SuitePrefix prefix;
    Frame f(prefix);
    QVERIFY(f.Associate(QString::fromLatin1(fontstore::kSystemDefaultEudcFont)));
    // A shared flag outlives the lambda the runner keeps.
    auto asked = std::make_shared<bool>(false);
    SetDialogRunner([asked](QDialog&) {
      *asked = true;
      return static_cast<int>(QDialog::Rejected);
    });
    f.frame.Execute(kCmdPrint);
    QVERIFY(*asked);  // the command ran and showed its dialog
    QVERIFY(!QFile::exists(PdfPort()));
    QVERIFY(ShownMessages().isEmpty());
  }

  void printSetupChoosesThePaperOfTheJob() {
    SuitePrefix prefix;
    Frame f(prefix);
    QVERIFY(f.Associate(QString::fromLatin1(fontstore::kSystemDefaultEudcFont)));
    SetDialogRunner([](QDialog& dialog) {
      if (auto* setup = qobject_cast<QPageSetupDialog*>(&dialog)) {
        // The page size chosen in print setup must carry over to the next print job.
        setup->printer()->setPageSize(QPageSize(QPageSize::A5));
        return static_cast<int>(QDialog::Accepted);
      }
      return AnswerPrintDialog(dialog, QStringLiteral("FA40"), QStringLiteral("FA41"), {});
    });
    f.frame.Execute(kCmdPrintSetup);
    f.frame.Execute(kCmdPrint);
    QVERIFY2(PdfPageSize(PdfPort()).contains(QStringLiteral("(A5)")), qPrintable(PdfPageSize(PdfPort())));
  }
};

int main(int argc, char** argv) {
  // The offscreen platform and the test fonts are set up before QApplication is constructed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const fixture::FontFolder fonts("charsmith-print-command");
  InstallFonts(fonts);
  QApplication app(argc, argv);
  InitialiseResources();
  return fixture::RunTestObjects<PrintCommandTest>(argc, argv);
}

#include "PrintCommandTest.moc"
