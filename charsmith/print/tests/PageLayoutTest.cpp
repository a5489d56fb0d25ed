/*
 * Tests the pure parts of printing. It checks the printable area taken from printer geometry, the
 * layout numbers derived from font measures, the items composed for a page, the paging over EUDC
 * codes, and the print dialog's field rules. The expected numbers are worked by hand from the
 * Measures() values, as the inline comments show.
 */
#include "charsmith/print/PageLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using charsmith::CodeFieldCheck;
using charsmith::CodePager;
using charsmith::PageItem;
using charsmith::PageLayout;
using charsmith::PageMeasures;
using charsmith::PageRect;

// --- Printable area ---

TEST(PrintableArea, ThreeQuartersOfAnInchFromEachEdge) {
  struct Case {
    const char* label;
    // Geometry fields in order: printable width and height, dpi x and y, left and top offsets,
    // sheet width and height. The expected rect is in printable-area coordinates.
    charsmith::PrinterGeometry printer;
    PageRect expected;
  } cases[] = {
      // Letter at 600 dpi: 150 unprintable at left and top, 50 at right and bottom.
      {"letter 600 dpi", {4900, 6400, 600, 600, 150, 150, 5100, 6600}, {300, 300, 4500, 6000}},
      // A PDF page has no unprintable margins: A4 at 1200 dpi.
      {"A4 pdf 1200 dpi", {9921, 14031, 1200, 1200, 0, 0, 9921, 14031}, {900, 900, 9021, 13131}},
      // 300 x 150 dpi: x and y margins differ (225 and 112).
      {"uneven dpi", {2400, 1500, 300, 150, 30, 10, 2550, 1550}, {195, 102, 2295, 1428}},
      // A printer that cannot reach within 3/4 inch keeps to its printable edge.
      {"wide hardware margins", {1000, 1000, 100, 100, 90, 80, 1200, 1200}, {0, 0, 1000, 1000}},
  };
  // Each case is checked separately, and its label names the one that fails.
  for (const auto& c : cases) EXPECT_EQ(charsmith::PrintableArea(c.printer), c.expected) << c.label;
}

// --- Layout numbers ---

// 18-point glyphs and 9-point labels at 600 dpi.
PageMeasures Measures(std::vector<int> maxKeys) {
  PageMeasures m;
  // 18 points at 600 dpi is 18 * 600 / 72 = 150 pixels; the labels are 9 points, which is 75
  // pixels.
  m.glyph = {150, 150};
  m.label = {75, 75};
  m.header1Width = 600;
  m.header2Width = 1500;
  m.logPixelsY = 600;
  m.maxKeys = std::move(maxKeys);
  return m;
}

TEST(PageLayout, NumbersWithTwoInputMethods) {
  // The area is 4200 wide and 5700 high. Readings of 4 and 5 keys give two reading columns.
  auto l = charsmith::ComputePageLayout({300, 300, 4500, 6000}, Measures({4, 5}));
  ASSERT_TRUE(l);
  // Each value carries a name so a mismatch reports which field is wrong.
  struct Value {
    const char* name;
    int actual, expected;
  } values[] = {
      {"header x1", l->headerX1, 1200},  // 300 + (4200 - 1500 - 600 - 300) / 2
      {"header x2", l->headerX2, 2100},  // x1 + 600 + 300
      {"header height", l->headerHeight, 225},
      {"pen width", l->penWidth, 8},  // 600 / 72
      {"gap", l->gap, 450},
      {"code offset", l->codeOffset, 187},                   // 150 + 75 / 2
      {"first reading offset", l->firstReadingOffset, 262},  // 150 + 225 / 2
      {"reading width 0", l->readingWidths[0], 412},         // 4 * 75 + 112
      {"reading width 1", l->readingWidths[1], 487},         // 5 * 75 + 112
      {"cell width", l->cellWidth, 1236},                    // 150 + 150 + 899 + 37
      {"row height", l->rowHeight, 186},                     // 150 + 2 * 18
      {"column header height", l->columnHeaderHeight, 119},  // 93 + 8 + 18
      {"columns", l->columns, 2},                            // 4650 / 1686
      {"rows", l->rows, 28},                                 // (5700 - 225 - 119) / 186
      {"x0", l->x0, 939},                                    // 300 + (4650 - 3372) / 2
      {"y0", l->y0, 374},                                    // 300 + (5700 - 5208 - 344) / 2
  };
  for (const auto& v : values) EXPECT_EQ(v.actual, v.expected) << v.name;
  // Two columns of 28 rows give 56 cells.
  EXPECT_EQ(l->CellsPerPage(), 56);
}

// With no reading columns a cell holds only the glyph, the code and half a label of padding.
TEST(PageLayout, WithoutInputMethodsCellsAreNarrowerAndMore) {
  auto l = charsmith::ComputePageLayout({300, 300, 4500, 6000}, Measures({}));
  ASSERT_TRUE(l);
  EXPECT_EQ(l->cellWidth, 150 + 2 * 75 + 75 / 2);
  // 4650 is the 4200 width plus one gap, because n columns need only n - 1 gaps. Each column takes
  // cellWidth 337 plus gap 450 = 787, and 4650 / 787 gives 5.
  EXPECT_EQ(l->columns, 5);  // 4650 / 787
  EXPECT_EQ(l->x0, 657);     // 300 + (4650 - 5 * 787) / 2
  // Heights do not depend on the input methods, so the row count is the same as with two methods.
  EXPECT_EQ(l->rows, 28);
}

// The centred header start, 300 + (4200 - 5000 - 600 - 300) / 2, would fall left of the area, so
// it is held at the area's left edge.
TEST(PageLayout, AHeaderWiderThanThePageStartsAtItsLeftEdge) {
  PageMeasures m = Measures({});
  m.header2Width = 5000;  // a long file path
  auto l = charsmith::ComputePageLayout({300, 300, 4500, 6000}, m);
  ASSERT_TRUE(l);
  EXPECT_EQ(l->headerX1, 300);
  EXPECT_EQ(l->headerX2, 300 + 600 + 300);
}

// Checks the centring rule itself rather than particular numbers: the spare space on opposite
// sides differs by at most one pixel of rounding, on both axes.
TEST(PageLayout, CentredBlockSplitsTheSpareSpaceEqually) {
  auto l = charsmith::ComputePageLayout({300, 300, 4500, 6000}, Measures({4}));
  ASSERT_TRUE(l);
  const int blockWidth = l->columns * l->cellWidth + (l->columns - 1) * l->gap;
  const int leftSpare = l->x0 - l->area.left;
  const int rightSpare = l->area.right - (l->x0 + blockWidth);
  EXPECT_LE(std::abs(leftSpare - rightSpare), 1);
  const int blockHeight = l->headerHeight + l->columnHeaderHeight + l->rows * l->rowHeight;
  const int topSpare = l->y0 - l->area.top;
  const int bottomSpare = l->area.bottom - (l->y0 + blockHeight);
  EXPECT_LE(std::abs(topSpare - bottomSpare), 1);
}

// Each case is one pixel short of the minimum: 1235 is one under cellWidth 1236, and 185 is one
// under the 186-pixel row height.
TEST(PageLayout, NoRoomNoLayout) {
  struct Case {
    const char* label;
    PageRect area;
  } cases[] = {
      {"narrower than one cell", {0, 0, 1235, 6000}},
      {"lower than headers and one row", {0, 0, 4000, 225 + 119 + 185}},
      {"nothing at all", {0, 0, 0, 0}},
      {"inverted", {500, 500, 100, 100}},
  };
  for (const auto& c : cases) EXPECT_FALSE(charsmith::ComputePageLayout(c.area, Measures({4, 5}))) << c.label;
  // Exactly one cell's width, and both header heights plus one row's height, is enough for a
  // layout.
  EXPECT_TRUE(charsmith::ComputePageLayout({0, 0, 1236, 225 + 119 + 186}, Measures({4, 5})));
  // Measures left at their defaults give no layout either.
  EXPECT_FALSE(charsmith::ComputePageLayout({0, 0, 4000, 4000}, PageMeasures{}));
}

// --- Page contents ---

TEST(ComposePage, ItemsLandWhereTheLayoutSays) {
  // Cells fill columns first: index = column * rows + row, so 29 = 1 * 28 + 1.
  auto l = charsmith::ComputePageLayout({300, 300, 4500, 6000}, Measures({4, 5}));
  ASSERT_TRUE(l);
  // Cell 0 is column 0 row 0; cell 29 is column 1 row 1; the rest is empty.
  std::vector<charsmith::Code> cells(l->CellsPerPage(), 0);
  cells[0] = 0xFA40;
  cells[29] = 0xFA41;
  // Page texts in order: the font header, the file header, the code column heading, and one
  // heading per input method.
  charsmith::PageTexts texts{"字型：新細明體", "外字檔案：/x/EUDC.tte", "內碼", {"注音", "倉頡"}};
  // Only FA40 has a reading, and only for method 1; empty readings produce no item.
  auto reading = [](int method, charsmith::Code code) -> std::string {
    if (code == 0xFA40 && method == 1) return "中一";
    return {};
  };
  const auto items = charsmith::ComposePage(*l, cells, texts, reading);

  const int x1 = 939 + 1686;  // X(1)
  // Drawing order: the glyphs first, then the two header lines, then each column's rule and
  // headings, then the codes and readings of each filled cell.
  const std::vector<PageItem> expected = {
      {PageItem::Glyph, 939, 736, 0, 0xFA40, ""},  // 374 + 225 + 119 + 18
      {PageItem::Glyph, x1, 736 + 186, 0, 0xFA41, ""},
      {PageItem::Text, 1200, 374, 0, 0, "字型：新細明體"},
      {PageItem::Text, 2100, 374, 0, 0, "外字檔案：/x/EUDC.tte"},
      {PageItem::Rule, 939, 692, 939 + 1236, 0, ""},  // 718 - 18 - 8
      {PageItem::Text, 939 + 187, 599, 0, 0, "內碼"},
      {PageItem::Text, 939 + 449, 599, 0, 0, "注音"},
      {PageItem::Text, 939 + 861, 599, 0, 0, "倉頡"},
      {PageItem::Rule, x1, 692, x1 + 1236, 0, ""},
      {PageItem::Text, x1 + 187, 599, 0, 0, "內碼"},
      {PageItem::Text, x1 + 449, 599, 0, 0, "注音"},
      {PageItem::Text, x1 + 861, 599, 0, 0, "倉頡"},
      {PageItem::Text, 939 + 187, 773, 0, 0xFA40, "FA40"},  // 718 + (186 - 75) / 2
      {PageItem::Text, 939 + 861, 773, 0, 0xFA40, "中一"},  // the 注音 reading is empty
      {PageItem::Text, x1 + 187, 773 + 186, 0, 0xFA41, "FA41"},
  };
  // The whole vector is compared, so both the positions and the order of the items are checked.
  EXPECT_EQ(items, expected);
}

// Empty cells add nothing; only the two header lines and, per column, one rule and the 內碼 heading
// remain.
TEST(ComposePage, EmptyPageStillHasItsHeadings) {
  auto l = charsmith::ComputePageLayout({300, 300, 4500, 6000}, Measures({}));
  ASSERT_TRUE(l);
  std::vector<charsmith::Code> cells(l->CellsPerPage(), 0);
  const auto items = charsmith::ComposePage(*l, cells, {"a", "b", "內碼", {}}, {});
  EXPECT_EQ(items.size(), 2u + 2u * l->columns);
  EXPECT_EQ(std::count_if(items.begin(), items.end(), [](auto& i) { return i.kind == PageItem::Rule; }),
            l->columns);
}

// --- Paging ---

std::vector<std::vector<charsmith::Code>> AllPages(charsmith::Code first, charsmith::Code last, int perPage) {
  // FillNextPage refills cells and returns false once the range is used up.
  CodePager pager(first, last, perPage);
  std::vector<std::vector<charsmith::Code>> pages;
  std::vector<charsmith::Code> cells;
  while (pager.FillNextPage(cells)) {
    pages.push_back(cells);
    // Stops after 10000 pages, so a pager that keeps returning true ends the test instead of
    // looping forever.
    if (pages.size() > 10000) break;
  }
  return pages;
}

TEST(CodePager, OneCodeOnOnePage) {
  // A page is always padded to perPage cells, with 0 after the last code.
  auto pages = AllPages(0xC6A1, 0xC6A1, 56);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0][0], 0xC6A1);
  EXPECT_TRUE(std::all_of(pages[0].begin() + 1, pages[0].end(), [](auto c) { return c == 0; }));
}

TEST(CodePager, AllCodesAreTheEudcCodes) {
  auto pages = AllPages(charsmith::kFirstPrintedCode, charsmith::kLastPrintedCode, 100);
  std::vector<charsmith::Code> codes;
  for (auto& page : pages)
    for (auto c : page)
      if (c) codes.push_back(c);
  // 6217 codes at 100 per page round up to 63 pages; CountPages must agree with the pager.
  EXPECT_EQ(codes.size(), 6217u);
  EXPECT_EQ(pages.size(), 63u);
  EXPECT_EQ(charsmith::CountPages(0x8140, 0xFEFE, 100), 63);
  for (charsmith::Code c : {0xC6A1, 0xC8FE, 0xFA40, 0xFEFE, 0x8140, 0xA0FE})
    EXPECT_TRUE(std::binary_search(codes.begin(), codes.end(), c)) << std::hex << c;
  // Trail bytes 3F, 7F, A0 and FF, and the A1 lead byte between A0FE and C6A1, are not printed
  // codes.
  for (charsmith::Code c : {0xA0FF, 0xA140, 0xC6A0, 0xC8FF, 0xFA3F, 0x817F, 0x81A0})
    EXPECT_FALSE(std::binary_search(codes.begin(), codes.end(), c)) << std::hex << c;
}

TEST(CodePager, ExactlyFullPagesEndThere) {
  // FA40-FA7E is 63 codes, FAA1-FAFE 94: 157 on lead byte FA.
  struct Case {
    charsmith::Code first, last;
    int perPage;
    std::size_t pages;
  } cases[] = {
      {0xFA40, 0xFAFE, 157, 1}, {0xFA40, 0xFAFE, 63, 3}, {0xFA40, 0xFA7E, 63, 1},
      {0xFA40, 0xFA7F, 63, 1},  {0xFA7F, 0xFAA0, 10, 0}, {0xFEFE, 0xFFFF, 5, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AllPages(c.first, c.last, c.perPage).size(), c.pages) << std::hex << c.first;
    EXPECT_EQ(charsmith::CountPages(c.first, c.last, c.perPage), static_cast<int>(c.pages));
  }
}

// --- The dialog's fields ---

TEST(PrintDialogRules, RangeFieldsAndCodeChecks) {
  // The index picks one of four ranges and gives the default texts of the 從 and 到 fields.
  EXPECT_EQ(charsmith::RangeFieldTexts(0), (std::pair<std::string, std::string>{"FA40", "FEFE"}));
  EXPECT_EQ(charsmith::RangeFieldTexts(1), (std::pair<std::string, std::string>{"8E40", "A0FE"}));
  EXPECT_EQ(charsmith::RangeFieldTexts(2), (std::pair<std::string, std::string>{"8140", "8DFE"}));
  EXPECT_EQ(charsmith::RangeFieldTexts(3), (std::pair<std::string, std::string>{"C6A1", "C8FE"}));

  struct Case {
    const char* text;
    CodeFieldCheck check;
  } cases[] = {
      {"", CodeFieldCheck::Incomplete},  {"FA4", CodeFieldCheck::Incomplete},
      {"FA40", CodeFieldCheck::Valid},   {"fa40", CodeFieldCheck::Valid},
      {"C6A1x", CodeFieldCheck::Valid},  {"A440", CodeFieldCheck::Invalid},
      {"C6A0", CodeFieldCheck::Invalid}, {"FA7F", CodeFieldCheck::Invalid},
      {"zzzz", CodeFieldCheck::Invalid},
  };
  // Fewer than four characters is Incomplete. Case is ignored, and characters after the fourth are
  // not checked. A code outside the printed ranges is Invalid.
  for (const auto& c : cases) EXPECT_EQ(charsmith::CheckCodeField(c.text), c.check) << c.text;
}

TEST(PrintDialogRules, ConfirmingTheRange) {
  using R = std::optional<std::pair<charsmith::Code, charsmith::Code>>;
  struct Case {
    bool all;
    const char* first;
    const char* last;
    R expected;
  } cases[] = {
      {true, "", "", R{{0x8140, 0xFEFE}}},          {false, "FA40", "FA41", R{{0xFA40, 0xFA41}}},
      {false, "C6A1", "C6A1", R{{0xC6A1, 0xC6A1}}}, {false, "FA41", "FA40", std::nullopt},
      {false, "FA4", "FA40", std::nullopt},         {false, "FA40", "", std::nullopt},
      {false, "A140", "FA40", std::nullopt},
  };
  // "All" ignores both fields and gives 8140 to FEFE. Equal ends are accepted; a reversed,
  // incomplete, empty or unprintable end gives nullopt.
  for (const auto& c : cases)
    EXPECT_EQ(charsmith::ConfirmCodeRange(c.all, c.first, c.last), c.expected) << c.first;
}

TEST(PrintDialogRules, InputMethodsAndFontName) {
  // Input methods with 0 to 6 keys are offered; 7 and -1 are not.
  for (int keys = 0; keys <= 6; ++keys) EXPECT_TRUE(charsmith::OffersReadingsOf(keys)) << keys;
  EXPECT_FALSE(charsmith::OffersReadingsOf(7));
  EXPECT_FALSE(charsmith::OffersReadingsOf(-1));
  // Only the system default name is replaced by the given text; any other face is printed as it
  // is.
  EXPECT_EQ(charsmith::PrintedFontName("SystemDefaultEUDCFont", "(預設外字)"), "(預設外字)");
  EXPECT_EQ(charsmith::PrintedFontName("新細明體", "(預設外字)"), "新細明體");
}

}  // namespace
