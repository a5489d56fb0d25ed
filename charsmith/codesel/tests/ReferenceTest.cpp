// The reference-code dialog: its grid over the single-byte and Big5 rows,
// drawn in the reference font; the typing, mouse and start-code rules; the
// font button; and the reference font dialog. Fixture fonts only, on the
// offscreen platform.
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <string>
#include <vector>

#include "charsmith/codesel/DialogUnits.h"
#include "charsmith/codesel/HexCodeEdit.h"
#include "charsmith/codesel/ReferCodeDialog.h"
#include "charsmith/codesel/ReferCodeGrid.h"
#include "charsmith/codesel/ReferFontDialog.h"
#include "charsmith/codesel/ReferShapeEdit.h"
#include "charsmith/codesel/ReferenceGlyphs.h"
#include "charsmith/resources/ResourceIds.h"
#include "charsmith/resources/Strings.h"
#include "charsmith/tests/TestSupport.h"
#include "fontstore/EudcCodeSpace.h"
#include "platform/core/Fonts.h"
#include "platform/core/tests/FontFixture.h"
#include "platform/ui/ControlId.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"

using charsmith::ReferenceFont;

using namespace charsmith;

namespace {

using fixture::ShownMessages;

// Colours the tests expect at a cell's top-left pixel: white where a raised frame is drawn, light
// grey where an empty cell gets no frame.
const QColor kLightGrey(192, 192, 192);
const QColor kWhite(255, 255, 255);

// A tall box for A, a flat one for 中; B is in no font.
constexpr fixture::GlyphBox kTallBox{256, 0, 768, 700};
// Boxes in 1024 font units; the tall one runs from x 256 to 768, so it is 512 wide, which the grid
// test compares with half the glyph square.
constexpr fixture::GlyphBox kFlatBox{64, 200, 960, 500};

// Builds the fixture font folder and puts it into use; main constructs it before the QApplication,
// so the fonts are already in place when the application starts.
struct FontEnvironment {
  fixture::FontFolder folder{"charsmith-refer-dialog"};
  FontEnvironment() {
    // Every fixture font maps the same three code points (A, é and 中) and none maps B (0x42), so
    // the grid test can check that B's cell stays blank; codePage950 marks whether the font covers
    // Big5.
    auto font = [this](const char* file, std::vector<std::pair<std::uint16_t, std::string>> families,
                       bool big5, const char* style = "Regular", std::uint16_t weight = 400) {
      fixture::FontSpec spec;
      spec.families = std::move(families);
      spec.codePage950 = big5;
      spec.style = style;
      spec.weightClass = weight;
      spec.unicode = {{0x0041, kTallBox}, {0x00E9, kTallBox}, {0x4E2D, kFlatBox}};
      folder.Add(file, spec);
    };
    // The Ming face carries an English name (language 0x0409) and a Traditional Chinese one
    // (0x0404), and the font dialog lists the two names as separate faces.
    font("ming.ttf", {{0x0409, "Fixture Ming"}, {0x0404, "文鼎ＰＬ細上海宋"}}, true);
    // A bold member of the same family, weight 700, gives the font dialog a second style for
    // Fixture Ming.
    font("mingbold.ttf", {{0x0409, "Fixture Ming"}}, true, "Bold", 700);
    // Without code page 950 this face gives a grid with only the single-byte rows.
    font("sans.ttf", {{0x0409, "Fixture Sans"}}, false);
    // A face whose name starts with @ must be left out of the font dialog's face list.
    font("vertical.ttf", {{0x0409, "@Fixture Ming"}}, true);
    // A bitmap font is not TrueType, so "Fixture Bitmap" must not show among the listed faces
    // either.
    fixture::WriteText(folder.Fonts() + "/bitmap.bdf", fixture::BitmapFontText("Fixture Bitmap"));
    folder.Use();
  }
};

// The last field is the character set: 136 for the Big5 Ming face and 0 for the single-byte Sans
// face; the grid reports it back through CharSet().
const ReferenceFont kMing{"Fixture Ming", 400, false, 136};
const ReferenceFont kSans{"Fixture Sans", 400, false, 0};

// A grid of its own whose owner answers as the dialog does.
class GridHarness : public CodeGridOwner {
 public:
  // The fixed 420 by 162 size sets how many rows fit: both scroll maxima leave six rows, 14 − 8
  // for single-byte and 1274 − 1268 for Big5.
  explicit GridHarness(const ReferenceFont& font) {
    window_.setFont(codesel::TemplateFont());
    grid_ = new CReferCodeGrid(&window_);
    grid_->move(10, 10);
    grid_->setFixedSize(420, 162);
    grid_->SetOwner(this);
    grid_->SetupGrid(font);
    window_.resize(460, 200);
  }
  // Records each code the grid asks for, then selects it as the dialog would, so the key tests can
  // compare the requested codes in order.
  void SelectCode(std::uint16_t code) override {
    calls.push_back(code);
    grid_->SelectCell(code);
  }
  CReferCodeGrid* grid() { return grid_; }
  // Grabs the grid alone; the cell points below add ClientOrigin so they fall in the same
  // coordinates as this picture.
  QImage Picture() { return grid_->grab().toImage(); }
  // The picture point of a cell's top-left corner and of its middle.
  QPoint CellCorner(int column, int row) const {
    return grid_->CellRect(column, row).topLeft() + grid_->ClientOrigin();
  }
  QPoint CellMiddle(int column, int row) const {
    return grid_->CellRect(column, row).center() + grid_->ClientOrigin();
  }

  std::vector<std::uint16_t> calls;

 private:
  QWidget window_;
  CReferCodeGrid* grid_ = nullptr;
};

// Exact RGB comparison with no tolerance; QColor built from a QRgb drops the pixel's alpha.
bool IsColour(const QImage& image, QPoint point, QColor colour) {
  return QColor(image.pixel(point)) == colour;
}

// Text as an input method hands it over.
void Commit(QWidget* widget, const QString& text) {
  // Only a commit string and no preedit text, so the widget gets finished text such as 中 that key
  // clicks could not type.
  QInputMethodEvent event;
  event.setCommitString(text);
  QApplication::sendEvent(widget, &event);
}

}  // namespace

class ReferGridTest : public QObject {
  Q_OBJECT

 private slots:
  // Checks RowOfCode and FirstCodeOfRow against each other over the whole range: 0x20–0xFF makes
  // 224 codes, and lead bytes 0x81–0xFE make 126 leads of 157 valid trail bytes each.
  void rowsOfEveryCodeRoundTrip() {
    // Every single-byte code and every Big5 code with a valid trail byte
    // lies in the row whose first code is its own with the low digit cleared.
    int checked = 0;
    for (int code = 0x20; code <= 0xFEFE; ++code) {
      // Codes from 0x100 up to 0x813F belong to no row; only the single-byte block and lead bytes
      // 0x81 and up are checked.
      if (code > 0xFF && code < 0x8140) continue;
      if (code > 0xFF && !fontstore::IsValidTrailByte(static_cast<std::uint8_t>(code))) continue;
      const int row = CReferCodeGrid::RowOfCode(static_cast<std::uint16_t>(code));
      QVERIFY2(row >= 0 && row < CReferCodeGrid::kAllRows, qPrintable(QString::number(code, 16)));
      // Clearing the low digit gives the row start, e.g. 0x81A1 gives 0x81A0, and
      // FirstCodeOfRow(18) below is that row.
      QCOMPARE(CReferCodeGrid::FirstCodeOfRow(row), static_cast<std::uint16_t>(code & ~0xF));
      ++checked;
    }
    QCOMPARE(checked, 224 + 126 * 157);
    // Rows 0–13 start at 0x20, 0x30 … 0xF0; each lead byte then takes ten rows (40, 50, 60, 70, A0
    // … F0), so 0x81A0 is 14 + 4 = 18 and the last row is 14 + 126 × 10 − 1 = 1273.
    QCOMPARE(CReferCodeGrid::FirstCodeOfRow(13), std::uint16_t(0xF0));
    QCOMPARE(CReferCodeGrid::FirstCodeOfRow(14), std::uint16_t(0x8140));
    QCOMPARE(CReferCodeGrid::FirstCodeOfRow(18), std::uint16_t(0x81A0));
    QCOMPARE(CReferCodeGrid::FirstCodeOfRow(1273), std::uint16_t(0xFEF0));
  }

  // With 14 single-byte rows the scroll range ends at 8, which puts row 13 (0xF0) last in view.
  void singleByteFontHasFourteenRowsAllDrawn() {
    GridHarness h(kSans);
    CReferCodeGrid* grid = h.grid();
    QCOMPARE(grid->ScrollBar()->minimum(), 0);
    QCOMPARE(grid->ScrollBar()->maximum(), 8);
    // 7F, 80 and FF are cells like any other: framed raised.
    const struct {
      std::uint16_t code;
      int top;
    } cells[] = {{0x7F, 5}, {0x80, 5}, {0xFF, 8}};
    for (const auto& c : cells) {
      grid->ScrollBar()->setValue(c.top);
      QCOMPARE(grid->TopRow(), c.top);
      const QImage picture = h.Picture();
      const QPoint corner = h.CellCorner(c.code & 0xF, CReferCodeGrid::RowOfCode(c.code));
      QVERIFY2(IsColour(picture, corner, kWhite),
               qPrintable(QString::number(c.code, 16) + QColor(picture.pixel(corner)).name()));
    }
    // Double-byte codes are not in this grid.
    const int top = grid->TopRow();
    // A Big5 code has no row in a single-byte grid, so selecting it must not scroll.
    grid->SelectCell(0xA4A4);
    QCOMPARE(grid->TopRow(), top);
    // Down from the last row does nothing.
    h.SelectCode(0xF5);
    h.calls.clear();
    QTest::keyClick(grid, Qt::Key_Down);
    QVERIFY(h.calls.empty());
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Right);
    QCOMPARE(h.calls, (std::vector<std::uint16_t>{0xF6, 0xF7}));
  }

  void bigFiveFontAddsTheDoubleByteRows() {
    GridHarness h(kMing);
    CReferCodeGrid* grid = h.grid();
    // 1274 rows less the six that fit.
    QCOMPARE(grid->ScrollBar()->maximum(), 1268);
    h.SelectCode(0xFEFE);
    // Row 1273 is brought in as the last shown row: 1273 − 5 = 1268.
    QCOMPARE(grid->TopRow(), 1268);
    QCOMPARE(grid->SelectedRow(), 1273);
    const QImage picture = h.Picture();
    QVERIFY(IsColour(picture, h.CellCorner(15, 1273), kLightGrey));             // FEFF: empty, no frame
    QVERIFY(IsColour(picture, h.CellCorner(14, 1273), QColor(128, 128, 128)));  // selected: sunken
    QVERIFY(IsColour(picture, h.CellCorner(13, 1273), kWhite));
    // From the last single-byte cell the next valid cell is 8140.
    h.SelectCode(0xFF);
    h.calls.clear();
    QTest::keyClick(grid, Qt::Key_Right);
    QCOMPARE(h.calls, std::vector<std::uint16_t>{0x8140});
    QCOMPARE(grid->SelectedRow(), 14);
  }

  void cellsShowTheFontsOwnGlyphsOnly() {
    GridHarness h(kMing);
    CReferCodeGrid* grid = h.grid();
    const QImage picture = h.Picture();
    // offsetX and offsetY place the glyph square inside a cell and side is that square's edge; the
    // point below is the square's middle.
    const GridLayout& layout = grid->Layout();
    const QRect cellA = grid->CellRect(1, 2).translated(grid->ClientOrigin());  // 0x41
    const QRect cellB = grid->CellRect(2, 2).translated(grid->ClientOrigin());  // 0x42
    // The tall box of A stands in the middle of its square; B has no glyph
    // in the font and no other font stands in for it.
    const QPoint middleA(cellA.left() + layout.offsetX + layout.side / 2,
                         cellA.top() + layout.offsetY + layout.side / 2);
    QCOMPARE(QColor(picture.pixel(middleA)), QColor(Qt::black));
    // Counts dark pixels (lightness under 100) inside B's cell, leaving out the one-pixel frame on
    // each side; zero means no other font stood in.
    int inkB = 0;
    for (int y = cellB.top() + 1; y < cellB.bottom(); ++y)
      for (int x = cellB.left() + 1; x < cellB.right(); ++x)
        if (QColor(picture.pixel(x, y)).lightness() < 100) ++inkB;
    QCOMPARE(inkB, 0);
    // The reference glyphs are those of the fixture: A's box is 512 of 1024 wide.
    const QRectF box = grid->Glyphs().PathOf(0x41).boundingRect();
    // The box is 512 of 1024 units wide, so it should be half the square within a pixel.
    QVERIFY(qAbs(box.width() - layout.side / 2.0) < 1.0);
  }

  // Changing the font resets the grid: charset, scroll range, top row and selection all go back to
  // the start, and a Big5 font brings the 1268 range back.
  void newFontStartsAgainAtTheTop() {
    GridHarness h(kMing);
    CReferCodeGrid* grid = h.grid();
    h.SelectCode(0xA4A4);
    QVERIFY(grid->TopRow() > 0);
    grid->SetGridFont(kSans);
    QCOMPARE(grid->CharSet(), 0);
    QCOMPARE(grid->ScrollBar()->maximum(), 8);
    QCOMPARE(grid->TopRow(), 0);
    QCOMPARE(grid->SelectedRow(), 0);
    QCOMPARE(grid->SelectedColumn(), 0);
    grid->SetGridFont(kMing);
    QCOMPARE(grid->ScrollBar()->maximum(), 1268);
  }
};

// ---------------------------------------------------------------------------

class ReferCodeDialogTest : public QObject {
  Q_OBJECT

 private:
  // Members are initialised in declaration order, so the dialog exists before the FindControl
  // lookups below run on it.
  struct Dialog {
    explicit Dialog(ReferenceFont& font) : dialog(font) {}
    CReferCodeDialog dialog;
    CReferCodeGrid* grid = ui::FindControl<CReferCodeGrid>(&dialog, kIdcCodeGrid);
    CHexCodeEdit* code = ui::FindControl<CHexCodeEdit>(&dialog, kIdcCodeEdit);
    CReferShapeEdit* shape = ui::FindControl<CReferShapeEdit>(&dialog, kIdcShapeEdit);
    QLabel* fontName = ui::FindControl<QLabel>(&dialog, kIdcReferenceFontName);
    QPushButton* fontButton = ui::FindControl<QPushButton>(&dialog, kIdcReferenceFont);
    QPushButton* ok = ui::FindControl<QPushButton>(&dialog, ui::kIdOk);

    // Waits for the window to be exposed and active so focus and key events reach its fields on
    // the offscreen platform.
    void Show() {
      dialog.show();
      QVERIFY(QTest::qWaitForWindowExposed(&dialog));
      dialog.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&dialog));
    }
    // Waits until the field really has focus before the keys are sent, so they do not go to
    // whatever widget had focus before.
    void Type(QWidget* field, const QString& keys) {
      field->setFocus();
      QTRY_VERIFY(field->hasFocus());
      QTest::keyClicks(field, keys);
    }
    QPoint Cell(int column, int row) const {
      return grid->CellRect(column, row).center() + grid->ClientOrigin();
    }
  };

 private slots:
  // LastCode and the font chooser are shared by every dialog instance, so each test clears them
  // and starts recording shown messages.
  void init() {
    fixture::RecordMessages();
    CReferCodeDialog::ResetLastCode();
    CReferCodeDialog::SetFontChooser(nullptr);
  }
  void cleanup() { fixture::StopRecordingMessages(); }

  void firstOpeningTakesTheStandardFace() {
    // An empty face name makes the dialog fill in the standard face and charset 136, written back
    // into the caller's font through the reference.
    ReferenceFont font{"", 400, false, 0};
    Dialog d(font);
    QCOMPARE(d.dialog.windowTitle(), QStringLiteral("參考字碼"));
    QCOMPARE(QString::fromStdString(font.faceName), ui::LoadString(kStrStandardFace));
    QCOMPARE(int(font.charSet), 136);
    QCOMPARE(d.fontName->text(), QStringLiteral("新細明體"));
    QCOMPARE(d.fontButton->text(), QStringLiteral("字型(&F)..."));
    QCOMPARE(d.dialog.CurrentCode(), std::uint16_t(0x20));
    QCOMPARE(d.code->text(), QStringLiteral("0020"));
    QCOMPARE(d.shape->text(), QStringLiteral(" "));
    QCOMPARE(d.grid->ScrollBar()->maximum(), 1268);
    // The standard face is drawn by the Ming face that stands in for it.
    QVERIFY(d.grid->Glyphs().IsValid());
  }

  // After four hex digits the focus moves on to the grid; OK stores 0x41 as the last code, yet the
  // next dialog still starts at 0x20.
  void typedSingleByteCodeIsNoStartCode() {
    ReferenceFont font = kMing;
    {
      Dialog d(font);
      d.Show();
      d.Type(d.code, QStringLiteral("0041"));
      QCOMPARE(d.dialog.CurrentCode(), std::uint16_t(0x41));
      QCOMPARE(d.shape->text(), QStringLiteral("A"));
      QCOMPARE(d.shape->DrawnCode(), std::uint16_t(0x41));
      QCOMPARE(d.grid->SelectedRow(), 2);
      QCOMPARE(d.grid->SelectedColumn(), 1);
      QTRY_VERIFY(d.grid->hasFocus());
      d.ok->click();
      QCOMPARE(CReferCodeDialog::LastCode(), std::uint16_t(0x41));
    }
    Dialog again(font);
    QCOMPARE(again.dialog.CurrentCode(), std::uint16_t(0x20));
    QVERIFY(ShownMessages().isEmpty());
  }

  void typedBigFiveCodeIsTheNextStartCode() {
    ReferenceFont font = kMing;
    {
      Dialog d(font);
      d.Show();
      // Typed in lower case, shown in upper case.
      d.Type(d.code, QStringLiteral("a4a4"));
      QCOMPARE(d.dialog.CurrentCode(), std::uint16_t(0xA4A4));
      QCOMPARE(d.code->text(), QStringLiteral("A4A4"));
      QCOMPARE(d.shape->text(), QStringLiteral("中"));
      d.ok->click();
    }
    {
      Dialog d(font);
      QCOMPARE(d.dialog.CurrentCode(), std::uint16_t(0xA4A4));
      // Reopening starts at the stored Big5 code and selects its row in the grid.
      QCOMPARE(d.grid->SelectedRow(), CReferCodeGrid::RowOfCode(0xA4A4));
      d.dialog.reject();  // Cancel keeps the last code
    }
    QCOMPARE(CReferCodeDialog::LastCode(), std::uint16_t(0xA4A4));
    // Not with a single-byte font.
    ReferenceFont sans = kSans;
    // A single-byte font has no row for 0xA4A4, so the stored code is not used and the dialog
    // starts at 0x20.
    Dialog d(sans);
    QCOMPARE(d.dialog.CurrentCode(), std::uint16_t(0x20));
  }

  void codesOutsideTheFontAreRefused() {
    const struct {
      ReferenceFont font;
      const char* typed;
      bool accepted;
    } cases[] = {
        {kMing, "001F", false}, {kMing, "0020", true},  {kMing, "00FF", true},  {kMing, "0100", false},
        {kMing, "80FF", false}, {kMing, "8140", true},  {kMing, "817F", false}, {kMing, "81A1", true},
        {kMing, "FEFF", false}, {kSans, "A4A4", false}, {kSans, "00E9", true},
    };
    // Refused codes lie below 0x20, in the gap between single-byte and Big5 (0x100, 0x80FF), on an
    // invalid trail byte (0x7F, 0xFF), or are double-byte with the Sans font; each shows one
    // message, empties the field and keeps 0x20.
    for (const auto& c : cases) {
      ShownMessages().clear();
      ReferenceFont font = c.font;
      Dialog d(font);
      d.Show();
      d.Type(d.code, QString::fromLatin1(c.typed));
      const QString label = QString::fromLatin1(c.typed) + QString::fromStdString(c.font.faceName);
      if (c.accepted) {
        QVERIFY2(ShownMessages().isEmpty(), qPrintable(label));
        QVERIFY2(d.dialog.CurrentCode() == fontstore::ParseCodeHex(c.typed), qPrintable(label));
      } else {
        QVERIFY2(ShownMessages() == QStringList{ui::LoadString(kStrCodeNotInFont)}, qPrintable(label));
        QVERIFY2(d.code->text().isEmpty(), qPrintable(label));
        QVERIFY2(d.dialog.CurrentCode() == 0x20, qPrintable(label));
      }
    }
  }

  void shapeFieldTakesWhatIsTyped() {
    ReferenceFont font = kMing;
    Dialog d(font);
    d.Show();
    const struct {
      QString text;
      std::uint16_t code;  // 0: refused
    } cases[] = {
        {QStringLiteral("中"), 0xA4A4},   {QStringLiteral("ABC"), 0x41},  // not two bytes: the first byte
        {QStringLiteral("é"), 0xE9},                                      // its code page 1252 byte
        {QString(QChar(0xE000)), 0xFA40}, {QStringLiteral("AB"), 0},  // two bytes: 4142, no code of the font
    };
    // The code before each case is kept so a refused entry can be shown to leave it unchanged;
    // focusing the field empties it first.
    for (const auto& c : cases) {
      ShownMessages().clear();
      const std::uint16_t before = d.dialog.CurrentCode();
      d.shape->setFocus();
      QTRY_VERIFY(d.shape->hasFocus());
      QVERIFY(d.shape->text().isEmpty());  // emptied on focus
      Commit(d.shape, c.text);
      if (c.code == 0) {
        QCOMPARE(ShownMessages(), QStringList{ui::LoadString(kStrCodeNotInFont)});
        QVERIFY(d.shape->text().isEmpty());
        QCOMPARE(d.dialog.CurrentCode(), before);
        continue;
      }
      QVERIFY(ShownMessages().isEmpty());
      QCOMPARE(d.dialog.CurrentCode(), c.code);
      QCOMPARE(d.code->text(), QString::fromStdString(fontstore::FormatCodeHex(c.code)));
    }
    // A lead byte alone names 0xA4 as a single-byte code.
    QCOMPARE(codesel::ReferenceCodeOfText(QString()), std::uint16_t(0));
  }

  // Cell (3, 2) is 0x43; a single click on an empty cell changes nothing, while a double click on
  // a valid cell selects it and accepts the dialog, storing it as the last code.
  void mouseChoosesAcceptableCells() {
    ReferenceFont font = kMing;
    Dialog d(font);
    d.Show();
    QTest::mouseClick(d.grid, Qt::LeftButton, {}, d.Cell(3, 2));
    QCOMPARE(d.dialog.CurrentCode(), std::uint16_t(0x43));
    d.grid->SelectCell(0x8140);                                     // brings the lead byte 81 into view
    QTest::mouseClick(d.grid, Qt::LeftButton, {}, d.Cell(15, 17));  // 817F: empty
    QCOMPARE(d.dialog.CurrentCode(), std::uint16_t(0x43));
    QTest::mouseDClick(d.grid, Qt::LeftButton, {}, d.Cell(1, 18));  // 81A1
    QCOMPARE(d.dialog.CurrentCode(), std::uint16_t(0x81A1));
    QTRY_COMPARE(d.dialog.result(), int(QDialog::Accepted));
    QCOMPARE(CReferCodeDialog::LastCode(), std::uint16_t(0x81A1));
  }

  // The chooser writes its choice into the caller's font; a double-byte code survives only when
  // the new font is Big5, and a single-byte code goes back to 0x20 even then.
  void fontButtonFollowsTheNewFont() {
    const struct {
      const char* label;
      std::uint16_t before;
      ReferenceFont chosen;
      std::uint16_t after;
    } cases[] = {
        {"double-byte code, non-Big5 font", 0xA4A4, kSans, 0x20},
        {"double-byte code, Big5 font", 0xA4A4, ReferenceFont{"Fixture Ming", 700, false, 136}, 0xA4A4},
        {"single-byte code, Big5 font", 0x41, kMing, 0x20},
    };
    for (const auto& c : cases) {
      ReferenceFont font = kMing;
      Dialog d(font);
      d.Show();
      d.dialog.SelectCode(c.before);
      int runs = 0;
      // The stub captures the case by reference and counts its runs to show the button opens the
      // chooser exactly once.
      CReferCodeDialog::SetFontChooser([&](QWidget*, ReferenceFont& record) {
        ++runs;
        record = c.chosen;
        return true;
      });
      d.fontButton->click();
      QVERIFY2(runs == 1, c.label);
      QVERIFY2(font == c.chosen, c.label);
      QVERIFY2(d.dialog.CurrentCode() == c.after, c.label);
      QVERIFY2(d.fontName->text() == QString::fromStdString(c.chosen.faceName), c.label);
      QVERIFY2(d.grid->CharSet() == c.chosen.charSet, c.label);
      QVERIFY2(d.shape->Glyphs().IsValid(), c.label);
    }
    // A cancelled font dialog changes nothing.
    ReferenceFont font = kMing;
    Dialog d(font);
    d.dialog.SelectCode(0xA4A4);
    // Returning false stands for a cancelled font dialog; the code and the caller's font must stay
    // as they were.
    CReferCodeDialog::SetFontChooser([](QWidget*, ReferenceFont&) { return false; });
    d.fontButton->click();
    QCOMPARE(d.dialog.CurrentCode(), std::uint16_t(0xA4A4));
    QVERIFY(font == kMing);
  }
};

// ---------------------------------------------------------------------------

class ReferFontDialogTest : public QObject {
  Q_OBJECT

 private:
  struct Dialog {
    explicit Dialog(ReferenceFont& font) : dialog(font) {}
    CReferFontDialog dialog;
    QListWidget* faces = ui::FindControl<QListWidget>(&dialog, kIdcFontFaceList);
    QListWidget* styles = ui::FindControl<QListWidget>(&dialog, kIdcFontStyleList);
    QComboBox* size = ui::FindControl<QComboBox>(&dialog, kIdcFontSizeBox);
    QLabel* sizeLabel = ui::FindControl<QLabel>(&dialog, kIdcFontSizeLabel);

    // Item texts in list order, so the comparisons also check the order.
    QStringList Items(QListWidget* list) const {
      QStringList items;
      for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
      return items;
    }
    // Requires exactly one exact match; making it current refills the style list for that face.
    void ChooseFace(const QString& name) {
      const auto found = faces->findItems(name, Qt::MatchExactly);
      QVERIFY(found.size() == 1);
      faces->setCurrentItem(found.first());
    }
  };

 private slots:
  // Both names of the Ming face are listed, while the @ face and the bitmap face are not; the Ming
  // family offers Regular and Bold.
  void listsTrueTypeFacesWithoutVerticalOnes() {
    ReferenceFont font = kMing;
    Dialog d(font);
    QCOMPARE(d.dialog.windowTitle(), QStringLiteral("字型"));
    QCOMPARE(d.Items(d.faces), (QStringList{QStringLiteral("Fixture Ming"), QStringLiteral("Fixture Sans"),
                                            QStringLiteral("文鼎ＰＬ細上海宋")}));
    QCOMPARE(d.faces->currentItem()->text(), QStringLiteral("Fixture Ming"));
    QCOMPARE(d.Items(d.styles), (QStringList{QStringLiteral("Regular"), QStringLiteral("Bold")}));
    QCOMPARE(d.styles->currentRow(), 0);
    // The size is fixed at 24 points and not shown.
    QVERIFY(d.size && d.sizeLabel);
    QVERIFY(d.size->isHidden() && d.sizeLabel->isHidden());
    QCOMPARE(d.size->currentText(), QStringLiteral("24"));
    auto* group = ui::FindControl<QGroupBox>(&d.dialog, kIdcFontSampleGroup);
    QVERIFY(group && group->title() == QStringLiteral("範例"));
    QVERIFY(ui::FindControl<QWidget>(&d.dialog, kIdcFontSample));
  }

  // Weight 650 selects Bold, row 1; the standard face and a face that is not installed both start
  // on Fixture Ming, and the Chinese name starts on itself.
  void startsOnTheCallersFaceAndStyle() {
    const struct {
      ReferenceFont font;
      QString face;
      int style;
    } cases[] = {
        {{"Fixture Ming", 700, false, 136}, QStringLiteral("Fixture Ming"), 1},
        {{"Fixture Ming", 650, false, 136}, QStringLiteral("Fixture Ming"), 1},
        {{"新細明體", 400, false, 136}, QStringLiteral("Fixture Ming"), 0},  // the face standing in
        {{"Not Installed", 400, false, 0}, QStringLiteral("Fixture Ming"), 0},
        {{"文鼎ＰＬ細上海宋", 400, false, 136}, QStringLiteral("文鼎ＰＬ細上海宋"), 0},
    };
    for (const auto& c : cases) {
      ReferenceFont font = c.font;
      Dialog d(font);
      QCOMPARE(d.faces->currentItem()->text(), c.face);
      QCOMPARE(d.styles->currentRow(), c.style);
    }
  }

  // Sans has only Regular, so a Bold choice falls back to row 0 and stays there when the Ming face
  // is chosen again; only OK or accept() writes the face, weight and charset into the caller's
  // font.
  void okCopiesTheChosenFontCancelNothing() {
    ReferenceFont font = kMing;
    {
      Dialog d(font);
      d.ChooseFace(QStringLiteral("Fixture Sans"));
      QCOMPARE(d.Items(d.styles), QStringList{QStringLiteral("Regular")});
      d.dialog.reject();
      QVERIFY(font == kMing);
    }
    {
      Dialog d(font);
      d.styles->setCurrentRow(1);  // Bold
      d.ChooseFace(QStringLiteral("Fixture Sans"));
      QCOMPARE(d.styles->currentRow(), 0);  // the nearest it has
      d.ChooseFace(QStringLiteral("Fixture Ming"));
      QCOMPARE(d.styles->currentRow(), 0);
      d.styles->setCurrentRow(1);
      ui::FindControl<QPushButton>(&d.dialog, ui::kIdOk)->click();
      QCOMPARE(d.dialog.result(), int(QDialog::Accepted));
    }
    // Ming with the Bold row gives weight 700 and charset 136.
    QCOMPARE(font, (ReferenceFont{"Fixture Ming", 700, false, 136}));
    {
      Dialog d(font);
      d.ChooseFace(QStringLiteral("Fixture Sans"));
      d.dialog.accept();
    }
    // Choosing Sans gives its Regular weight 400 and charset 0, the same as kSans.
    QCOMPARE(font, kSans);
  }
};

// The fixture fonts and suite prefix are set up before the QApplication, and the strings are
// registered before any test loads them.
int main(int argc, char** argv) {
  FontEnvironment fonts;
  fixture::SuitePrefix prefix;
  QApplication app(argc, argv);
  charsmith::RegisterCharsmithStrings();
  return fixture::RunTestObjects<ReferGridTest, ReferCodeDialogTest, ReferFontDialogTest>(argc, argv);
}

#include "ReferenceTest.moc"
