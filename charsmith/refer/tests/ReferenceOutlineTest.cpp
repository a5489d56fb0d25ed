/*
 * Tests reference outlines. Table-driven cases turn hand-made native records into contours and
 * check ReferenceShift arithmetic. Outlines are loaded through small generated fonts placed in a
 * FontFolder, and window titles and character texts are checked. A last test reads Debian's Big5
 * Ming font directly, computes where 中 must land, and compares that with what LoadReferenceOutline
 * produces. F, P, On and Off build 16.16 fixed values and points so that expected contours read in
 * whole units.
 */
#include "charsmith/refer/ReferenceOutline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "fontstore/BigEndian.h"
#include "platform/core/tests/FontFixture.h"
#include "platform/core/tests/OutlineFontBuilder.h"

namespace {

using charsmith::ReferenceFont;
using core::CurveType;
using core::FixedVector;
using core::OutlinePolygon;
using outline::GlyphOutline;
using outline::OutlinePoint;
using outline::Rect32;

// 16.16 fixed point: 2.5 gives 163840, and -7.5 gives -491520.
constexpr std::int32_t F(double v) { return static_cast<std::int32_t>(v * 65536); }
FixedVector P(double x, double y) { return {F(x), F(y)}; }
OutlinePoint On(double x, double y) { return {1, F(x), F(y)}; }
OutlinePoint Off(double x, double y) { return {0, F(x), F(y)}; }

// Compares flag, x and y of each point in order; sizes must match first.
bool SamePoints(const std::vector<OutlinePoint>& a, const std::vector<OutlinePoint>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].onCurve != b[i].onCurve || a[i].x != b[i].x || a[i].y != b[i].y) return false;
  return true;
}

// --- From records to contours ---

TEST(ContoursFromNativeOutline, RecordsBecomeNodesAndControlPoints) {
  // In the shift case, 0.25 with a shift of 100 becomes 100.25. In the closing case, -3 moves
  // (10,15) to (10,12) and the repeated (0,0) is dropped.
  struct Case {
    const char* label;
    OutlinePolygon polygon;
    std::int32_t shift;
    std::vector<OutlinePoint> expected;  // empty: the polygon is left out
  } cases[] = {
      {"lines are nodes",
       {P(0, 0), {{CurveType::Line, {P(10, 0), P(10, 10)}}}},
       0,
       {On(0, 0), On(10, 0), On(10, 10)}},
      {"a spline's points are control points but its last",
       {P(0, 0), {{CurveType::QSpline, {P(5, 10), P(15, 10), P(20, 0)}}, {CurveType::Line, {P(10, -5)}}}},
       0,
       {On(0, 0), Off(5, 10), Off(15, 10), On(20, 0), On(10, -5)}},
      {"the shift moves every point up by whole units, fractions kept",
       {P(0.5, 0.25), {{CurveType::Line, {P(3, -7.5)}}}},
       100,
       {On(0.5, 100.25), On(3, 92.5)}},
      {"a closing spline's last node repeats node 0 and is dropped",
       {P(0, 0), {{CurveType::Line, {P(20, 0)}}, {CurveType::QSpline, {P(10, 15), P(0, 0)}}}},
       -3,
       {On(0, -3), On(20, -3), Off(10, 12)}},
      {"a polygon without records is left out", {P(4, 4), {}}, 0, {}},
  };
  for (const auto& c : cases) {
    // A span of the single polygon.
    auto contours = charsmith::ContoursFromNativeOutline({&c.polygon, 1}, c.shift);
    if (c.expected.empty()) {
      EXPECT_TRUE(contours.empty()) << c.label;
      continue;
    }
    ASSERT_EQ(contours.size(), 1u) << c.label;
    EXPECT_TRUE(SamePoints(contours[0]->points, c.expected)) << c.label;
  }
}

TEST(ContoursFromNativeOutline, BoundsAreComputed) {
  const OutlinePolygon square{P(0, 0), {{CurveType::Line, {P(100, 0), P(100, 50), P(0, 50)}}}};
  auto contours = charsmith::ContoursFromNativeOutline({&square, 1}, 10);
  ASSERT_EQ(contours.size(), 1u);
  // The square's y runs from 0 to 50, and the shift of 10 makes it 10 to 60.
  EXPECT_EQ(contours[0]->bounds, (Rect32{0, 10, 100, 60}));
}

TEST(ContoursFromNativeOutline, ContoursTooLongForTheModelAreLeftOut) {
  // kMaxContourPoints line points plus the start make one point too many, with no closing
  // duplicate to drop, so huge is left out while small keeps its three points.
  OutlinePolygon huge{P(0, 0), {{CurveType::Line, {}}}};
  for (std::size_t i = 0; i < outline::kMaxContourPoints; ++i)
    huge.curves[0].points.push_back(P(static_cast<double>(i % 100), 1));
  const OutlinePolygon small{P(0, 0), {{CurveType::Line, {P(1, 0), P(1, 1)}}}};
  const OutlinePolygon both[] = {huge, small};
  auto contours = charsmith::ContoursFromNativeOutline(both, 0);
  ASSERT_EQ(contours.size(), 1u);
  EXPECT_EQ(contours[0]->points.size(), 3u);
}

// The last case's box top is 880, so 880 - 900 + 0 = -20.
TEST(ReferenceShift, LinesTheEmSquareUpWithTheEmBox) {
  struct Case {
    core::TextMetrics metrics;
    outline::EmGeometry em;
    std::int32_t shift;
  } cases[] = {
      // ascent 1800, no internal leading, box top 1802.
      {{2048, 1800, 248, 2048, 0, 0}, outline::MakeEmGeometry(2048, 1802, 246), 2},
      // ascent 2048 with 512 of internal leading: the em square's top is 1536.
      {{2048, 2048, 512, 2560, 512, 0}, outline::MakeEmGeometry(2048, 1802, 246), 266},
      {{1024, 900, 124, 1024, 0, 0}, outline::MakeEmGeometry(256, 220, 36), -20},
  };
  for (const auto& c : cases) EXPECT_EQ(charsmith::ReferenceShift(c.metrics, c.em), c.shift);
}

// --- Loading through the installed fonts ---

class LoadReference : public ::testing::Test {
 protected:
  const fixture::FontFolder folder_{"refer"};
  const std::string fonts_ = folder_.Fonts();
};

// Ascent 1000 plus descent 250 over an em of 1000 leaves 250 of internal leading, so the em square
// spans -250 to 750 in font units.
TEST_F(LoadReference, EmSquareMeetsTheEmBox) {
  // The glyph of 中 is the em square itself: from the descent up one em.
  fixture::OutlineFontSpec spec;
  spec.family = "Fixture Ming";
  spec.unitsPerEm = 1000;
  spec.winAscent = 1000;  // with 250 of descent: 25% internal leading
  spec.winDescent = 250;
  spec.glyphs = {{0x4E2D, 0, {{{0, -250}, {0, 750}, {1000, 750}, {1000, -250}}}}, {0x0020, 0, {}}};
  ASSERT_TRUE(fixture::WriteBytes(fonts_ + "/ming.ttf", fixture::BuildOutlineFont(spec)));
  ASSERT_TRUE(folder_.Use());

  const outline::EmGeometry geometries[] = {
      outline::MakeEmGeometry(2048, 1802, 246),
      outline::MakeEmGeometry(256, 220, 36),  // four working units per font unit
      outline::MakeEmGeometry(1000, 880, 120),
  };
  for (const auto& em : geometries) {
    GlyphOutline glyph;
    // 0xA4A4 is 中, which the font holds at U+4E2D.
    ASSERT_TRUE(charsmith::LoadReferenceOutline(glyph, 0xA4A4, {"Fixture Ming"}, em));
    ASSERT_EQ(glyph.ContourCount(), 1u);
    const Rect32 b = glyph.ContourAt(0)->bounds;
    EXPECT_EQ(b.left, em.emBox.left) << em.unitsPerEm;
    EXPECT_EQ(b.right, em.workingEm) << em.unitsPerEm;
    // After the shift, the square's top edge meets the em box top, one working em above its bottom
    // edge.
    EXPECT_EQ(b.bottom, em.emBox.top) << em.unitsPerEm;  // bottom is the largest y
    EXPECT_EQ(b.top, em.emBox.top - em.workingEm) << em.unitsPerEm;
  }
}

TEST_F(LoadReference, EmptyAndMissingCharactersGiveAnEmptyCanvas) {
  fixture::OutlineFontSpec spec;
  spec.family = "Fixture Ming";
  spec.glyphs = {{0x0020, 0, {}}, {0xE000, 0, {{{0, 0}, {500, 0}, {500, 500}}}}};
  ASSERT_TRUE(fixture::WriteBytes(fonts_ + "/ming.ttf", fixture::BuildOutlineFont(spec)));
  ASSERT_TRUE(folder_.Use());
  const auto em = outline::MakeEmGeometry(2048, 1802, 246);
  struct Case {
    std::uint16_t code;
    std::size_t contours;
  } cases[] = {{0x20, 0}, {0xA4A4, 0}, {0xFA40, 1}};  // FA40 reaches U+E000
  for (const Case& c : cases) {
    GlyphOutline glyph;
    ASSERT_TRUE(charsmith::LoadReferenceOutline(glyph, c.code, {"Fixture Ming"}, em));
    EXPECT_TRUE(glyph.HasGlyph());
    EXPECT_EQ(glyph.ContourCount(), c.contours) << std::hex << c.code;
  }
}

TEST_F(LoadReference, FontThatCannotBeHadLeavesTheOutlineAlone) {
  // The folder holds no fonts, so no face can be found.
  ASSERT_TRUE(folder_.Use());
  GlyphOutline glyph;
  outline::ContourList kept;
  kept.push_back(std::make_unique<outline::Contour>());
  glyph.AttachOutline(std::move(kept));
  EXPECT_FALSE(charsmith::LoadReferenceOutline(glyph, 0xA4A4, {"No Such Face"},
                                               outline::MakeEmGeometry(2048, 1802, 246)));
  // The contour attached beforehand is still there.
  EXPECT_EQ(glyph.ContourCount(), 1u);
}

// --- Titles ---

TEST(ReferenceTitle, FaceCharacterAndCode) {
  EXPECT_EQ(charsmith::ReferenceWindowTitle("參考 - ", "新細明體", 0xA4A4), "參考 - 新細明體 - 中(A4A4)");
  EXPECT_EQ(charsmith::ReferenceWindowTitle("參考 - ", "Serif", 0x41), "參考 - Serif - A(0041)");
  struct Case {
    std::uint16_t code;
    const char* text;
  } cases[] = {
      {0x20, " "},
      {0x7E, "~"},
      {0x80, ""},
      {0xE9, ""},
      {0x813F, ""},
      {0xA440, "一"},
      {0xFA40, "\xEE\x80\x80"},  // EUDC: its private-use character
  };
  for (const auto& c : cases) EXPECT_EQ(charsmith::ReferenceCharacterText(c.code), c.text) << c.code;
}

// --- The Big5 Ming font of Debian (fonts-arphic-bsmi00lp) ---

std::optional<std::uint32_t> TableOffset(std::span<const std::uint8_t> font, const char* tag) {
  // Reads the sfnt table count at offset 4. Table records of 16 bytes start at 12, each with its
  // tag first and its offset at +8; a truncated directory gives nullopt.
  auto count = fontstore::ReadU16(font, 4);
  for (std::size_t i = 0; count && i < *count; ++i) {
    const std::size_t record = 12 + 16 * i;
    if (record + 16 > font.size()) return std::nullopt;
    if (std::equal(tag, tag + 4, font.begin() + static_cast<std::ptrdiff_t>(record)))
      return fontstore::ReadU32(font, record + 8);
  }
  return std::nullopt;
}

TEST_F(LoadReference, RealMingFontCharacterSitsWhereItsMetricsSay) {
  auto path = fixture::DebianMingFont();
  if (!path) GTEST_SKIP() << "AR PL Mingti2L Big5 (fonts-arphic-bsmi00lp) is not installed";
  std::ifstream in(*path, std::ios::binary);
  const std::vector<std::uint8_t> font{std::istreambuf_iterator<char>(in), {}};

  // The font's own numbers: em, win metrics, and the box of 中 from glyf.
  auto head = TableOffset(font, "head"), os2 = TableOffset(font, "OS/2");
  auto loca = TableOffset(font, "loca"), glyf = TableOffset(font, "glyf");
  ASSERT_TRUE(head && os2 && loca && glyf);
  // unitsPerEm is at head+18 and indexToLocFormat at head+50; usWinAscent and usWinDescent are at
  // OS/2+74 and +76.
  const int upem = *fontstore::ReadU16(font, *head + 18);
  const bool longLoca = *fontstore::ReadS16(font, *head + 50) == 1;
  const int winAscent = *fontstore::ReadU16(font, *os2 + 74);
  const int winDescent = *fontstore::ReadU16(font, *os2 + 76);
  auto face = core::OutlineFace::Open({*path, 0}, upem);
  ASSERT_TRUE(face);
  const unsigned gid = face->GlyphIndex(0xA4A4);
  ASSERT_NE(gid, 0u);
  // Long loca entries are byte offsets, while short ones are halved, hence the factor 2.
  const std::uint32_t at = *glyf + (longLoca ? *fontstore::ReadU32(font, *loca + 4 * gid)
                                             : 2u * *fontstore::ReadU16(font, *loca + 2 * gid));
  // A glyf entry starts with the contour count, followed by xMin, yMin, xMax and yMax.
  const int xMin = *fontstore::ReadS16(font, at + 2), yMin = *fontstore::ReadS16(font, at + 4);
  const int xMax = *fontstore::ReadS16(font, at + 6), yMax = *fontstore::ReadS16(font, at + 8);

  // The fixture folder is replaced by one holding only a link to the real font.
  fixture::RemoveFolder(fonts_);
  std::filesystem::create_directories(fonts_);
  std::filesystem::create_symlink(*path, fonts_ + "/bsmi00lp.ttf");
  ASSERT_TRUE(folder_.Use());

  // An EUDC file of em 2048 whose box top is two units above the font's ascent.
  const auto em = outline::MakeEmGeometry(2048, 1802, 246);
  GlyphOutline glyph;
  ASSERT_TRUE(charsmith::LoadReferenceOutline(glyph, 0xA4A4, {"AR PL Mingti2L Big5"}, em));
  ASSERT_GT(glyph.ContourCount(), 0u);

  // Every point, control points included, spans the glyph's box scaled to
  // the working em; y moves by the em box top less the scaled ascent (the
  // font has no internal leading when its win metrics add up to its em).
  const double scale = static_cast<double>(em.workingEm) / upem;
  const int ascent = static_cast<int>(std::lround(winAscent * scale));
  const int descent = static_cast<int>(std::lround(winDescent * scale));
  // Top less ascent plus internal leading, where the leading is ascent + descent - working em; it
  // is zero when the win metrics add up to the em.
  const int shift = em.emBox.top - ascent + (ascent + descent - em.workingEm);
  double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
  for (std::size_t i = 0; i < glyph.ContourCount(); ++i)
    for (const auto& p : glyph.ContourAt(i)->points) {
      minX = std::min(minX, p.x / 65536.0), maxX = std::max(maxX, p.x / 65536.0);
      minY = std::min(minY, p.y / 65536.0), maxY = std::max(maxY, p.y / 65536.0);
    }
  // Allows a sixty-fourth of a working unit for scaling and rounding.
  const double tolerance = 1.0 / 64;
  EXPECT_NEAR(minX, xMin * scale, tolerance);
  EXPECT_NEAR(maxX, xMax * scale, tolerance);
  EXPECT_NEAR(minY, yMin * scale + shift, tolerance);
  EXPECT_NEAR(maxY, yMax * scale + shift, tolerance);
  // 中 stands inside the em box.
  EXPECT_GE(minX, em.emBox.left);
  EXPECT_LE(maxX, em.emBox.right);
  EXPECT_LE(maxY, em.emBox.top);
  EXPECT_GE(minY, em.emBox.bottom);
}

}  // namespace
