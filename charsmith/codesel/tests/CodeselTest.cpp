// The code grid's layout, keys and mouse rules, the select-code dialog's
// typing and mouse rules, and the association dialog's effect on the EUDC
// links and files, on the offscreen platform with fixture fonts only.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <filesystem>

#include <map>
#include <string>
#include <vector>

#include "charsmith/codesel/AssociateDialog.h"
#include "charsmith/codesel/AssociationList.h"
#include "charsmith/codesel/DialogUnits.h"
#include "charsmith/codesel/EudcCodeGrid.h"
#include "charsmith/codesel/HexCodeEdit.h"
#include "charsmith/codesel/RadicalControl.h"
#include "charsmith/codesel/SelectCodeDialog.h"
#include "charsmith/codesel/ShapeEdit.h"
#include "charsmith/resources/ResourceIds.h"
#include "charsmith/resources/Strings.h"
#include "charsmith/tests/TestSupport.h"
#include "fontstore/EudcCodeSpace.h"
#include "fontstore/EudcFontFile.h"
#include "fontstore/EudcLink.h"
#include "fontstore/FontconfigMirror.h"
#include "fontstore/Sfnt.h"
#include "platform/core/Directories.h"
#include "platform/core/Fonts.h"
#include "platform/core/Registry.h"
#include "platform/core/tests/FontFixture.h"
#include "platform/core/tests/SuiteFixture.h"
#include "platform/ui/ControlId.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"

using namespace charsmith;

namespace {

using fixture::ShownMessages;
using fixture::SuitePrefix;

// This is the face the grid harness and the select-code dialog are opened with.
const QString kStandardFace = QString::fromUtf8(core::kStandardChineseFace);

// --- Environment: fixture fonts for fontconfig, a fresh suite prefix ---

struct FontEnvironment {
  // The folder lives as long as the FontEnvironment object in main, which keeps the fixture fonts
  // in use for the whole run.
  fixture::FontFolder folder{"charsmith-codesel"};
  FontEnvironment() {
    auto font = [this](const char* file, std::vector<std::pair<std::uint16_t, std::string>> families,
                       bool big5) {
      fixture::FontSpec spec;
      spec.families = std::move(families);
      spec.codePage950 = big5;
      spec.unicode = {{0x0041, {}}, {0x4E00, {}}};
      folder.Add(file, spec);
    };
    // The five faces cover the cases the lists must handle. Ming has an English and a Chinese
    // name, and Kai is a plain Big5 face. Sans has no code page 950, the '@' face is vertical, and
    // the bitmap face has no outlines. The expected association list shows only the first two.
    font("ming.ttf", {{0x0409, "AR PL Mingti2L Big5"}, {0x0404, "文鼎ＰＬ細上海宋"}}, true);
    font("kai.ttf", {{0x0409, "Fixture Kai"}}, true);
    font("sans.ttf", {{0x0409, "Fixture Sans"}}, false);
    font("vertical.ttf", {{0x0409, "@Fixture Kai"}}, true);
    fixture::WriteText(folder.Fonts() + "/bitmap.bdf", fixture::BitmapFontText("Fixture Bitmap"));
    folder.Use();
  }
};

// This reads the user's EUDC\950 values. A missing key gives an empty map, and a value that is not
// a string shows as "<not a string>", so comparisons fail where they can be seen.
std::map<std::string, std::string> EudcLinks() {
  std::map<std::string, std::string> links;
  core::RegistryKey key;
  if (!key.Open(core::RegistryRoot::CurrentUser, "EUDC\\950")) return links;
  for (const std::string& name : key.ValueNames().value_or(std::vector<std::string>()))
    links[name] = key.QueryString(name).value_or("<not a string>");
  return links;
}

// A grid of its own with an owner that records the codes it is told and
// answers as the dialog does.
class GridHarness : public CodeGridOwner {
 public:
  // The owner is set before SetupGrid, so the grid can report codes as soon as it is set up. The
  // height and scroll bar checks depend on the fixed 420 by 162 size.
  explicit GridHarness(const QString& face = kStandardFace) {
    window_.setFont(codesel::TemplateFont());
    grid_ = new CEudcCodeGrid(&window_);
    grid_->move(10, 10);
    grid_->setFixedSize(420, 162);
    grid_->SetOwner(this);
    grid_->SetupGrid(face);
    window_.resize(460, 200);
  }
  // The code is recorded and then selected, as the dialog's SelectCode does, so the grid's state
  // matches what a real owner would produce.
  void SelectCode(std::uint16_t code) override {
    calls.push_back(code);
    grid_->SelectCell(code, CSelectCodeDialog::RangeOfCode(code));
  }
  // Place moves the selection without recording it, which sets up a test's starting view and cell.
  void Place(std::uint16_t code) { grid_->SelectCell(code, CSelectCodeDialog::RangeOfCode(code)); }
  void Show() {
    window_.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window_));
  }
  CEudcCodeGrid* grid() { return grid_; }
  QWidget& window() { return window_; }

  std::vector<std::uint16_t> calls;

 private:
  QWidget window_;
  CEudcCodeGrid* grid_ = nullptr;
};

// Records the regions the grid repaints.
class PaintRecorder : public QObject {
 public:
  explicit PaintRecorder(QWidget* widget) { widget->installEventFilter(this); }
  // Returning false lets every paint event through, and the regions add up until the test clears
  // painted.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
    return false;
  }
  QRegion painted;
};

QPoint CellCentre(CEudcCodeGrid* grid, int column, int row) {
  // CellRect is in client coordinates, and ClientOrigin moves it into the grid widget's own
  // coordinates, where mouse events and paint regions are given.
  return grid->CellRect(column, row).center() + grid->ClientOrigin();
}

// Text as an input method hands it over.
void Commit(QWidget* widget, const QString& text) {
  QInputMethodEvent event;
  // Only a commit string is sent, with no preedit, as for a character the input method has
  // finished.
  event.setCommitString(text);
  QApplication::sendEvent(widget, &event);
}

bool IsColour(const QImage& image, QPoint point, QColor colour) {
  return QColor(image.pixel(point)) == colour;
}

}  // namespace

// ---------------------------------------------------------------------------

class CodeGridTest : public QObject {
  Q_OBJECT

 private slots:
  // In every case the label width is 5 * average + (width - 5 * average) % 16, and the cells take
  // the remaining width divided by 16. The cell height is height / 6, and the side is the smaller
  // of the cell's width and height minus 2. For example, in the first case the cells are 14 wide
  // and 20 high, so the side is 12.
  void layoutArithmetic() {
    struct Case {
      int width, height, average;
      int labelWidth, cellWidth, cellHeight, side;
    } cases[] = {
        {264, 120, 7, 40, 14, 20, 12},  // 35 + 229 % 16 = 40; (264 - 40) / 16 = 14
        {400, 162, 6, 32, 23, 27, 21},  // 30 + 370 % 16
        {100, 60, 8, 52, 3, 10, 1},     // 40 + 60 % 16
        {30, 60, 7, 30, 0, 10, -2},     // C's signed remainder: 35 + (-5)
    };
    for (const Case& c : cases) {
      const GridLayout layout = ComputeGridLayout(QSize(c.width, c.height), c.average);
      QCOMPARE(layout.cellArea.left(), c.labelWidth);
      QCOMPARE(layout.labels.left(), 1);
      QCOMPARE(layout.labels.left() + layout.labels.width(), c.labelWidth);
      // The cell area must be a whole multiple of 16, one part for each column, so no column is
      // left with a slice of the width.
      QCOMPARE(layout.cellArea.width() % 16, 0);
      QCOMPARE(layout.cellWidth, c.cellWidth);
      QCOMPARE(layout.cellHeight, c.cellHeight);
      QCOMPARE(layout.side, c.side);
      // The glyph square sits centred inside the cell's inner area, both across and down.
      QCOMPARE(layout.offsetX, (layout.innerWidth - layout.side) / 2);
      QCOMPARE(layout.offsetY, (layout.innerHeight - layout.side) / 2);
    }
  }

  void setupTakesTheSunkenBorderAsHeight() {
    GridHarness h;
    CEudcCodeGrid* grid = h.grid();
    // The requested height was 162. SetupGrid adds the 2 pixels of the sunken frame so that the
    // client area keeps its full height.
    QCOMPARE(grid->height(), 164);
    QCOMPARE(grid->Layout().client.height(), grid->contentsRect().height());
    const QScrollBar* bar = grid->ScrollBar();
    QCOMPARE(bar->objectName(), ui::ControlName(kIdcGridScrollBar));
    QCOMPARE(bar->geometry().right(), grid->contentsRect().right());
    QCOMPARE(grid->Layout().client.width() + bar->width(), grid->contentsRect().width());
    // Range 0 has 50 rows: each lead byte FA to FE has 4 rows for 40 to 7F and 6 rows for A0 to
    // FF. With 6 rows visible, the scroll bar's maximum is 44.
    QCOMPARE(bar->maximum(), 50 - 6);
    QCOMPARE(grid->SelectedRow(), 0);
    QCOMPARE(grid->SelectedColumn(), 0);
    QCOMPARE(grid->Range(), 0);
  }

  // Rows in range 0 run 40, 50, 60, 70, A0 to F0 for each lead byte. Column 0 of an A0 row and
  // column 15 of a 70 row are empty cells. A key that lands on one of them moves the selection
  // without telling the owner.
  void keys() {
    struct Case {
      const char* name;
      std::uint16_t before;  // selected first to set the view (0: none)
      std::uint16_t start;
      std::vector<Qt::Key> keys;
      std::vector<std::uint16_t> calls;
      int column, row, top;
    } cases[] = {
        {"left from the first cell", 0, 0xFA40, {Qt::Key_Left}, {}, 0, 0, 0},
        {"right from the last cell", 0, 0xFEFE, {Qt::Key_Right}, {}, 14, 49, 44},
        {"left from the first cell of C6A1", 0, 0xC6A1, {Qt::Key_Left}, {}, 1, 0, 0},
        {"left skips the empty cells", 0, 0xFAA1, {Qt::Key_Left}, {0xFA7E}, 14, 3, 0},
        {"right skips the empty cells", 0, 0xFA7E, {Qt::Key_Right}, {0xFAA1}, 1, 4, 0},
        {"left scrolls one line", 0xFEFE, 0xFA50, {Qt::Key_Left}, {0xFA4F}, 15, 0, 0},
        {"up onto an empty cell", 0, 0xFAB0, {Qt::Key_Up}, {}, 0, 4, 0},
        {"a second up goes on", 0, 0xFAB0, {Qt::Key_Up, Qt::Key_Up}, {0xFA70}, 0, 3, 0},
        {"down onto an empty cell and on", 0, 0xFA6F, {Qt::Key_Down, Qt::Key_Down}, {0xFAAF}, 15, 4, 0},
        {"up from row 0", 0, 0xFA45, {Qt::Key_Up}, {}, 5, 0, 0},
        {"down from the last row", 0, 0xFEF5, {Qt::Key_Down}, {}, 5, 49, 44},
        {"down scrolls one line", 0, 0xFAB3, {Qt::Key_Down}, {0xFAC3}, 3, 6, 1},
        {"page up from row 6", 0xFEFE, 0xFAC1, {Qt::Key_PageUp}, {0xFA41}, 1, 0, 0},
        {"page up from row 5 only scrolls", 0xFEFE, 0xFAB1, {Qt::Key_PageUp}, {}, 1, 5, 0},
        {"page up onto an empty cell", 0xFEFE, 0xFB40, {Qt::Key_PageUp}, {}, 0, 4, 4},
        {"page down", 0, 0xFA41, {Qt::Key_PageDown}, {0xFAC1}, 1, 6, 6},
        {"page down near the end only scrolls", 0, 0xFEB1, {Qt::Key_PageDown}, {}, 1, 45, 44},
    };
    for (const Case& c : cases) {
      GridHarness h;
      // A nonzero before code is placed first only to set the view, since placing a code outside
      // the view brings its row to the top.
      if (c.before) h.Place(c.before);
      h.Place(c.start);
      for (Qt::Key key : c.keys) QTest::keyClick(h.grid(), key);
      const QString name = QString::fromLatin1(c.name);
      QVERIFY2(h.calls == c.calls, qPrintable(name));
      QVERIFY2(h.grid()->SelectedColumn() == c.column, qPrintable(name));
      QVERIFY2(h.grid()->SelectedRow() == c.row, qPrintable(name));
      QVERIFY2(h.grid()->TopRow() == c.top, qPrintable(name));
      // The scroll bar's value has to follow the top row, as well as the grid's own record of it.
      QVERIFY2(h.grid()->ScrollBar()->value() == c.top, qPrintable(name));
    }
  }

  // Return is left unaccepted so that it reaches the dialog's default button instead of being
  // swallowed by the grid.
  void otherKeysAreLeftToTheDialog() {
    GridHarness h;
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(h.grid(), &enter);
    QVERIFY(!enter.isAccepted());
  }

  void codeFromPoint() {
    GridHarness h;
    // FB40 is the first row of lead byte FB, which is row 10 of range 0.
    h.Place(0xFB40);  // row 10 comes into view at the top
    CEudcCodeGrid* grid = h.grid();
    const GridLayout& layout = grid->Layout();
    QCOMPARE(grid->TopRow(), 10);
    const QPoint cell(layout.cellArea.left() + 3 * layout.cellWidth + 1,
                      layout.cellArea.top() + 2 * layout.cellHeight + 1);
    // Column 3 of the second row below the top is 0xFB60 + 3.
    QCOMPARE(grid->CodeFromPoint(cell), std::uint16_t(0xFB63));
    // Points in the label strip or in the scroll bar, past the client width, name no code.
    QCOMPARE(grid->CodeFromPoint(QPoint(layout.labels.left() + 2, 5)), std::uint16_t(0));
    QCOMPARE(grid->CodeFromPoint(QPoint(layout.client.width() + 2, 5)), std::uint16_t(0));
    // Below the sixth row nothing is drawn, so nothing is named there.
    if (layout.cellArea.height() > 6 * layout.cellHeight)
      QCOMPARE(grid->CodeFromPoint(QPoint(cell.x(), 6 * layout.cellHeight)), std::uint16_t(0));
    // Empty cells have codes; the owner tells them apart.
    QCOMPARE(grid->CodeFromPoint(QPoint(layout.cellArea.left() + 1, layout.cellArea.top() + 1)),
             std::uint16_t(0xFB40));
  }

  void rangeSwitchRepaintsEverything() {
    GridHarness h;
    h.Show();
    CEudcCodeGrid* grid = h.grid();
    h.SelectCode(0xFA41);
    QApplication::processEvents();
    PaintRecorder recorder(grid);

    // Within the page: the old and the new cell only.
    h.SelectCode(0xFA43);
    QApplication::processEvents();
    const QRect oldCell = grid->CellRect(1, 0).translated(grid->ClientOrigin());
    const QRect newCell = grid->CellRect(3, 0).translated(grid->ClientOrigin());
    QVERIFY(recorder.painted.contains(oldCell));
    QVERIFY(recorder.painted.contains(newCell));
    QVERIFY(!recorder.painted.contains(CellCentre(grid, 8, 3)));

    // Another range at a row that would be visible: the whole grid.
    recorder.painted = QRegion();
    h.SelectCode(0x8E42);
    QApplication::processEvents();
    QCOMPARE(grid->Range(), 1);
    // Range 1 has lead bytes 8E to A0, which are 19 leads of 10 rows each, giving 190 rows.
    QCOMPARE(grid->ScrollBar()->maximum(), 190 - 6);
    QCOMPARE(grid->TopRow(), 0);
    // A range switch repaints all 96 visible cells, because each cell now shows a different code.
    for (int row = 0; row < 6; ++row)
      for (int column = 0; column < 16; ++column)
        QVERIFY(recorder.painted.contains(CellCentre(grid, column, row)));
  }

  void lastRangeStartsWithAnEmptyCell() {
    GridHarness h;
    h.SelectCode(0xC6A1);
    CEudcCodeGrid* grid = h.grid();
    // Range 3 has 6 rows for C6 A0 to FF and 10 rows each for C7 and C8, 26 rows in all.
    QCOMPARE(grid->ScrollBar()->maximum(), 26 - 6);
    // The first row starts at C6A0, which is an empty cell, so C6A1 is in column 1.
    QCOMPARE(fontstore::CodeOfGridRow(0, grid->Range()), std::uint16_t(0xC6A0));
    QCOMPARE(grid->SelectedColumn(), 1);
  }

  void focusedSelectionIsWhite() {
    GridHarness h;
    h.Show();
    CEudcCodeGrid* grid = h.grid();
    h.SelectCode(0xFA42);
    const QRect selected = grid->CellRect(2, 0).translated(grid->ClientOrigin());
    const QRect other = grid->CellRect(5, 0).translated(grid->ClientOrigin());
    const QRect empty = grid->CellRect(0, 4).translated(grid->ClientOrigin());

    grid->clearFocus();
    QTRY_VERIFY(!grid->hasFocus());
    QImage unfocused = grid->grab().toImage();
    // Without focus, the selected cell is filled grey with a sunken frame: dark at the top left,
    // white at the bottom right.
    QVERIFY(IsColour(unfocused, selected.topLeft() + QPoint(1, 1), QColor(192, 192, 192)));
    QVERIFY(IsColour(unfocused, selected.topLeft(), QColor(128, 128, 128)));  // sunken
    QVERIFY(IsColour(unfocused, selected.bottomRight(), QColor(255, 255, 255)));
    // Other cells have a raised frame, the reverse of the sunken one, and empty cells have no
    // frame at all.
    QVERIFY(IsColour(unfocused, other.topLeft(), QColor(255, 255, 255)));  // raised
    QVERIFY(IsColour(unfocused, other.bottomRight(), QColor(128, 128, 128)));
    QVERIFY(IsColour(unfocused, empty.topLeft(), QColor(192, 192, 192)));  // no frame

    // The window is activated first because focus only moves inside the active window.
    h.window().activateWindow();
    grid->setFocus();
    QTRY_VERIFY(grid->hasFocus());
    QImage focused = grid->grab().toImage();
    // With focus, the selected cell's fill turns white, while other cells stay grey.
    QVERIFY(IsColour(focused, selected.topLeft() + QPoint(1, 1), QColor(255, 255, 255)));
    QVERIFY(IsColour(focused, other.topLeft() + QPoint(1, 1), QColor(192, 192, 192)));
  }

  void wheelScrollsTheView() {
    GridHarness h;
    // An angle delta of -120 is one wheel step down.
    QWheelEvent wheel(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(h.grid(), &wheel);
    QVERIFY(h.grid()->TopRow() > 0);
    // The wheel only scrolls the view and never selects a cell, so the owner is told nothing.
    QVERIFY(h.calls.empty());
  }
};

// ---------------------------------------------------------------------------

class SelectCodeDialogTest : public QObject {
  Q_OBJECT

 private:
  // The members are built in the order they are declared, so the dialog exists before its controls
  // are looked up by their ids.
  struct Dialog {
    CSelectCodeDialog dialog{kStandardFace};
    CEudcCodeGrid* grid = ui::FindControl<CEudcCodeGrid>(&dialog, kIdcCodeGrid);
    CHexCodeEdit* code = ui::FindControl<CHexCodeEdit>(&dialog, kIdcCodeEdit);
    CShapeEdit* shape = ui::FindControl<CShapeEdit>(&dialog, kIdcShapeEdit);
    QComboBox* ranges = ui::FindControl<QComboBox>(&dialog, kIdcRangeList);
    QPushButton* ok = ui::FindControl<QPushButton>(&dialog, ui::kIdOk);
    QPushButton* cancel = ui::FindControl<QPushButton>(&dialog, ui::kIdCancel);

    // Focus tests need the dialog exposed and active, because focus changes and QTRY_VERIFY waits
    // depend on an active window.
    void Show() {
      dialog.show();
      QVERIFY(QTest::qWaitForWindowExposed(&dialog));
      dialog.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&dialog));
    }
    QPoint Cell(int column, int row) const { return CellCentre(grid, column, row); }
  };

 private slots:
  void init() { fixture::RecordMessages(); }
  void cleanup() { fixture::StopRecordingMessages(); }

  // Runs first: the remembered code starts at FA40.
  void firstOpening() {
    // Qt Test runs slots in the order they are declared, and LastCode is shared by the whole
    // process. This check therefore holds only because this slot runs before any dialog is
    // accepted.
    QCOMPARE(CSelectCodeDialog::LastCode(), std::uint16_t(0xFA40));
    Dialog d;
    QCOMPARE(d.dialog.windowTitle(), QStringLiteral("選擇字碼"));
    QCOMPARE(d.dialog.CurrentCode(), std::uint16_t(0xFA40));
    QCOMPARE(d.code->text(), QStringLiteral("FA40"));
    QCOMPARE(d.ranges->currentIndex(), 0);
    QCOMPARE(d.ranges->currentText(), QStringLiteral("FA40 - FEFE"));
    QCOMPARE(d.ranges->count(), 4);
    QCOMPARE(d.ranges->itemText(3), QStringLiteral("C6A1 - C8FE"));
    QCOMPARE(d.grid->Range(), 0);
    auto* radical = ui::FindControl<CRadicalControl>(&d.dialog, kIdcRadical);
    auto* registerButton = ui::FindControl<QPushButton>(&d.dialog, kIdcRegisterReading);
    QVERIFY(radical && radical->isEnabled());
    QCOMPARE(radical->InputMethodCount(), 2);
    QVERIFY(registerButton && !registerButton->isEnabled());
    QCOMPARE(registerButton->text(), QStringLiteral("登錄(&E)"));
    QVERIFY(!ShownMessages().size());
  }

  // Lower-case hex letters become upper case, and digits and backspace pass through. Every other
  // character, including a wide one, becomes 0 and is dropped.
  void hexFilter() {
    const struct {
      char16_t typed, result;
    } cases[] = {{u'a', u'A'}, {u'f', u'F'}, {u'g', 0},      {u'z', 0}, {u'0', u'0'}, {u'9', u'9'},
                 {u'C', u'C'}, {u'G', 0},    {u'\b', u'\b'}, {u' ', 0}, {u'中', 0}};
    for (const auto& c : cases) QCOMPARE(CHexCodeEdit::FilterCharacter(QChar(c.typed)).unicode(), c.result);
  }

  void typingAnEudcCodeSwitchesRange() {
    Dialog d;
    d.Show();
    d.code->setFocus();
    QTRY_VERIFY(d.code->hasFocus());
    // Taking focus empties the code field, so typing starts from nothing.
    QVERIFY(d.code->text().isEmpty());  // emptied on focus
    QTest::keyClicks(d.code, QStringLiteral("8e4"));
    QCOMPARE(d.code->text(), QStringLiteral("8E4"));
    // Three digits are not yet a code, so the current code stays at FA40.
    QCOMPARE(d.dialog.CurrentCode(), std::uint16_t(0xFA40));
    QTest::keyClicks(d.code, QStringLiteral("0"));
    // The fourth digit completes 8E40. It is an EUDC code, so it is selected, the range switches
    // to 1 and focus goes back to the grid.
    QCOMPARE(d.code->text(), QStringLiteral("8E40"));
    QCOMPARE(d.dialog.CurrentCode(), std::uint16_t(0x8E40));
    QCOMPARE(d.ranges->currentIndex(), 1);
    QCOMPARE(d.grid->Range(), 1);
    QTRY_VERIFY(d.grid->hasFocus());
    QVERIFY(ShownMessages().isEmpty());
  }

  void typingAnOrdinaryCodeIsRefused() {
    Dialog d;
    d.Show();
    d.code->setFocus();
    // Without the x, this is A440, which is not an EUDC code. It brings up the refusal message and
    // clears the field.
    QTest::keyClicks(d.code, QStringLiteral("A4x40"));  // x is dropped
    QCOMPARE(ShownMessages(), QStringList{ui::LoadString(kStrCodeNotEudc)});
    QVERIFY(d.code->text().isEmpty());
    QCOMPARE(d.dialog.CurrentCode(), std::uint16_t(0xFA40));
  }

  void shapeFieldTakesTheCharacter() {
    Dialog d;
    d.Show();
    d.shape->setFocus();
    QTRY_VERIFY(d.shape->hasFocus());
    QVERIFY(d.shape->text().isEmpty());
    // The committed character maps back to 8E40 through the EUDC mapping, so it selects that code
    // and the code field follows.
    Commit(d.shape, QString(QChar(0xE311)));  // the PUA character of 8E40
    QCOMPARE(d.dialog.CurrentCode(), std::uint16_t(0x8E40));
    QCOMPARE(d.code->text(), QStringLiteral("8E40"));
    QCOMPARE(d.shape->text(), QString(QChar(0xE311)));

    d.shape->setFocus();
    QTRY_VERIFY(d.shape->hasFocus());
    // One byte gives TypedCode 0, which is refused like any code that is not EUDC.
    QTest::keyClicks(d.shape, QStringLiteral("A"));  // one byte: no code
    QCOMPARE(ShownMessages(), QStringList{ui::LoadString(kStrCodeNotEudc)});
    QVERIFY(d.shape->text().isEmpty());
    Commit(d.shape, QString(QChar(0x4E00)));  // A440, not an EUDC code
    // The second refusal adds a second message, and the code stays at 8E40.
    QCOMPARE(ShownMessages().size(), 2);
    QCOMPARE(d.dialog.CurrentCode(), std::uint16_t(0x8E40));
  }

  void rangeListChoosesTheFirstCode() {
    Dialog d;
    const std::uint16_t first[] = {0xFA40, 0x8E40, 0x8140, 0xC6A1};
    // The items go in reverse, so each step moves to another range.
    for (int item : {3, 2, 1, 0}) {
      // Emitting activated reaches OnRangeChosen in the same way a user's choice does.
      emit d.ranges->activated(item);
      QCOMPARE(d.dialog.CurrentCode(), first[item]);
      QCOMPARE(d.grid->Range(), item);
      QCOMPARE(d.code->text(), QString::fromStdString(fontstore::FormatCodeHex(first[item])));
    }
  }

  void clicksChooseValidCellsOnly() {
    Dialog d;
    d.Show();
    QTest::mouseClick(d.grid, Qt::LeftButton, {}, d.Cell(3, 0));
    QCOMPARE(d.dialog.CurrentCode(), std::uint16_t(0xFA43));
    // Empty cells are not selected, so a click on FAA0 leaves FA43 in place.
    QTest::mouseClick(d.grid, Qt::LeftButton, {}, d.Cell(0, 4));  // FAA0 is empty
    QCOMPARE(d.dialog.CurrentCode(), std::uint16_t(0xFA43));
    QTest::mouseDClick(d.grid, Qt::LeftButton, {}, d.Cell(15, 3));  // FA7F is empty
    QApplication::processEvents();
    QVERIFY(d.dialog.isVisible());
    // A double click on an empty cell neither selects a code nor ends the dialog, so the result
    // stays 0.
    QCOMPARE(d.dialog.result(), 0);
    QCOMPARE(d.dialog.CurrentCode(), std::uint16_t(0xFA43));
  }

  void doubleClickChoosesAndCloses() {
    Dialog d;
    d.Show();
    // Column 5 of row 1, the 50 row, is FA55. A double click on it both selects and accepts, and
    // accepting stores it as the last code.
    QTest::mouseDClick(d.grid, Qt::LeftButton, {}, d.Cell(5, 1));
    QCOMPARE(d.dialog.CurrentCode(), std::uint16_t(0xFA55));
    QTRY_VERIFY(!d.dialog.isVisible());
    QCOMPARE(d.dialog.result(), int(QDialog::Accepted));
    QCOMPARE(CSelectCodeDialog::LastCode(), std::uint16_t(0xFA55));
  }

  void dragFollowsTheCellsInsideTheGrid() {
    Dialog d;
    d.Show();
    QTest::mousePress(d.grid, Qt::LeftButton, {}, d.Cell(1, 0));
    QCOMPARE(d.dialog.CurrentCode(), std::uint16_t(0xFA41));
    // The press grabs the mouse, so moves outside the grid still reach it.
    QCOMPARE(QWidget::mouseGrabber(), d.grid);
    QTest::mouseMove(d.grid, d.Cell(4, 2));
    QCOMPARE(d.dialog.CurrentCode(), std::uint16_t(0xFA64));
    // Far below and left of the grid: the position is held at the cells.
    QTest::mouseMove(d.grid, QPoint(-50, d.grid->height() + 80));
    // Below and to the left, the position is held at column 0 and the last visible row, row 5,
    // which is FAB0.
    QCOMPARE(d.dialog.CurrentCode(), std::uint16_t(0xFAB0));
    QTest::mouseRelease(d.grid, Qt::LeftButton, {}, QPoint(d.grid->width() + 40, -30));
    // A release above and to the right is held at row 0, column 15, which is FA4F.
    QCOMPARE(d.dialog.CurrentCode(), std::uint16_t(0xFA4F));
    QVERIFY(QWidget::mouseGrabber() == nullptr);
    // After the release there is no grab, so a plain move selects nothing.
    QTest::mouseMove(d.grid, d.Cell(6, 1));
    QCOMPARE(d.dialog.CurrentCode(), std::uint16_t(0xFA4F));
  }

  void okKeepsTheCodeCancelDoesNot() {
    {
      Dialog d;
      emit d.ranges->activated(2);
      d.cancel->click();
      QCOMPARE(d.dialog.result(), int(QDialog::Rejected));
    }
    // Cancel leaves the remembered code where it was, so it is not the 8140 that was chosen before
    // cancelling.
    QVERIFY(CSelectCodeDialog::LastCode() != 0x8140);
    {
      Dialog d;
      emit d.ranges->activated(3);
      d.ok->click();
      QCOMPARE(d.dialog.result(), int(QDialog::Accepted));
    }
    QCOMPARE(CSelectCodeDialog::LastCode(), std::uint16_t(0xC6A1));
    // A new dialog opens on the remembered code, in its range.
    Dialog again;
    QCOMPARE(again.dialog.CurrentCode(), std::uint16_t(0xC6A1));
    QCOMPARE(again.grid->Range(), 3);
  }
};

// ---------------------------------------------------------------------------

class AssociateDialogTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<SuitePrefix> prefix_;
  // The chooser lambda captures nothing, so it reaches the path to return and the call log through
  // these function-local statics.
  static QString& ChosenPath() {
    static QString path;
    return path;
  }
  static QStringList& ChooserCalls() {
    static QStringList calls;
    return calls;
  }

  struct Dialog {
    CAssociateDialog dialog;
    CAssociationList* list = ui::FindControl<CAssociationList>(&dialog, kIdcAssociationList);
    QPushButton* Button(int id) { return ui::FindControl<QPushButton>(&dialog, id); }
    int Row(const QString& face) const {
      for (int i = 0; i < list->count(); ++i)
        if (list->FaceOf(i) == face) return i;
      return -1;
    }
    // The row is selected and the chooser's answer set before Modify is clicked, because Modify
    // reads both.
    void Modify(int row, const QString& path) {
      list->setCurrentRow(row);
      ChosenPath() = path;
      Button(kIdcAssociationModify)->click();
    }
  };

  static QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  static QString NewEudcFile(const QString& path) {
    fontstore::CreateEudcFontFile(path.toStdString());
    return path;
  }

 private slots:
  void init() {
    prefix_ = std::make_unique<SuitePrefix>();
    fontstore::EnsureEudcKey();
    ChooserCalls().clear();
    fixture::RecordMessages();
    // The chooser is replaced so that no real file dialog opens. It logs caption, directory and
    // filter, three entries for each call.
    CAssociateDialog::SetFileChooser(
        [](QWidget*, const QString& caption, const QString& directory, const QString& filter) {
          ChooserCalls() << caption << directory << filter;
          return ChosenPath();
        });
  }
  void cleanup() {
    fixture::StopRecordingMessages();
    // The chooser is reset before the prefix goes, so no later dialog uses a test's chooser.
    CAssociateDialog::SetFileChooser(nullptr);
    prefix_.reset();
  }

  void listShowsTheBig5FacesAndTheirFiles() {
    if (!fontstore::WriteEudcLink("Fixture Kai", "/somewhere/kai.tte")) qFatal("the EUDC link cannot be written");
    Dialog d;
    QCOMPARE(d.dialog.windowTitle(), QStringLiteral("關聯"));
    QStringList texts;
    for (int i = 0; i < d.list->count(); ++i) texts << d.list->item(i)->text();
    // The sans, vertical and bitmap faces are left out. The default entry comes first, and each
    // unlinked face shows the no-file text.
    const QStringList expected = {
        QStringLiteral("(預設外字)\\沒有對應"),
        QStringLiteral("AR PL Mingti2L Big5\\沒有對應"),
        QStringLiteral("Fixture Kai\\/somewhere/kai.tte"),
    };
    QCOMPARE(texts, expected);
    QCOMPARE(d.list->FlagsOf(0), 0);
    QCOMPARE(d.list->FlagsOf(2), CAssociationList::kHasFile);
    QCOMPARE(d.list->currentRow(), 0);
    QVERIFY(d.list->FileColumnOffset() >
            QFontMetrics(d.list->font()).horizontalAdvance("AR PL Mingti2L Big5"));
    // The horizontal extent is the file column's offset plus 128 average characters plus 16.
    QCOMPARE(d.list->HorizontalExtent(),
             d.list->FileColumnOffset() + 128 * QFontMetrics(d.list->font()).averageCharWidth() + 16);
  }

  // A font with an English and a Chinese name is one row, under the name its
  // link is kept under.
  void fontWithTwoNamesShowsTheLinkedOne() {
    // With the link kept under the Chinese name, the font appears once, under that name, and the
    // English name's row is gone.
    if (!fontstore::WriteEudcLink("文鼎ＰＬ細上海宋", "/somewhere/ming.tte")) qFatal("the EUDC link cannot be written");
    Dialog d;
    QStringList texts;
    for (int i = 0; i < d.list->count(); ++i) texts << d.list->item(i)->text();
    const QStringList expected = {
        QStringLiteral("(預設外字)\\沒有對應"),
        QStringLiteral("Fixture Kai\\沒有對應"),
        QStringLiteral("文鼎ＰＬ細上海宋\\/somewhere/ming.tte"),
    };
    QCOMPARE(texts, expected);
  }

  void listShowsEveryRowAndTheWholeLinkedPath() {
    const QString longPath = QStringLiteral("/eudc/楷書.tte");
    if (!fontstore::WriteEudcLink("Fixture Kai", longPath.toStdString())) qFatal("the EUDC link cannot be written");
    Dialog d;
    d.dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d.dialog));
    const QFontMetrics metrics(d.list->font());
    const QRect view = d.list->viewport()->rect();
    for (int i = 0; i < d.list->count(); ++i) {
      const QRect row = d.list->visualItemRect(d.list->item(i));
      QVERIFY2(row.height() > metrics.boundingRect(d.list->item(i)->text()).height(),
               qPrintable(QString::number(i)));
      // Every row lies wholly inside the viewport's height, so no row is cut off or needs
      // scrolling to be seen.
      QVERIFY2(view.contains(QRect(view.left(), row.top(), 1, row.height())), qPrintable(QString::number(i)));
      if (i > 0) QVERIFY(d.list->visualItemRect(d.list->item(i - 1)).bottom() < row.top());
    }
    // The whole linked path has to fit within the viewport's width.
    const int fileRight = 16 + 4 + d.list->FileColumnOffset() + metrics.horizontalAdvance(longPath);
    QVERIFY2(fileRight <= view.width(),
             qPrintable(QStringLiteral("%1 > %2").arg(fileRight).arg(view.width())));
    // A longer path chosen with Modify widens the list too.
    const QString longer = QStringLiteral("/eudc/") + QString(10, QLatin1Char('x')) + QStringLiteral(".tte");
    // A path chosen with Modify widens the list in the same way as a path read from the key.
    d.Modify(0, longer);
    QTRY_VERIFY(16 + 4 + d.list->FileColumnOffset() + metrics.horizontalAdvance(longer) <=
                d.list->viewport()->width());
  }

  void modifyToANewFileThenOkCreatesAndLinksIt() {
    const auto before = EudcLinks();
    Dialog d;
    const int row = d.Row(QStringLiteral("Fixture Kai"));
    const QString path = prefix_->Path("windows/kai.tte");
    // The chooser opens in the Windows directory with the .tte filter.
    d.Modify(row, path);
    QCOMPARE(ChooserCalls().value(0), ui::LoadString(kStrChooseEudcFile));
    QCOMPARE(ChooserCalls().value(1), QString::fromStdString(core::WindowsDirectory()));
    QCOMPARE(ChooserCalls().value(2), QStringLiteral("外字檔 (*.tte)"));
    QCOMPARE(d.list->item(row)->text(), QStringLiteral("Fixture Kai\\") + path);
    QCOMPARE(d.list->FlagsOf(row), 0x1001);
    // Modify only records the path. The file is created when OK is pressed.
    QVERIFY(!QFileInfo::exists(path));

    d.Button(ui::kIdOk)->click();
    QCOMPARE(d.dialog.result(), int(QDialog::Accepted));
    QVERIFY(ShownMessages().isEmpty());
    QVERIFY(fontstore::IsValidFontFile(path.toStdString()));
    // Only this face's link may change, and every other value in the key stays as it was.
    auto expected = before;
    expected["Fixture Kai"] = path.toStdString();
    QCOMPARE(EudcLinks(), expected);
    QCOMPARE(d.dialog.ResultValueName(), QStringLiteral("Fixture Kai"));
    QCOMPARE(d.dialog.ResultFilePath(), path);
  }

  void modifyThenCancelChangesNothing() {
    if (!fontstore::WriteEudcLink("Fixture Kai", "/somewhere/kai.tte")) qFatal("the EUDC link cannot be written");
    const auto before = EudcLinks();
    Dialog d;
    const QString path = prefix_->Path("windows/new.tte");
    d.Modify(d.Row(QStringLiteral("Fixture Kai")), path);
    // Two rows are modified before Cancel, and neither of them may leave a file or a link behind.
    d.Modify(0, prefix_->Path("windows/default.tte"));
    d.Button(ui::kIdCancel)->click();
    QCOMPARE(d.dialog.result(), int(QDialog::Rejected));
    QCOMPARE(EudcLinks(), before);
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(!QFileInfo::exists(prefix_->Path("windows/default.tte")));
  }

  void removeThenOkDeletesTheLink() {
    const QString kai = NewEudcFile(prefix_->Path("kai.tte"));
    if (!fontstore::WriteEudcLink("Fixture Kai", kai.toStdString())) qFatal("the EUDC link cannot be written");
    if (!fontstore::WriteEudcLink("AR PL Mingti2L Big5", "/other/ming.tte")) qFatal("the EUDC link cannot be written");
    Dialog d;
    const int row = d.Row(QStringLiteral("Fixture Kai"));
    d.list->setCurrentRow(row);
    d.Button(kIdcAssociationRemove)->click();
    QCOMPARE(d.list->item(row)->text(), QStringLiteral("Fixture Kai\\沒有對應"));
    // Remove marks the row as changed and clears its file. The link itself is deleted only when OK
    // is pressed.
    QCOMPARE(d.list->FlagsOf(row), CAssociationList::kChanged);
    d.Button(ui::kIdOk)->click();
    QCOMPARE(d.dialog.result(), int(QDialog::Accepted));
    // Only the removed face's link goes, and the other one stays.
    QCOMPARE(EudcLinks(), (std::map<std::string, std::string>{{"AR PL Mingti2L Big5", "/other/ming.tte"}}));
    QVERIFY(d.dialog.ResultValueName().isEmpty());
    QVERIFY(d.dialog.ResultFilePath().isEmpty());
    QVERIFY(QFileInfo::exists(kai));  // the file itself stays
  }

  // Remove on a row with no file changes nothing, so its flags stay 0.
  void removeWithoutAFileDoesNothing() {
    Dialog d;
    const int row = d.Row(QStringLiteral("Fixture Kai"));
    d.list->setCurrentRow(row);
    d.Button(kIdcAssociationRemove)->click();
    QCOMPARE(d.list->FlagsOf(row), 0);
  }

  void defaultEntryWritesTheSystemDefault() {
    Dialog d;
    const QString path = prefix_->Path("windows/EUDC.tte");
    d.Modify(0, path);
    QCOMPARE(d.list->item(0)->text(), QStringLiteral("(預設外字)\\") + path);
    d.Button(ui::kIdOk)->click();
    // The default row is written under the value name SystemDefaultEUDCFont.
    QCOMPARE(EudcLinks(),
             (std::map<std::string, std::string>{{"SystemDefaultEUDCFont", path.toStdString()}}));
    QCOMPARE(d.dialog.ResultValueName(), QStringLiteral("SystemDefaultEUDCFont"));
    QCOMPARE(d.dialog.ResultFilePath(), path);
  }

  void heldSuspensionWritesNothing() {
    Dialog d;
    const QString path = prefix_->Path("windows/held.tte");
    d.Modify(d.Row(QStringLiteral("Fixture Kai")), path);
    {
      // While another holder keeps the suspension, OK cannot suspend, so it shows the message and
      // writes nothing.
      fixture::SuspensionHeldElsewhere other;
      QVERIFY(other.Held());
      d.Button(ui::kIdOk)->click();
    }
    QCOMPARE(ShownMessages(), QStringList{ui::LoadString(kStrCannotSuspend)});
    QVERIFY(d.dialog.isVisible() || d.dialog.result() != QDialog::Accepted);
    QVERIFY(EudcLinks().empty());
    QVERIFY(!QFileInfo::exists(path));
  }

  void modifyRefusesAFileThatIsNoFont_data() {
    // Each case is a file that Modify must refuse: plain text, or a good EUDC file cut short.
    QTest::addColumn<int>("keep");  // bytes of a good EUDC file kept; -1: no font at all
    QTest::newRow("text named .tte") << -1;
    QTest::newRow("EUDC file cut to 30000 bytes") << 30000;
    QTest::newRow("EUDC file cut inside its table directory") << 40;
  }

  void modifyRefusesAFileThatIsNoFont() {
    QFETCH(int, keep);
    const QString bad = prefix_->Path("bad.tte");
    if (keep < 0) {
      fixture::WriteText(bad.toStdString(), "this is not a font");
    } else {
      NewEudcFile(bad);
      QVERIFY(QFileInfo(bad).size() > keep);
      QVERIFY(QFile::resize(bad, keep));
    }
    // The bytes are read before the dialog opens, to show later that neither Modify nor OK touches
    // the file.
    const QByteArray bytes = ReadAll(bad);
    Dialog d;
    const int row = d.Row(QStringLiteral("Fixture Kai"));
    d.Modify(row, bad);
    QCOMPARE(ShownMessages(), QStringList{ui::LoadString(kStrNotEudcFile)});
    QCOMPARE(ShownMessages().value(0), QStringLiteral("這不是一個正確的外字檔案。"));
    // A refused file leaves the row as it was, with the no-file text and flags 0.
    QCOMPARE(d.list->item(row)->text(), QStringLiteral("Fixture Kai\\沒有對應"));
    QCOMPARE(d.list->FlagsOf(row), 0);
    d.Button(ui::kIdOk)->click();
    QVERIFY(EudcLinks().empty());
    QCOMPARE(ReadAll(bad), bytes);
  }

  void damagedFileThatAppearsAfterModifyIsNotLinked() {
    const QString path = prefix_->Path("late.tte");
    Dialog d;
    d.Modify(d.Row(QStringLiteral("Fixture Kai")), path);
    // The file is checked again when OK is pressed. A damaged file that appears after Modify gets
    // no link and is not rewritten.
    NewEudcFile(path);
    QVERIFY(QFile::resize(path, 30000));
    const QByteArray bytes = ReadAll(path);
    d.Button(ui::kIdOk)->click();
    QVERIFY(EudcLinks().empty());
    QCOMPARE(ReadAll(path), bytes);
    QCOMPARE(ShownMessages().size(), 1);
  }

  void linkWrittenReachesTheFontconfigMirror() {
    Dialog d;
    const QString path = prefix_->Path("windows/mirrored.tte");
    d.Modify(d.Row(QStringLiteral("Fixture Kai")), path);
    d.Button(ui::kIdOk)->click();
    QCOMPARE(d.dialog.result(), int(QDialog::Accepted));
    const QString mirror = QString::fromStdString(fontstore::FontconfigMirrorPath());
    // The mirror file lives under the test's prefix, so tests never touch the user's real
    // fontconfig files.
    QVERIFY2(mirror.startsWith(prefix_->Root()), qPrintable(mirror));
    QVERIFY(QString::fromUtf8(ReadAll(mirror))
                .contains(QString::fromStdString(fontstore::MirrorFamilyName(path.toStdString()))));
    // Other programs reach the file through the suite's own font folder.
    bool linked = false;
    // Some entry of the suite's font link folder must be a symlink that points at the chosen file.
    for (const auto& entry : std::filesystem::directory_iterator(fontstore::FontconfigLinkFolder()))
      linked |= entry.is_symlink() && std::filesystem::read_symlink(entry.path()) == path.toStdString();
    QVERIFY(linked);
  }

  void existingFileIsLinkedAsItIs() {
    const QString path = NewEudcFile(prefix_->Path("existing.tte"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Extra bytes are appended, so any rewrite of the file would show in the comparison below.
    file.seek(file.size());
    file.write("kept", 4);  // anything a fresh file would not have
    file.close();
    const QByteArray bytes = [&path] {
      QFile f(path);
      f.open(QIODevice::ReadOnly);
      return f.readAll();
    }();
    Dialog d;
    const int row = d.Row(QStringLiteral("Fixture Kai"));
    d.Modify(row, path);
    QCOMPARE(d.list->FlagsOf(row), 0x1003);
    d.Button(ui::kIdOk)->click();
    QCOMPARE(d.dialog.result(), int(QDialog::Accepted));
    QFile after(path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), bytes);
    QCOMPARE(EudcLinks()["Fixture Kai"], path.toStdString());
  }

  void readOnlyFileKeepsTheDialogOpen() {
    const QString path = NewEudcFile(prefix_->Path("readonly.tte"));
    // The file can be read but not written. OK therefore shows the read-only message and the
    // dialog stays open.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    Dialog d;
    d.Modify(d.Row(QStringLiteral("Fixture Kai")), path);
    d.dialog.show();
    d.Button(ui::kIdOk)->click();
    QCOMPARE(ShownMessages(), QStringList{ui::FormatString(kStrReadOnly, path)});
    QVERIFY(d.dialog.isVisible());
    QCOMPARE(EudcLinks()["Fixture Kai"], path.toStdString());  // written before the check
    QVERIFY(d.dialog.ResultFilePath().isEmpty());
  }

  // The registry not taking the link (its hive replaced by a folder) is
  // said, and the dialog stays open instead of closing as if it were linked.
  void aLinkTheRegistryRefusesIsReported() {
    const QString path = prefix_->Path("windows/refused.tte");
    Dialog d;
    d.Modify(d.Row(QStringLiteral("Fixture Kai")), path);
    d.dialog.show();
    const QString hive = QString::fromStdString(core::RegistryHivePath(core::RegistryRoot::CurrentUser));
    // The hive file is replaced by a folder of the same name, so writing the link fails.
    QVERIFY(QFile::rename(hive, hive + ".saved"));
    QVERIFY(QDir().mkdir(hive));
    d.Button(ui::kIdOk)->click();
    // The hive is put back before any check, so a failing comparison cannot leave it broken for
    // later tests.
    QVERIFY(QDir().rmdir(hive));
    QVERIFY(QFile::rename(hive + ".saved", hive));
    QCOMPARE(ShownMessages(), QStringList{ui::FormatString(kStrCannotLink, QStringLiteral("Fixture Kai"))});
    QVERIFY(d.dialog.isVisible());
    QVERIFY(d.dialog.ResultFilePath().isEmpty());
    QVERIFY(EudcLinks().empty());
  }

  void fileThatCannotBeCreatedIsReported() {
    const QString path = prefix_->Path("no/such/folder/x.tte");
    // An old link is written first to show that OK removes it, even though creating the new file
    // fails.
    if (!fontstore::WriteEudcLink("Fixture Kai", "/old/kai.tte")) qFatal("the EUDC link cannot be written");
    Dialog d;
    d.Modify(d.Row(QStringLiteral("Fixture Kai")), path);
    d.dialog.show();
    d.Button(ui::kIdOk)->click();
    QCOMPARE(ShownMessages(), QStringList{ui::FormatString(kStrCannotCreate, path)});
    QVERIFY(d.dialog.isVisible());  // the selected file is missing: no message, no close
    QVERIFY(EudcLinks().empty());   // the old link is gone
  }
};

int main(int argc, char** argv) {
  // The fonts and the prefix are set up before QApplication and last until the run ends.
  FontEnvironment fonts;
  SuitePrefix prefix;
  QApplication app(argc, argv);
  charsmith::RegisterCharsmithStrings();
  // The three test objects run in this order in one process, which keeps firstOpening ahead of
  // every dialog that changes the remembered code.
  return fixture::RunTestObjects<CodeGridTest, SelectCodeDialogTest, AssociateDialogTest>(argc, argv);
}

#include "CodeselTest.moc"
