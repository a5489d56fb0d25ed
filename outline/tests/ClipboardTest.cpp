/*
 * Exercises copying the selection into a clipboard block and pasting blocks back. A block is a
 * little-endian 16-bit count followed by contour records. Copy skips records that would pass
 * kClipboardBlockLimit. Paste stops at the last whole record, appends with recomputed bounds, and
 * selects only what it pasted, within the contour and selection limits. The undo cases check that
 * the undo copy is deep and that swapping twice redoes.
 */
#include "outline/Clipboard.h"

#include <gtest/gtest.h>

#include "outline/ContourRecord.h"
#include "outline/Edit.h"
#include "outline/Undo.h"
#include "outline/tests/OutlineFixtures.h"

namespace outline {
namespace {

using namespace outline::testing;

// A closed zigzag of n on-curve points.
Contour Zigzag(int n, int x0) {
  // x climbs by one while y alternates between 0 and 10, so no two neighbours coincide and n alone
  // sets the record size.
  std::vector<Pt> pts;
  for (int i = 0; i < n; ++i) pts.push_back({1, x0 + i, i % 2 * 10});
  return MakeContour(pts);
}

std::vector<std::uint8_t> Block(const std::vector<const Contour*>& contours, std::uint16_t count) {
  // The count is written as given, whatever the records are, so cases can build blocks whose count
  // disagrees with them.
  std::vector<std::uint8_t> block{static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(count >> 8)};
  for (const Contour* c : contours) AppendContourRecord(*c, block);
  return block;
}

TEST(CopySelectionTest, WritesTheCountThenTheRecordsInSelectionOrder) {
  GlyphOutline glyph = MakeOutline({Square(0, 0, 100), MakeContour({{1, 5, 5}, {0, 9, -3}})});
  // Orientation and depth are set away from their defaults so the expected block shows they travel
  // inside the record.
  glyph.ContourAt(1)->orientation = -1;
  glyph.ContourAt(1)->depth = 2;
  SelectionState sel;
  sel.selected = {1, 0};
  const std::vector<std::uint8_t> block = CopySelection(glyph, sel);
  EXPECT_EQ(block, Block({glyph.ContourAt(1), glyph.ContourAt(0)}, 2));
  // Index 1, the two-point contour, was selected first, so its record comes first.
  ASSERT_EQ(block.size(), 2 + ContourRecordSize(2) + ContourRecordSize(4));
  EXPECT_EQ(block[0], 2);
  EXPECT_EQ(block[1], 0);
  EXPECT_EQ(block[2], 2);  // point count of the first record
}

TEST(CopySelectionTest, SkipsRecordsThatWouldOverflowTheBlock) {
  // Records of 30026, 30026, 30026, 5026 and 456 bytes: the third does not
  // fit, the last two do, filling the block to exactly 65536 bytes.
  GlyphOutline glyph = MakeOutline(
      {Zigzag(3000, 0), Zigzag(3000, 0), Zigzag(3000, 0), Zigzag(500, 0), Zigzag(100, 0), Zigzag(43, 0)});
  SelectionState sel;
  sel.selected = {0, 1, 2, 3, 4, 5};
  const std::vector<std::uint8_t> block = CopySelection(glyph, sel);
  // Sizes are 26 + 10 per point: 2 + 30026 + 30026 = 60054, and the third would reach 90080, so it
  // is skipped. The 500-point record brings the block to 65080, and the 100-point one (1026 bytes)
  // would pass the limit. The 43-point one (456 bytes) lands on 65536 exactly, so the count reads
  // 4.
  EXPECT_EQ(block.size(), kClipboardBlockLimit);
  EXPECT_EQ(block,
            Block({glyph.ContourAt(0), glyph.ContourAt(1), glyph.ContourAt(3), glyph.ContourAt(5)}, 4));
}

TEST(CopySelectionTest, NothingWrittenGivesAnEmptyBlock) {
  ContourList list;
  list.push_back(nullptr);
  list.push_back(std::make_unique<Contour>(Zigzag(7000, 0)));  // too big for any block
  GlyphOutline glyph;
  glyph.AttachOutline(std::move(list));
  SelectionState sel;
  // An empty selection, a null slot, a 70026-byte record and index 9 past the end each add no
  // record, and then not even the count is written.
  EXPECT_TRUE(CopySelection(glyph, sel).empty());
  sel.selected = {0};
  EXPECT_TRUE(CopySelection(glyph, sel).empty());
  sel.selected = {0, 1, 9};
  EXPECT_TRUE(CopySelection(glyph, sel).empty());
}

TEST(PasteContoursTest, AppendsWithFreshBoundsAndSelectsExactlyThePasted) {
  Contour wrongBounds = Square(300, 0, 50);
  // Wrong bounds on purpose: the union box of 300..350 below shows paste computes them from the
  // points.
  wrongBounds.bounds = {-7, -7, 7, 7};
  const std::vector<std::uint8_t> block = Block({&wrongBounds, &wrongBounds}, 2);

  GlyphOutline glyph = MakeOutline({Square(0, 0, 100)});
  SelectionState sel;
  sel.selected = {0};
  ASSERT_EQ(PasteContours(glyph, sel, block), 2u);
  // Each paste appends at the end and replaces the selection with its own contours, so after the
  // second one only 3 and 4 are selected.
  ASSERT_EQ(PasteContours(glyph, sel, block), 2u);
  ASSERT_EQ(glyph.ContourCount(), 5u);
  EXPECT_EQ(sel.selected, (std::vector<std::uint16_t>{3, 4}));
  EXPECT_EQ(sel.unionBox, (Rect32{300, 0, 350, 50}));
  EXPECT_EQ(Points(*glyph.ContourAt(1)), Points(*glyph.ContourAt(3)));
  ExpectConsistent(glyph, sel);
}

TEST(PasteContoursTest, CopyThenPasteKeepsEveryByte) {
  GlyphOutline source = MakeOutline({MakeContour({{1, 0, 0}, {0, 40, 90}, {1, 80, 0}}), Square(5, 5, 5)});
  source.ContourAt(0)->points[1].x += 0x1234;
  // Paste recomputes bounds, so they are refreshed here after the fractional shift; otherwise the
  // second copy would differ from the first.
  ContourBounds(*source.ContourAt(0));
  source.ContourAt(0)->orientation = 1;
  SelectionState sel;
  SelectAll(source, sel);
  const std::vector<std::uint8_t> block = CopySelection(source, sel);

  GlyphOutline target = MakeOutline({});
  // sel still holds the source's selection; paste replaces it with the pasted indices, which the
  // second copy then follows.
  ASSERT_EQ(PasteContours(target, sel, block), 2u);
  EXPECT_EQ(CopySelection(target, sel), block);
}

TEST(PasteContoursTest, DamagedBlocksEndAtTheLastWholeRecord) {
  const Contour a = Square(0, 0, 10), b = Square(20, 0, 10);
  const std::vector<std::uint8_t> whole = Block({&a, &b}, 2);
  std::vector<std::uint8_t> pointCountTooLarge = whole;
  // Offset 2 plus a's record size is the low byte of b's point count.
  pointCountTooLarge[2 + ContourRecordSize(4)] = 5;  // b claims a fifth point
  // With only 2 + 20 bytes, a's 26-byte header is cut, so nothing is pasted. A count larger than
  // the records just stops where they run out.
  struct Case {
    const char* name;
    std::vector<std::uint8_t> block;
    std::size_t pasted;
  } cases[] = {
      {"count larger than the records", Block({&a, &b}, 40), 2},
      {"count smaller than the records", Block({&a, &b}, 1), 1},
      {"last record cut short", {whole.begin(), whole.end() - 3}, 1},
      {"point count runs past the end", pointCountTooLarge, 1},
      {"header cut short", {whole.begin(), whole.begin() + 2 + 20}, 0},
      {"no records", Block({}, 0), 0},
  };
  for (const Case& c : cases) {
    GlyphOutline glyph = MakeOutline({Square(100, 100, 1)});
    SelectionState sel;
    sel.selected = {0};
    EXPECT_EQ(PasteContours(glyph, sel, c.block), c.pasted) << c.name;
    // The existing contour keeps index 0, so the first pasted contour lands at 1 and compares
    // equal to a.
    EXPECT_EQ(glyph.ContourCount(), 1 + c.pasted) << c.name;
    EXPECT_EQ(sel.Count(), c.pasted) << c.name;
    if (c.pasted > 0) {
      EXPECT_EQ(Points(*glyph.ContourAt(1)), Points(a)) << c.name;
    }
    ExpectConsistent(glyph, sel);
  }
}

TEST(PasteContoursTest, TooShortForACountChangesNothing) {
  GlyphOutline glyph = MakeOutline({Square(0, 0, 1)});
  SelectionState sel;
  SelectAll(glyph, sel);
  const std::uint8_t one[] = {1};
  // A block too short for its count leaves the selection as it was. In the "no records" case
  // above, a readable count of 0 still empties it.
  EXPECT_EQ(PasteContours(glyph, sel, one), 0u);
  EXPECT_EQ(PasteContours(glyph, sel, {}), 0u);
  EXPECT_EQ(sel.Count(), 1u);
  EXPECT_EQ(glyph.ContourCount(), 1u);
}

TEST(PasteContoursTest, AFullGlyphTakesNothing) {
  std::vector<Contour> many(kMaxContours - 1, Square(0, 0, 1));
  GlyphOutline glyph = MakeOutline(std::move(many));
  SelectionState sel;
  sel.selected = {7};
  RefreshUnionBox(glyph, sel);
  const Contour a = Square(50, 50, 5);
  // Two records cannot both fit in the one free slot, so none is pasted and the old selection
  // stays.
  EXPECT_EQ(PasteContours(glyph, sel, Block({&a, &a}, 2)), 0u);
  EXPECT_EQ(glyph.ContourCount(), kMaxContours - 1);
  EXPECT_EQ(sel.selected, std::vector<std::uint16_t>{7});
  ASSERT_EQ(PasteContours(glyph, sel, Block({&a}, 1)), 1u);
  EXPECT_EQ(glyph.ContourCount(), kMaxContours);
  EXPECT_EQ(sel.selected, std::vector<std::uint16_t>{kMaxContours - 1});
}

TEST(PasteContoursTest, SelectsNoMoreThanTheSelectionHolds) {
  std::vector<Contour> pieces;
  for (int i = 0; i < 1100; ++i) pieces.push_back(Square(i * 10, 0, 5));
  std::vector<const Contour*> refs;
  for (const Contour& c : pieces) refs.push_back(&c);
  GlyphOutline glyph = MakeOutline({});
  SelectionState sel;
  // All 1100 contours are appended, but the selection stops at kMaxSelected, so indices 0 through
  // 1023.
  ASSERT_EQ(PasteContours(glyph, sel, Block(refs, 1100)), 1100u);
  EXPECT_EQ(glyph.ContourCount(), 1100u);
  ASSERT_EQ(sel.Count(), SelectionState::kMaxSelected);
  EXPECT_EQ(sel.selected.back(), 1023);
  ExpectConsistent(glyph, sel);
}

TEST(PasteContoursTest, AnOutlineWithoutGlyphGetsOne) {
  // A default-constructed outline holds no glyph; paste creates one before appending.
  GlyphOutline glyph;
  SelectionState sel;
  const Contour a = Square(50, 50, 5);
  ASSERT_EQ(PasteContours(glyph, sel, Block({&a}, 1)), 1u);
  EXPECT_TRUE(glyph.HasGlyph());
  EXPECT_EQ(sel.selected, std::vector<std::uint16_t>{0});
}

TEST(UndoTest, UndoSwapsSoASecondUndoRedoes) {
  GlyphOutline current = MakeOutline({Square(0, 0, 100)});
  GlyphOutline undoCopy;
  EXPECT_FALSE(CanUndo(undoCopy));
  SelectionState sel;
  SelectAll(current, sel);

  TakeUndoCopy(current, undoCopy);
  MoveSelection(current, sel, 10, 0, MoveMode::Free);
  EXPECT_TRUE(CanUndo(undoCopy));
  EXPECT_EQ(undoCopy.ContourAt(0)->bounds.left, 0);  // the copy is deep

  Undo(current, undoCopy);
  EXPECT_EQ(current.ContourAt(0)->bounds.left, 0);
  // The second swap brings the moved square back, as the copy now holds it.
  Undo(current, undoCopy);
  EXPECT_EQ(current.ContourAt(0)->bounds.left, 10);
}

TEST(UndoTest, EachCopyReplacesThePreviousOne) {
  GlyphOutline current = MakeOutline({Square(0, 0, 100)});
  GlyphOutline undoCopy;
  SelectionState sel;
  SelectAll(current, sel);
  TakeUndoCopy(current, undoCopy);
  MoveSelection(current, sel, 10, 0, MoveMode::Free);
  // The second copy, taken after the move, overwrites the first. Undo after the delete therefore
  // restores the square at 10, not at 0.
  TakeUndoCopy(current, undoCopy);
  DeleteSelection(current, sel);
  Undo(current, undoCopy);
  ASSERT_EQ(current.ContourCount(), 1u);
  EXPECT_EQ(current.ContourAt(0)->bounds.left, 10);
}

}  // namespace
}  // namespace outline
