// The print dialog's rules, and code tables printed to PDF and read back:
// as text with pdftotext, as a page image with pdftoppm.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <initializer_list>
#include <memory>
#include <set>

#include "charsmith/codesel/HexCodeEdit.h"
#include "charsmith/print/PrintDialog.h"
#include "charsmith/print/PrintJob.h"
#include "charsmith/print/PrinterChoice.h"
#include "charsmith/print/tests/PrintFixture.h"
#include "charsmith/resources/ResourceIds.h"
#include "charsmith/resources/Strings.h"
#include "fontstore/EudcCodeSpace.h"
#include "fontstore/EudcFontDocument.h"
#include "fontstore/EudcFontFile.h"
#include "fontstore/EudcLink.h"
#include "outline/Fixed.h"
#include "outline/tests/OutlineShapes.h"
#include "platform/core/InputMethods.h"
#include "platform/core/tests/FontFixture.h"
#include "platform/ui/ControlId.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"

using namespace charsmith;
using namespace print_fixture;

namespace {

using fixture::ShownMessages;

// The n-th EUDC code (0-based) from 8140 on.
Code NthEudcCode(int n) {
  // Counts down n at each EUDC code; the post-decrement makes n == 0 match the first EUDC code
  // from 8140 on.
  for (std::uint32_t code = 0x8140; code <= 0xFEFE; ++code)
    if (fontstore::IsEudcCode(static_cast<Code>(code)) && n-- == 0) return static_cast<Code>(code);
  // Reached only when the space holds n or fewer codes.
  return 0;
}

// Formats a code the same way the table prints it, so it can be compared with pdftotext's words.
QString Hex(Code code) { return QString::fromStdString(fontstore::FormatCodeHex(code)); }

// The default EUDC file, open for editing and shown through 新細明體, with a
// square filling most of the em at each inked code and no glyph elsewhere.
class EditedFile {
 public:
  // Each step runs only if the ones before it succeeded, so a failure anywhere leaves Ok() false.
  EditedFile(const SuitePrefix& prefix, std::initializer_list<Code> inked) : path_(prefix.Path("EUDC.tte")) {
    ok_ = fontstore::CreateEudcFontFile(path_.toStdString()) &&
          document_.Open(fontstore::kSystemDefaultEudcFont, path_.toStdString());
    const outline::EmGeometry em = document_.Geometry();
    // The square starts size/8 in from the box's left and bottom and is 3/4 of size wide. With a
    // box 2048 wide, it starts 256 in and is 1536 wide.
    const int size = em.emBox.right - em.emBox.left;
    for (Code code : inked) {
      outline::GlyphOutline glyph;
      outline::ContourList contours;
      contours.push_back(std::make_unique<outline::Contour>(
          outline::testing::Square(em.emBox.left + size / 8, em.emBox.bottom + size / 8, size * 3 / 4)));
      glyph.AttachOutline(std::move(contours));
      ok_ = ok_ && document_.WriteGlyph(code, glyph);
    }
    // Linked only after every glyph is written, so the display face shows them all.
    ok_ = ok_ && document_.LinkForDisplay();
  }
  // Undoes the link when the file goes out of scope, so it does not outlive the test.
  ~EditedFile() { document_.Unlink(); }

  bool Ok() const { return ok_; }
  const QString& Path() const { return path_; }
  // Face name, font label and file path: the header that one-code test looks for as "字型：(預設外字)"
  // and "外字檔案：" plus the path.
  PrintJobTexts Texts() const {
    return {QString::fromStdString(document_.DisplayFaceName()), QStringLiteral("(預設外字)"), path_};
  }

 private:
  QString path_;
  fontstore::EudcFontDocument document_;
  bool ok_ = false;
};

// With no methods given, the table gets no reading columns.
PrintSettings Codes(Code first, Code last, std::vector<PrintInputMethod> methods = {}) {
  PrintSettings settings;
  settings.firstCode = first;
  settings.lastCode = last;
  settings.methods = std::move(methods);
  return settings;
}

// Watches the status dialog while a job runs: the page texts it showed, and
// a click on its cancel button once it shows cancelAt.
class StatusWatcher {
 public:
  // A zero-interval timer fires whenever the event loop runs. Look therefore sees the status
  // dialog only while the job is processing events.
  explicit StatusWatcher(QString cancelAt = {}) : cancelAt_(std::move(cancelAt)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
    timer_.start(0);
  }
  QStringList pages;
  QStringList owners;

 private:
  // Records a page text only when it differs from the last one, so repeated polls of one page give
  // a single entry.
  void Look() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->objectName() != ui::ControlName(kIddPrintStatus) || !window->isVisible()) continue;
      const QString page = ui::FindControl<QLabel>(window, kIdcStatusPage)->text();
      if (!page.isEmpty() && (pages.isEmpty() || pages.last() != page)) pages << page;
      // Clicks Cancel on the first poll that shows the chosen page text.
      if (!cancelAt_.isEmpty() && page == cancelAt_)
        QTest::mouseClick(ui::FindControl<QPushButton>(window, ui::kIdCancel), Qt::LeftButton);
    }
  }
  QString cancelAt_;
  QTimer timer_;
};

// The test checks after each job that the job has pointed the printer at the PDF port.
std::unique_ptr<QPrinter> PdfPrinter() {
  std::unique_ptr<QPrinter> printer = CreateJobPrinter();
  printer->setOutputFormat(QPrinter::PdfFormat);
  return printer;
}

// Lays pages out without printing; gives 0 when Prepare yields nothing.
int CellsPerPage(QPrinter& printer, const PrintSettings& settings, const PrintJobTexts& texts) {
  auto pages = CodeTablePages::Prepare(printer, GeometryOf(printer), settings, texts);
  return pages ? pages->Layout().CellsPerPage() : 0;
}

// A dialog shown and active, as when the print command runs it.
struct Dialog {
  CPrintDialog dialog{QStringLiteral("PDF"), QStringLiteral("/tmp/port.pdf")};
  Dialog() {
    dialog.show();
    // Activating the dialog lets focus and keyboard tests behave as under a real print command;
    // tests wait for it with qWaitForWindowActive.
    QApplication::setActiveWindow(&dialog);
  }
  template <typename T>
  T* Get(int id) const {
    return ui::FindControl<T>(&dialog, id);
  }
  CHexCodeEdit* First() const { return Get<CHexCodeEdit>(kIdcPrintFirst); }
  CHexCodeEdit* Last() const { return Get<CHexCodeEdit>(kIdcPrintLast); }
  QRadioButton* All() const { return Get<QRadioButton>(kIdcPrintAll); }
  QRadioButton* Range() const { return Get<QRadioButton>(kIdcPrintRange); }
  QComboBox* Ranges() const { return Get<QComboBox>(kIdcPrintRangeList); }
  QListWidget* Methods() const { return Get<QListWidget>(kIdcPrintMethodList); }
  QPushButton* Ok() const { return Get<QPushButton>(ui::kIdOk); }
};

}  // namespace

class PrintTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before every test, so ShownMessages holds only the messages the current test raised.
  void init() { fixture::RecordMessages(); }

  // ---- the dialog ----

  void dialogStartsWithEmptyFieldsAndUntickedMethods() {
    Dialog d;
    QVERIFY(QTest::qWaitForWindowActive(&d.dialog));
    QCOMPARE(d.Get<QLabel>(kIdcPrintDevice)->text(), QStringLiteral("PDF"));
    QCOMPARE(d.Get<QLabel>(kIdcPrintPort)->text(), QStringLiteral("/tmp/port.pdf"));
    QVERIFY(d.First()->text().isEmpty());
    QVERIFY(d.Last()->text().isEmpty());
    QVERIFY(d.Range()->isChecked());
    // The default is the first of the four ranges, FA40 - FEFE.
    QCOMPARE(d.Ranges()->currentText(), QStringLiteral("FA40 - FEFE"));
    QCOMPARE(d.Ranges()->count(), 4);
    // Focus starts in the 從 field.
    QCOMPARE(QApplication::focusWidget(), d.First());
    QCOMPARE(d.Methods()->count(), 2);
    QCOMPARE(d.Methods()->item(0)->text(), QStringLiteral("注音"));
    QCOMPARE(d.Methods()->item(1)->text(), QStringLiteral("倉頡"));
    for (int row = 0; row < 2; ++row) QCOMPARE(d.Methods()->item(row)->checkState(), Qt::Unchecked);
    // The current row is 0, so the space below ticks 注音.
    QCOMPARE(d.Methods()->currentRow(), 0);
    // The space bar ticks the current input method.
    d.Methods()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(d.Methods(), Qt::Key_Space);
    QCOMPARE(d.Methods()->item(0)->checkState(), Qt::Checked);
  }

  void rangeListFillsBothFields() {
    const struct {
      int index;
      const char* first;
      const char* last;
    } cases[] = {{0, "FA40", "FEFE"}, {1, "8E40", "A0FE"}, {2, "8140", "8DFE"}, {3, "C6A1", "C8FE"}};
    for (const auto& c : cases) {
      Dialog d;
      // Ticking All first shows that picking a range switches the choice back to 字碼.
      d.All()->setChecked(true);
      d.Ranges()->setFocus();
      d.Ranges()->setCurrentIndex(c.index);
      // setCurrentIndex does not emit activated, which Qt sends only for user choices, so it is
      // emitted by hand.
      emit d.Ranges()->activated(c.index);
      QCOMPARE(d.First()->text(), QString::fromLatin1(c.first));
      QCOMPARE(d.Last()->text(), QString::fromLatin1(c.last));
      QVERIFY(d.Range()->isChecked());
    }
  }

  // An incomplete code stays in its field. A complete code in 從 is uppercased and moves focus to
  // 到, and a valid 到 moves it to OK. A non-EUDC code is emptied and refused with kStrCodeNotEudc,
  // and focus stays put.
  void typedCodesMoveOnOrAreRefused() {
    const struct {
      int field;
      const char* typed;
      const char* kept;
      int focus;  // the control with the focus afterwards
      bool refused;
    } cases[] = {
        {kIdcPrintFirst, "FA4", "FA4", kIdcPrintFirst, false},
        {kIdcPrintFirst, "fa40", "FA40", kIdcPrintLast, false},
        {kIdcPrintFirst, "A140", "", kIdcPrintFirst, true},  // between the ranges
        {kIdcPrintFirst, "FA7F", "", kIdcPrintFirst, true},  // no trail byte
        {kIdcPrintLast, "C8FE", "C8FE", ui::kIdOk, false},
        {kIdcPrintLast, "C8FF", "", kIdcPrintLast, true},
    };
    for (const auto& c : cases) {
      Dialog d;
      QVERIFY(QTest::qWaitForWindowActive(&d.dialog));
      // Cleared after the dialog appears, so only the messages from this typing are compared.
      ShownMessages().clear();
      auto* field = d.Get<CHexCodeEdit>(c.field);
      field->setFocus(Qt::TabFocusReason);
      QTest::keyClicks(field, QString::fromLatin1(c.typed));
      QCOMPARE(field->text(), QString::fromLatin1(c.kept));
      QCOMPARE(QApplication::focusWidget()->objectName(), ui::ControlName(c.focus));
      QCOMPARE(ShownMessages(), c.refused ? QStringList{ui::LoadString(kStrCodeNotEudc)} : QStringList{});
    }
  }

  // 字碼 is unticked beforehand, so the click must empty 到 and tick 字碼 without touching 從.
  void enteringAFieldEmptiesItAndChoosesCodes() {
    Dialog d;
    QVERIFY(QTest::qWaitForWindowActive(&d.dialog));
    d.Methods()->setFocus();
    d.First()->setText(QStringLiteral("FA40"));
    d.Last()->setText(QStringLiteral("FEFE"));
    d.All()->setChecked(true);
    QTest::mouseClick(d.Last(), Qt::LeftButton);
    QVERIFY(d.Last()->text().isEmpty());
    QCOMPARE(d.First()->text(), QStringLiteral("FA40"));
    QVERIFY(d.Range()->isChecked());

    // A click on 字碼 goes on into 從.
    d.Methods()->setFocus();
    // The radio button passes focus on to 從, which empties like a clicked field.
    QTest::mouseClick(d.Range(), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), d.First());
    QVERIFY(d.First()->text().isEmpty());
  }

  // With All, the fields are ignored and 8140 to FEFE is taken. A bad range is refused silently
  // with the dialog still open. Methods come in list order, not tick order: ticking rows 1 then 0
  // gives 注音, 倉頡.
  void okTakesAValidRangeAndTheTickedMethods() {
    const struct {
      bool all;
      const char* first;
      const char* last;
      std::vector<int> ticked;
      bool accepted;
      Code firstCode, lastCode;
      QStringList methods;
    } cases[] = {
        {true, "", "", {}, true, 0x8140, 0xFEFE, {}},
        {true, "A140", "", {}, true, 0x8140, 0xFEFE, {}},
        {false, "C6A1", "C6A1", {}, true, 0xC6A1, 0xC6A1, {}},
        {false, "FA40", "FEFE", {1}, true, 0xFA40, 0xFEFE, {QStringLiteral("倉頡")}},
        {false,
         "8140",
         "FEFE",
         {1, 0},
         true,
         0x8140,
         0xFEFE,
         {QStringLiteral("注音"), QStringLiteral("倉頡")}},
        {false, "FEFE", "FA40", {}, false, 0, 0, {}},  // last below first
        {false, "FA4", "FEFE", {}, false, 0, 0, {}},
        {false, "FA40", "", {}, false, 0, 0, {}},
        {false, "A140", "A150", {}, false, 0, 0, {}},
    };
    for (const auto& c : cases) {
      Dialog d;
      d.First()->setText(QString::fromLatin1(c.first));
      d.Last()->setText(QString::fromLatin1(c.last));
      (c.all ? d.All() : d.Range())->setChecked(true);
      for (int row : c.ticked) d.Methods()->item(row)->setCheckState(Qt::Checked);
      d.Ok()->click();
      QCOMPARE(d.dialog.result() == QDialog::Accepted, c.accepted);
      QCOMPARE(d.dialog.isVisible(), !c.accepted);
      // A refused range shows no message box; only typing in a field does.
      QVERIFY(ShownMessages().isEmpty());
      if (!c.accepted) continue;
      const PrintSettings& s = d.dialog.Settings();
      QCOMPARE(s.firstCode, c.firstCode);
      QCOMPARE(s.lastCode, c.lastCode);
      QStringList names;
      for (const PrintInputMethod& m : s.methods) names << m.name;
      QCOMPARE(names, c.methods);
      // The glyph and label point sizes are 18 and 9 whatever was chosen in the dialog.
      QCOMPARE(s.glyphPointSize, 18);
      QCOMPARE(s.labelPointSize, 9);
    }
  }

  // ---- the job ----

  void oneCodePrintsOnePageWithHeaderAndHeadings() {
    SuitePrefix prefix;
    EditedFile file(prefix, {0xC6A1});
    QVERIFY(file.Ok());
    auto printer = PdfPrinter();
    // Created before the job so its timer is already running when the status dialog appears.
    StatusWatcher status;
    QCOMPARE(PrintCodeTables(nullptr, *printer, Codes(0xC6A1, 0xC6A1), file.Texts()), PrintOutcome::Printed);
    QCOMPARE(status.pages, QStringList{QStringLiteral("第 1 頁")});
    auto pdf = ReadPdf(PdfPort());
    QVERIFY2(pdf, "pdftotext (poppler-utils) reads the printed file");
    QCOMPARE(pdf->pages, 1);
    const QStringList words = pdf->Words();
    QVERIFY(words.contains(QStringLiteral("C6A1")));
    // C6A2 is missing, which shows the table stops at the range's last code.
    QVERIFY(!words.contains(QStringLiteral("C6A2")));
    QVERIFY(pdf->text.contains(QStringLiteral("字型：(預設外字)")));
    QVERIFY(pdf->text.contains(QStringLiteral("外字檔案：") + file.Path()));
    // Every column has its heading, though only the first holds a code.
    QVERIFY(words.count(QStringLiteral("內碼")) > 1);
    // No method was ticked, so no reading heading appears.
    QVERIFY(!pdf->text.contains(QStringLiteral("注音")));
    QCOMPARE(printer->outputFileName(), PdfPort());
    QVERIFY(ShownMessages().isEmpty());
  }

  void aRangeFillingPagesEndsAfterItsLastPage() {
    SuitePrefix prefix;
    EditedFile file(prefix, {});
    QVERIFY(file.Ok());
    auto printer = PdfPrinter();
    // The empty range only serves to get a layout; the job's settings also have no methods, so the
    // cell count should match.
    const int cells = CellsPerPage(*printer, Codes(0, 0), file.Texts());
    QVERIFY(cells > 1);
    const struct {
      int codes;
      int pages;
    } cases[] = {{2 * cells, 2}, {2 * cells + 1, 3}};
    for (const auto& c : cases) {
      StatusWatcher status;
      // The (codes-1)-th code from 0 on, so the range 8140..last holds exactly that many EUDC
      // codes.
      const Code last = NthEudcCode(c.codes - 1);
      QCOMPARE(PrintCodeTables(nullptr, *printer, Codes(0x8140, last), file.Texts()), PrintOutcome::Printed);
      auto pdf = ReadPdf(PdfPort());
      QVERIFY(pdf);
      QCOMPARE(pdf->pages, c.pages);
      QStringList expected;
      for (int p = 1; p <= c.pages; ++p) expected << QStringLiteral("第 %1 頁").arg(p);
      QCOMPARE(status.pages, expected);
      const QStringList words = pdf->Words();
      QVERIFY(words.contains(Hex(last)));
      // The code just past the range must not appear.
      QVERIFY(!words.contains(Hex(NthEudcCode(c.codes))));
    }
  }

  void allPrintsEveryEudcCodeOnce() {
    SuitePrefix prefix;
    EditedFile file(prefix, {});
    QVERIFY(file.Ok());
    auto printer = PdfPrinter();
    QCOMPARE(PrintCodeTables(nullptr, *printer, Codes(kFirstPrintedCode, kLastPrintedCode), file.Texts()),
             PrintOutcome::Printed);
    auto pdf = ReadPdf(PdfPort());
    QVERIFY(pdf);
    const int cells = CellsPerPage(*printer, Codes(0, 0), file.Texts());
    QCOMPARE(pdf->pages, CountPages(kFirstPrintedCode, kLastPrintedCode, cells));
    // Only four-hex-digit words are codes; headings and header text are skipped.
    const QRegularExpression hex(QStringLiteral("^[0-9A-F]{4}$"));
    std::set<Code> printed;
    int printedWords = 0;
    for (const QString& word : pdf->Words()) {
      if (!hex.match(word).hasMatch()) continue;
      // Counting words as well as collecting the set catches a code printed twice, which the set
      // alone would hide.
      ++printedWords;
      printed.insert(fontstore::ParseCodeHex(word.toStdString()));
    }
    std::set<Code> expected;
    for (std::uint32_t code = 0x8140; code <= 0xFEFE; ++code)
      if (fontstore::IsEudcCode(static_cast<Code>(code))) expected.insert(static_cast<Code>(code));
    QCOMPARE(printedWords, 6217);
    QVERIFY(printed == expected);
  }

  void readingsOfTheTickedMethodsStandBesideTheirCodes() {
    SuitePrefix prefix;
    EditedFile file(prefix, {0xFA40});
    QVERIFY(file.Ok());
    // The printable methods come as 注音 then 倉頡.
    const std::vector<PrintInputMethod> methods = PrintableInputMethods();
    QCOMPARE(methods.size(), 2u);
    const core::InputMethod& phonetic = *methods[0].method;
    const core::InputMethod& cangjie = *methods[1].method;
    // Readings are registered against the private-use character that FA40 maps to.
    QVERIFY(core::Succeeded(core::RegisterWord(phonetic, "ㄓㄨㄥ", fontstore::Big5ToPua(0xFA40))));
    QVERIFY(core::Succeeded(core::RegisterWord(cangjie, "日卜", fontstore::Big5ToPua(0xFA40))));
    QVERIFY(core::Succeeded(core::RegisterWord(phonetic, "ㄅㄚ", fontstore::Big5ToPua(0xFA41))));
    // The last registered reading of a character is the one printed.
    QVERIFY(core::Succeeded(core::RegisterWord(phonetic, "ㄅㄚˇ", fontstore::Big5ToPua(0xFA41))));
    auto printer = PdfPrinter();

    QCOMPARE(PrintCodeTables(nullptr, *printer, Codes(0xFA40, 0xFA42, methods), file.Texts()),
             PrintOutcome::Printed);
    auto pdf = ReadPdf(PdfPort());
    QVERIFY(pdf);
    QVERIFY(pdf->Words().contains(QStringLiteral("注音")));
    QVERIFY(pdf->Words().contains(QStringLiteral("倉頡")));
    // LineWith drops spaces, so the code and its readings in method order read as one string.
    QCOMPARE(pdf->LineWith(QStringLiteral("FA40")), QStringLiteral("FA40ㄓㄨㄥ日卜"));
    QCOMPARE(pdf->LineWith(QStringLiteral("FA41")), QStringLiteral("FA41ㄅㄚˇ"));
    // FA42 has no readings, so its line holds only the code.
    QCOMPARE(pdf->LineWith(QStringLiteral("FA42")), QStringLiteral("FA42"));

    // Only the ticked method, the second: its column comes first.
    QCOMPARE(PrintCodeTables(nullptr, *printer, Codes(0xFA40, 0xFA41, {methods[1]}), file.Texts()),
             PrintOutcome::Printed);
    pdf = ReadPdf(PdfPort());
    // The unticked 注音 loses its heading as well as its readings.
    QVERIFY(!pdf->text.contains(QStringLiteral("注音")));
    QCOMPARE(pdf->LineWith(QStringLiteral("FA40")), QStringLiteral("FA40日卜"));
    // FA41 has only a phonetic reading, and that column is gone.
    QCOMPARE(pdf->LineWith(QStringLiteral("FA41")), QStringLiteral("FA41"));
  }

  void thePageShowsRulesAndTheFileGlyphs() {
    SuitePrefix prefix;
    EditedFile file(prefix, {0xFA40, 0xFA42});
    QVERIFY(file.Ok());
    auto printer = PdfPrinter();
    const PrintSettings settings = Codes(0xFA40, 0xFA42);
    QCOMPARE(PrintCodeTables(nullptr, *printer, settings, file.Texts()), PrintOutcome::Printed);
    // Pixels per inch of the rendered page.
    const int dpi = 300;
    const QImage page = PageImage(PdfPort(), 1, dpi, prefix.Path("out"));
    QVERIFY2(!page.isNull(), "pdftoppm (poppler-utils) renders the printed file");
    // PRINT_TEST_PAGE=file.png keeps the page to look at.
    if (qEnvironmentVariableIsSet("PRINT_TEST_PAGE")) page.save(qEnvironmentVariable("PRINT_TEST_PAGE"));

    const PrinterGeometry g = GeometryOf(*printer);
    const auto pages = CodeTablePages::Prepare(*printer, g, settings, file.Texts());
    QVERIFY(pages);
    const PageLayout& l = pages->Layout();
    // Turns layout units into image pixels: adds the printer's offset, then scales by dpi over the
    // printer's resolution. At 1200 device units per inch and 300 dpi, position 2400 is pixel 600.
    // A gray level under 160 counts as ink.
    auto ink = [&](int x, int y) {
      const QPoint p((g.offsetX + x) * dpi / g.logPixelsX, (g.offsetY + y) * dpi / g.logPixelsY);
      return qGray(page.pixel(p)) < 160;
    };
    // Under every column's heading, a rule as wide as the cell.
    for (int c = 0; c < l.columns; ++c) {
      int inked = 0, samples = 0;
      // Samples every twentieth of the cell width along the middle of the rule's pen, and every
      // sample must be inked.
      for (int x = l.ColumnLeft(c) + l.cellWidth / 20; x < l.ColumnLeft(c) + l.cellWidth;
           x += l.cellWidth / 20, ++samples)
        inked += ink(x, l.RuleY() + l.penWidth / 2);
      QCOMPARE(inked, samples);
      // Above the rule, at the grid's top, there is no ink.
      QVERIFY(!ink(l.ColumnLeft(c) + l.cellWidth / 2, l.GridTop()));
      // In the gap between columns, the rule is broken.
      QVERIFY(!ink(l.ColumnLeft(c) + l.cellWidth + l.gap / 2, l.RuleY() + l.penWidth / 2));
    }
    // FA40 and FA42 have glyphs, FA41 has none; each cell keeps its code.
    const int middle = l.ColumnLeft(0) + l.gw / 2;
    QVERIFY(ink(middle, l.GlyphTop(0) + l.gh / 2));
    QVERIFY(!ink(middle, l.GlyphTop(1) + l.gh / 2));
    QVERIFY(ink(middle, l.GlyphTop(2) + l.gh / 2));
    QVERIFY(!ink(middle, l.GlyphTop(3) + l.gh / 2));
  }

  void cancelStopsBetweenPagesAndKeepsTheEarlierFile() {
    SuitePrefix prefix;
    EditedFile file(prefix, {});
    QVERIFY(file.Ok());
    // The port lives in the out folder, which must exist before the earlier file can be written
    // there.
    QVERIFY(QDir().mkpath(prefix.Path("out")));
    QVERIFY(fixture::WriteText(PdfPort().toStdString(), "an earlier code table"));
    auto printer = PdfPrinter();
    // Cancels as soon as the status dialog reaches page 2.
    StatusWatcher status(QStringLiteral("第 2 頁"));
    QCOMPARE(PrintCodeTables(nullptr, *printer, Codes(kFirstPrintedCode, kLastPrintedCode), file.Texts()),
             PrintOutcome::Cancelled);
    QCOMPARE(status.pages, (QStringList{QStringLiteral("第 1 頁"), QStringLiteral("第 2 頁")}));
    QFile earlier(PdfPort());
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    // The cancelled job leaves the port's earlier contents as they were.
    QCOMPARE(earlier.readAll(), QByteArray("an earlier code table"));
    // Hidden files are listed too, so any leftover file from the cancelled job would show.
    QCOMPARE(QDir(prefix.Path("out")).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("codes.pdf")});
    QVERIFY(ShownMessages().isEmpty());
    // After the cancel, the status dialog is no longer visible.
    for (QWidget* window : QApplication::topLevelWidgets())
      QVERIFY(window->objectName() != ui::ControlName(kIddPrintStatus) || !window->isVisible());

    // The next job prints again.
    QCOMPARE(PrintCodeTables(nullptr, *printer, Codes(0xFA40, 0xFA40), file.Texts()), PrintOutcome::Printed);
    QCOMPARE(ReadPdf(PdfPort())->pages, 1);
  }

  void aPortThatCannotBeWrittenFailsToStart() {
    SuitePrefix prefix;
    EditedFile file(prefix, {});
    QVERIFY(file.Ok());
    // A plain file named plain makes plain/codes.pdf a path under a file. The second port, the
    // prefix folder itself, is a folder rather than a file.
    QVERIFY(fixture::WriteText(prefix.Path("plain").toStdString(), "a file, not a folder"));
    const QString ports[] = {prefix.Path("plain/codes.pdf"), prefix.Path("")};
    for (const QString& port : ports) {
      // The port is changed before each printer is made, and the messages are cleared so each case
      // is checked alone.
      SetPdfPort(port);
      ShownMessages().clear();
      auto printer = PdfPrinter();
      QCOMPARE(PrintCodeTables(nullptr, *printer, Codes(0xFA40, 0xFA40), file.Texts()),
               PrintOutcome::StartFailed);
      QCOMPARE(ShownMessages(), QStringList{ui::LoadString(kStrPrintFailed)});
    }
  }

  void aPageWithoutRoomForACellPrintsNothing() {
    SuitePrefix prefix;
    EditedFile file(prefix, {});
    QVERIFY(file.Ok());
    auto printer = PdfPrinter();
    // Less than two inches: the three-quarter-inch margins leave no cell.
    printer->setPageSize(QPageSize(QSizeF(1.9, 11), QPageSize::Inch));
    QCOMPARE(PrintCodeTables(nullptr, *printer, Codes(0xFA40, 0xFA40), file.Texts()),
             PrintOutcome::NotPrinted);
    // No PDF is created when nothing can be laid out.
    QVERIFY(!QFile::exists(PdfPort()));
    QVERIFY(ShownMessages().isEmpty());
  }
};

int main(int argc, char** argv) {
  // Must be set before QApplication exists so that no display is needed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const fixture::FontFolder fonts("charsmith-print");
  // The fixture fonts are installed before the application starts.
  InstallFonts(fonts);
  QApplication app(argc, argv);
  // Registered so that ui::LoadString returns the texts the tests compare against.
  RegisterCharsmithStrings();
  return fixture::RunTestObjects<PrintTest>(argc, argv);
}

#include "PrintTest.moc"
