/*
 * Tests the rasteriser and curve box on hand-made 26.6 outlines, their refusal of inconsistent
 * outlines, and outline loading from an installed font.
 */
#include "platform/core/OutlineRaster.h"

#include <gtest/gtest.h>

#include "platform/core/tests/FontFixture.h"

namespace core {
namespace {

using Point = RasterOutline::Point;

// A square from (2, 2) to (6, 6) pixels, in 26.6.
RasterOutline Square() {
  RasterOutline square;
  // Points in 64ths of a pixel, all on-curve, form one contour ending at index 3.
  square.points = {{2 * 64, 2 * 64}, {2 * 64, 6 * 64}, {6 * 64, 6 * 64}, {6 * 64, 2 * 64}};
  square.tags.assign(4, RasterOutline::kOn);
  square.contourEnds = {3};
  return square;
}

TEST(OutlineRasterTest, ASquareIsInkedWhereItLiesWithRowsFromTheTop) {
  // Size 8 gives an 8 by 8 buffer with one byte per pixel.
  const auto pixels = DrawGrey(Square(), 8);
  ASSERT_TRUE(pixels);
  ASSERT_EQ(pixels->size(), 64u);
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < 8; ++column) {
      // y upward: pixel rows 2..5 from the top hold y 2..6.
      const bool inside = row >= 2 && row < 6 && column >= 2 && column < 6;
      EXPECT_EQ((*pixels)[row * 8 + column], inside ? 255 : 0) << row << "," << column;
    }
  }
  const auto box = CurveBox(Square());
  ASSERT_TRUE(box);
  // 128 and 384 are 2 and 6 pixels in 26.6, so the box stays in outline units.
  EXPECT_EQ(box->xMin, 128);
  EXPECT_EQ(box->yMax, 384);
}

TEST(OutlineRasterTest, TheBoxHoldsTheCurveNotItsControlPoint) {
  RasterOutline arch;
  // At t = 0.5 the quadratic gives 0.25·0 + 0.5·128 + 0.25·0 = 64.
  arch.points = {{0, 0}, {64, 128}, {128, 0}};
  arch.tags = {RasterOutline::kOn, RasterOutline::kConic, RasterOutline::kOn};
  arch.contourEnds = {2};
  const auto box = CurveBox(arch);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->yMax, 64);  // the top of the parabola, half way to its control point
}

TEST(OutlineRasterTest, MalformedOutlinesAreRefusedNotRead) {
  struct Case {
    const char* what;
    RasterOutline outline;
  };
  std::vector<Case> cases;
  // Each later case breaks one link between points, tags and contour ends in a valid square, and
  // both functions must refuse all of them.
  cases.push_back({"no points", {}});
  RasterOutline outline = Square();
  outline.tags.pop_back();
  cases.push_back({"fewer tags than points", outline});
  outline = Square();
  outline.contourEnds = {7};
  cases.push_back({"a contour ending past the points", outline});
  outline = Square();
  outline.contourEnds = {2};
  cases.push_back({"points after the last contour", outline});
  outline = Square();
  outline.contourEnds = {2, 1, 3};
  cases.push_back({"contour ends out of order", outline});
  outline = Square();
  outline.contourEnds = {};
  cases.push_back({"no contours", outline});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(DrawGrey(c.outline, 8));
    EXPECT_FALSE(CurveBox(c.outline));
  }
  // A zero size is refused even for a valid outline.
  EXPECT_FALSE(DrawGrey(Square(), 0));
}

TEST(OutlineRasterTest, AFontGivesItsGlyphOutlinesInFontUnits) {
  const auto path = fixture::DebianMingFont();
  // The test is skipped rather than failed when the system font is absent.
  if (!path) GTEST_SKIP() << "fonts-arphic-bsmi00lp is not installed";
  const auto font = ScalableFont::Open(*path, 0);
  ASSERT_TRUE(font);
  EXPECT_FALSE(font->Family().empty());
  EXPECT_GT(font->UnitsPerEm(), 0);
  RasterOutline outline;
  ASSERT_TRUE(font->Outline(U'\u4E00', outline));  // 一: one contour
  EXPECT_EQ(outline.points.size(), outline.tags.size());
  ASSERT_FALSE(outline.contourEnds.empty());
  // The last contour end must index the last point.
  EXPECT_EQ(static_cast<std::size_t>(outline.contourEnds.back()) + 1, outline.points.size());
  const auto box = CurveBox(outline);
  ASSERT_TRUE(box);
  EXPECT_GT(box->xMax - box->xMin, font->UnitsPerEm() / 2);  // a long stroke, unscaled
  EXPECT_FALSE(font->Outline(U'\U0010FFFD', outline));
  EXPECT_FALSE(ScalableFont::Open("/nonexistent.ttf", 0));
}

}  // namespace
}  // namespace core
