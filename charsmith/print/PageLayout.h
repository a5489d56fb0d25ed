// Printed code tables: where everything lands on a page, which codes go on
// each page, and the rules of the print dialog's fields. All positions and
// sizes are printer device pixels; the measuring (text extents in the glyph
// and label fonts) and the drawing belong to the caller.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fontstore/EudcCodeSpace.h"

namespace charsmith {

using fontstore::Code;

inline constexpr int kGlyphPointSize = 18;
inline constexpr int kLabelPointSize = 9;

// The printer as its driver describes it.
struct PrinterGeometry {
  int horzRes = 0;     // printable width (HORZRES)
  int vertRes = 0;     // printable height (VERTRES)
  int logPixelsX = 0;  // pixels per inch
  int logPixelsY = 0;
  int offsetX = 0;        // unprintable left margin (printing offset)
  int offsetY = 0;        // unprintable top margin
  int physicalWidth = 0;  // the whole sheet
  int physicalHeight = 0;
};

struct PageRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const PageRect&) const = default;
};

// The rectangle three quarters of an inch inside the sheet's edges, in the
// coordinates of the printable area. Where the printer cannot print that
// close to an edge, the printable area's edge is used instead.
PageRect PrintableArea(const PrinterGeometry& printer);

struct TextExtent {
  int width = 0;
  int height = 0;
};

// What the caller measured with the printer's fonts.
struct PageMeasures {
  TextExtent glyph;      // "字" in the glyph font (gw, gh)
  TextExtent label;      // "字" in the label font (lw, lh)
  int header1Width = 0;  // the two header texts in the label font (w1, w2)
  int header2Width = 0;
  int logPixelsY = 0;
  std::vector<int> maxKeys;  // of each chosen input method, in the dialog's order
};

struct PageLayout {
  PageRect area;
  int gw = 0, gh = 0, lw = 0, lh = 0;
  int headerX1 = 0, headerX2 = 0;
  int headerHeight = 0;
  int penWidth = 0;            // the rule; 0 draws one pixel wide
  int gap = 0;                 // between columns
  int codeOffset = 0;          // cell's left edge to its code
  int firstReadingOffset = 0;  // code to the first reading
  std::vector<int> readingWidths;
  int cellWidth = 0;
  int rowHeight = 0;
  int columnHeaderHeight = 0;
  int columns = 0;
  int rows = 0;
  int x0 = 0, y0 = 0;

  int CellsPerPage() const { return columns * rows; }
  // Cells run down a column, then on to the next column.
  int ColumnOfCell(int cell) const { return cell / rows; }
  int RowOfCell(int cell) const { return cell % rows; }
  int ColumnLeft(int column) const;  // X(c)
  int GridTop() const;               // the first row's top
  int GlyphTop(int row) const;
  int TextTop(int row) const;  // codes and readings
  int HeadingTop() const;      // column headings
  int RuleY() const;
  // Left edge of the reading (and heading) of chosen input method k.
  int ReadingLeft(int column, int method) const;
};

// The layout for a printable area; nullopt when not even one row or one
// column fits (the job then prints nothing).
std::optional<PageLayout> ComputePageLayout(const PageRect& area, const PageMeasures& measures);

// --- One page ---

struct PageItem {
  enum Kind {
    Glyph,  // the character of code, in the glyph font
    Text,   // text, in the label font
    Rule,   // a horizontal line from (x, y) to (x2, y) with the rule pen
  };
  Kind kind = Text;
  int x = 0;  // left edge; texts and glyphs hang from y (their top)
  int y = 0;
  int x2 = 0;
  Code code = 0;
  std::string text;
  bool operator==(const PageItem&) const = default;
};

struct PageTexts {
  std::string header1;                   // "字型：" and the font name
  std::string header2;                   // "外字檔案：" and the file path
  std::string codeHeading;               // "內碼"
  std::vector<std::string> methodNames;  // of the chosen input methods
};

// The reading of a code in chosen input method k (empty: nothing is drawn).
using ReadingLookup = std::function<std::string(int method, Code code)>;

// Everything on a page of cells (0 = empty cell), in drawing order: glyphs,
// page header, column headings with their rules, codes and readings.
std::vector<PageItem> ComposePage(const PageLayout& layout, std::span<const Code> cells,
                                  const PageTexts& texts, const ReadingLookup& reading);

// --- Paging ---

// Hands out the EUDC codes from first to last, a page at a time.
class CodePager {
 public:
  CodePager(Code first, Code last, int cellsPerPage);
  // Fills cells (resized to a page, unused cells 0) with the next codes;
  // false when no code was left.
  bool FillNextPage(std::vector<Code>& cells);

 private:
  std::uint32_t current_;
  std::uint32_t last_;
  std::size_t cellsPerPage_;
};

// The EUDC codes from first to last, and the pages they fill.
int CountEudcCodes(Code first, Code last);
int CountPages(Code first, Code last, int cellsPerPage);

// --- The print dialog ---

inline constexpr Code kFirstPrintedCode = 0x8140;  // 全部
inline constexpr Code kLastPrintedCode = 0xFEFE;

// The texts the two code fields get when range index (0-3) is chosen.
std::pair<std::string, std::string> RangeFieldTexts(int rangeIndex);

enum class CodeFieldCheck {
  Incomplete,  // fewer than four characters: nothing happens yet
  Valid,       // an EUDC code: the focus moves on
  Invalid,     // kStrCodeNotEudc; the field is emptied
};
CodeFieldCheck CheckCodeField(std::string_view text);

// The codes OK prints: everything for 全部, else the two fields when both
// hold EUDC codes and the last is not below the first; nullopt keeps the
// dialog open.
std::optional<std::pair<Code, Code>> ConfirmCodeRange(bool allCodes, std::string_view firstText,
                                                      std::string_view lastText);

// An input method is offered when twice its key count fits a 13-byte reading.
bool OffersReadingsOf(int maxKeys);

// The font name in the header and the job: the face, or defaultName for the
// system's default EUDC file.
std::string PrintedFontName(const std::string& faceName, const std::string& defaultName);

}  // namespace charsmith
