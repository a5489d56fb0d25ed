/*
 * Turns printer geometry and font measurements into a grid of code cells, turns one page of cells
 * into a flat list of items to draw, and splits a code range into pages. PrintableArea gives the
 * rectangle that ComputePageLayout divides into columns and rows. The resulting PageLayout's
 * position helpers are what ComposePage calls for every glyph, text and rule. CodePager,
 * CountEudcCodes and CountPages all walk the range with IsEudcCode, so the page count matches what
 * the pager hands out. The remaining functions hold the print dialog's field rules.
 */
#include "charsmith/print/PageLayout.h"

#include <algorithm>
#include <numeric>

#include "fontstore/EudcLink.h"

namespace charsmith {

PageRect PrintableArea(const PrinterGeometry& p) {
  // Unprintable strips on the right and bottom. For example, a 5100-pixel sheet with 4900
  // printable pixels and a left offset of 100 leaves 100 on the right; with a 450-pixel margin the
  // right edge becomes 4900 - 350 = 4550.
  const int rightUnprintable = p.physicalWidth - p.horzRes - p.offsetX;
  const int bottomUnprintable = p.physicalHeight - p.vertRes - p.offsetY;
  // Three quarters of an inch in device pixels: at 600 dpi, (600 * 3) >> 2 = 450.
  const int mx = (p.logPixelsX * 3) >> 2;
  const int my = (p.logPixelsY * 3) >> 2;
  // A side the printer cannot reach three quarters of an inch from the edge
  // stays at the printable edge rather than running off it.
  return {std::max(0, mx - p.offsetX), std::max(0, my - p.offsetY),
          p.horzRes - std::max(0, mx - rightUnprintable), p.vertRes - std::max(0, my - bottomUnprintable)};
}

std::optional<PageLayout> ComputePageLayout(const PageRect& area, const PageMeasures& m) {
  PageLayout l;
  l.area = area;
  l.gw = m.glyph.width;
  l.gh = m.glyph.height;
  l.lw = m.label.width;
  l.lh = m.label.height;
  const int W = area.Width();
  const int H = area.Height();

  // A header wider than the page (a long file path) starts at the left edge
  // rather than losing the font name off the paper.
  l.headerX1 = std::max(area.left, area.left + (W - m.header2Width - m.header1Width - 4 * l.lw) / 2);
  // The second header starts after the first header plus four label widths of space.
  l.headerX2 = l.headerX1 + m.header1Width + 4 * l.lw;
  l.headerHeight = 3 * l.lh;
  // One point of pen: 600 dpi gives 8, and below 72 dpi it gives 0.
  l.penWidth = m.logPixelsY / 72;
  const int quarterLh = l.lh / 4;
  l.gap = 3 * l.gw;
  l.codeOffset = l.gw + l.lw / 2;
  l.firstReadingOffset = 2 * l.lw + (3 * l.lw) / 2;
  // Each reading column is its key count in label widths plus one and a half more as spacing: 4
  // keys at lw 40 give 160 + 60 = 220.
  for (int keys : m.maxKeys) l.readingWidths.push_back(keys * l.lw + (3 * l.lw) / 2);
  const int readings = std::accumulate(l.readingWidths.begin(), l.readingWidths.end(), 0);
  l.cellWidth = l.gw + 2 * l.lw + readings + l.lw / 2;
  l.rowHeight = std::max(l.gh, l.lh) + 2 * quarterLh;
  l.columnHeaderHeight = (5 * l.lh) / 4 + l.penWidth + quarterLh;
  // Measures of nothing would divide by zero; they leave no room either.
  if (l.cellWidth + l.gap <= 0 || l.rowHeight <= 0) return std::nullopt;
  // The last column needs no trailing gap, hence W + gap: W 4550, gap 150 and cell 1000 give 4700
  // / 1150 = 4 columns.
  l.columns = (W + l.gap) / (l.cellWidth + l.gap);
  l.rows = (H - l.headerHeight - l.columnHeaderHeight) / l.rowHeight;
  // From here on rows is above zero, which ColumnOfCell and RowOfCell divide by.
  if (l.columns <= 0 || l.rows <= 0) return std::nullopt;
  // Leftover width is split evenly: (4700 - 4 * 1150) / 2 = 50 from the left.
  l.x0 = area.left + (W + l.gap - l.columns * (l.cellWidth + l.gap)) / 2;
  l.y0 = area.top + (H - l.rows * l.rowHeight - l.headerHeight - l.columnHeaderHeight) / 2;
  return l;
}

int PageLayout::ColumnLeft(int column) const { return x0 + column * (cellWidth + gap); }
int PageLayout::GridTop() const { return y0 + headerHeight + columnHeaderHeight; }
int PageLayout::GlyphTop(int row) const { return GridTop() + (rowHeight - gh) / 2 + row * rowHeight; }
int PageLayout::TextTop(int row) const { return GridTop() + (rowHeight - lh) / 2 + row * rowHeight; }
int PageLayout::HeadingTop() const { return y0 + headerHeight; }
int PageLayout::RuleY() const { return GridTop() - lh / 4 - penWidth; }

int PageLayout::ReadingLeft(int column, int method) const {
  int x = ColumnLeft(column) + codeOffset + firstReadingOffset;
  // A method past the last one lands at the end of all readings instead of indexing beyond
  // readingWidths.
  const int before = std::min(method, static_cast<int>(readingWidths.size()));
  for (int k = 0; k < before; ++k) x += readingWidths[k];
  return x;
}

std::vector<PageItem> ComposePage(const PageLayout& l, std::span<const Code> cells, const PageTexts& texts,
                                  const ReadingLookup& reading) {
  std::vector<PageItem> items;
  // Cells past one page are ignored, so a longer span never lands outside the grid.
  const int cellCount = std::min<int>(static_cast<int>(cells.size()), l.CellsPerPage());
  const int methods = static_cast<int>(l.readingWidths.size());

  for (int i = 0; i < cellCount; ++i) {
    // Code 0 marks an empty cell, which gets neither glyph nor code text.
    if (!cells[i]) continue;
    const int c = l.ColumnOfCell(i), r = l.RowOfCell(i);
    items.push_back({PageItem::Glyph, l.ColumnLeft(c), l.GlyphTop(r), 0, cells[i], {}});
  }

  items.push_back({PageItem::Text, l.headerX1, l.y0, 0, 0, texts.header1});
  items.push_back({PageItem::Text, l.headerX2, l.y0, 0, 0, texts.header2});

  for (int c = 0; c < l.columns; ++c) {
    const int x = l.ColumnLeft(c);
    items.push_back({PageItem::Rule, x, l.RuleY(), x + l.cellWidth, 0, {}});
    items.push_back({PageItem::Text, x + l.codeOffset, l.HeadingTop(), 0, 0, texts.codeHeading});
    // Headings stop at whichever is shorter: the measured widths or the supplied names.
    for (int k = 0; k < methods && k < static_cast<int>(texts.methodNames.size()); ++k)
      items.push_back({PageItem::Text, l.ReadingLeft(c, k), l.HeadingTop(), 0, 0, texts.methodNames[k]});
  }

  for (int i = 0; i < cellCount; ++i) {
    if (!cells[i]) continue;
    const int c = l.ColumnOfCell(i), r = l.RowOfCell(i);
    const int y = l.TextTop(r);
    items.push_back(
        {PageItem::Text, l.ColumnLeft(c) + l.codeOffset, y, 0, cells[i], fontstore::FormatCodeHex(cells[i])});
    // An empty lookup function skips every reading; an empty reading skips only itself.
    for (int k = 0; k < methods && reading; ++k) {
      std::string text = reading(k, cells[i]);
      if (!text.empty())
        items.push_back({PageItem::Text, l.ReadingLeft(c, k), y, 0, cells[i], std::move(text)});
    }
  }
  return items;
}

// --- Paging ---

CodePager::CodePager(Code first, Code last, int cellsPerPage)
    : current_(first), last_(last), cellsPerPage_(cellsPerPage > 0 ? cellsPerPage : 0) {}

// Resumes from current_, which also moves past the non-EUDC codes it skips. The page is
// zero-filled first, so cells left over at the end read as empty. A pager built with zero or
// negative cells per page always returns false.
bool CodePager::FillNextPage(std::vector<Code>& cells) {
  cells.assign(cellsPerPage_, 0);
  std::size_t placed = 0;
  // The counter is wider than a code, so a last code of 0xFFFF still ends.
  for (; placed < cellsPerPage_ && current_ <= last_; ++current_)
    if (fontstore::IsEudcCode(static_cast<Code>(current_))) cells[placed++] = static_cast<Code>(current_);
  return placed > 0;
}

int CountEudcCodes(Code first, Code last) {
  int count = 0;
  for (std::uint32_t code = first; code <= last; ++code)
    if (fontstore::IsEudcCode(static_cast<Code>(code))) ++count;
  return count;
}

int CountPages(Code first, Code last, int cellsPerPage) {
  if (cellsPerPage <= 0) return 0;
  // Ceiling division: 1000 codes at 96 per page give (1000 + 95) / 96 = 11 pages.
  return (CountEudcCodes(first, last) + cellsPerPage - 1) / cellsPerPage;
}

// --- The print dialog ---

std::pair<std::string, std::string> RangeFieldTexts(int rangeIndex) {
  // An index outside the range table yields two empty texts.
  if (rangeIndex < 0 || rangeIndex >= fontstore::kEudcRangeCount) return {};
  const auto& range = fontstore::kEudcRanges[rangeIndex];
  return {fontstore::FormatCodeHex(range.firstCode), fontstore::FormatCodeHex(range.lastCode)};
}

CodeFieldCheck CheckCodeField(std::string_view text) {
  // Fewer than four characters is not judged yet; only from four on is the text parsed and
  // checked.
  if (text.size() < 4) return CodeFieldCheck::Incomplete;
  return fontstore::IsEudcCode(fontstore::ParseCodeHex(text)) ? CodeFieldCheck::Valid
                                                              : CodeFieldCheck::Invalid;
}

std::optional<std::pair<Code, Code>> ConfirmCodeRange(bool allCodes, std::string_view firstText,
                                                      std::string_view lastText) {
  // With all codes chosen, the fields are ignored whatever they hold.
  if (allCodes) return std::pair{kFirstPrintedCode, kLastPrintedCode};
  if (CheckCodeField(firstText) != CodeFieldCheck::Valid || CheckCodeField(lastText) != CodeFieldCheck::Valid)
    return std::nullopt;
  const Code first = fontstore::ParseCodeHex(firstText);
  const Code last = fontstore::ParseCodeHex(lastText);
  if (last < first) return std::nullopt;
  return std::pair{first, last};
}

// Key counts 0 to 6 pass: 6 keys need 12 bytes, and 7 would need 14.
bool OffersReadingsOf(int maxKeys) { return maxKeys >= 0 && 2 * maxKeys <= 13; }

std::string PrintedFontName(const std::string& faceName, const std::string& defaultName) {
  return faceName == fontstore::kSystemDefaultEudcFont ? defaultName : faceName;
}

}  // namespace charsmith
