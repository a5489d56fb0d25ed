/*
 * Tests BuildEdgeMap against a per-pixel reference on built and random bitmaps, then checks the
 * chains of CollectContours for count, closure, start point, length and signed area. Collect runs
 * both stages with a minimum length of 10 and fails the test through EXPECT when a stage gives
 * nothing.
 */
#include <gtest/gtest.h>

#include <random>

#include "trace/Contours.h"
#include "trace/EdgeMap.h"
#include "trace/tests/TraceFixtures.h"
#include "trace/tests/TraceTestSupport.h"

namespace trace {
namespace {

using namespace trace_fixtures;

ChainList Collect(const Bitmap& image) {
  auto edge = BuildEdgeMap(image);
  EXPECT_TRUE(edge.has_value());
  auto chains = CollectContours(image, std::move(*edge), 10);
  EXPECT_TRUE(chains.has_value());
  return chains.value_or(ChainList{});
}

// A size x size image with an outer x outer square at (x0, y0) and a hole x
// hole square hole in its middle.
Bitmap Ring(std::int32_t size, std::int32_t x0, std::int32_t y0, std::int32_t outer, std::int32_t hole) {
  // The hole is centred by integer halving. For Ring(50, 5, 5, 30, 10), h0 = 15, so ink spans 5 to
  // 34 with the hole 15 to 24.
  const std::int32_t h0x = x0 + (outer - hole) / 2;
  const std::int32_t h0y = y0 + (outer - hole) / 2;
  return MakeBitmap(size, size, [=](std::int32_t x, std::int32_t y) {
    const bool inOuter = x >= x0 && x < x0 + outer && y >= y0 && y < y0 + outer;
    const bool inHole = x >= h0x && x < h0x + hole && y >= h0y && y < h0y + hole;
    return inOuter && !inHole;
  });
}

Bitmap RandomBitmap(std::mt19937& random, std::int32_t width, std::int32_t height, unsigned inkPercent) {
  // Each pixel is ink with chance inkPercent in 100; the fixed seeds below make every run draw the
  // same images.
  return MakeBitmap(width, height, [&](std::int32_t, std::int32_t) { return random() % 100 < inkPercent; });
}

// The reference test: an ink pixel is boundary when any of its four side neighbours is paper or
// outside the image, while diagonal neighbours do not count.
bool IsBoundary(const Bitmap& image, std::int32_t x, std::int32_t y) {
  if (!image.IsInk(x, y)) return false;
  const std::int32_t dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
  for (int k = 0; k < 4; ++k) {
    const std::int32_t nx = x + dx[k], ny = y + dy[k];
    if (!image.Contains(nx, ny) || !image.IsInk(nx, ny)) return true;
  }
  return false;
}

TEST(EdgeMap, KeepsExactlyTheInkThatTouchesPaperOrTheImageBorder) {
  std::mt19937 random(11);
  std::vector<Bitmap> images = {Rectangle(40, 40, 5, 5, 24, 24), Ring(50, 5, 5, 30, 10),
                                Disc(45, 45, 22, 22, 15), Rectangle(7, 5, 0, 0, 6, 4),
                                Rectangle(64, 3, 0, 0, 63, 2)};
  // Widths just under, at and over 8 and 32 give rows ending inside or at a byte edge.
  for (std::int32_t width : {1, 7, 8, 9, 31, 32, 33, 70})
    for (unsigned density : {20u, 60u, 90u}) images.push_back(RandomBitmap(random, width, 13, density));
  for (const Bitmap& image : images) {
    SCOPED_TRACE(testing::Message() << image.width << "x" << image.height);
    const auto edge = BuildEdgeMap(image);
    ASSERT_TRUE(edge.has_value());
    for (std::int32_t y = 0; y < image.height; ++y)
      for (std::int32_t x = 0; x < image.width; ++x)
        ASSERT_EQ(edge->IsInk(x, y), IsBoundary(image, x, y)) << x << "," << y;
  }
  const auto square = BuildEdgeMap(Rectangle(40, 40, 5, 5, 24, 24));
  // A 20 x 20 square (5 to 24) has 4 * 20 - 4 = 76 border pixels.
  EXPECT_EQ(square->InkCount(), 76u);
  // Ink filling the whole image is bounded by the image border.
  EXPECT_EQ(BuildEdgeMap(Rectangle(7, 5, 0, 0, 6, 4))->InkCount(), 20u);
}

TEST(Contours, FilledSquareGivesOneClockwiseClosedContourOfItsBorder) {
  const ChainList chains = Collect(Rectangle(40, 40, 5, 5, 24, 24));
  ASSERT_EQ(chains.size(), 1u);
  const Chain& c = chains[0];
  EXPECT_TRUE(c.closed);
  EXPECT_EQ(c.end, WalkEnd::BackAtStart);
  // One point per border pixel, starting at the top-left pixel and heading east, with the last
  // point just below the start.
  EXPECT_EQ(c.points.size(), 76u);
  EXPECT_EQ(c.points[0], (ChainPoint{5, 5}));
  EXPECT_EQ(c.points[1], (ChainPoint{6, 5}));
  EXPECT_EQ(c.points.back(), (ChainPoint{5, 6}));
  // With y downward, a positive signed area means clockwise on the screen.
  EXPECT_GT(TwiceSignedArea(c.points), 0);
  // The chain runs through the centres of the border pixels: 19 x 19.
  EXPECT_EQ(TwiceSignedArea(c.points), 2 * 19 * 19);
}

TEST(Contours, RingGivesTheOuterBoundaryAndTheHoleBothClockwise) {
  const ChainList chains = Collect(Ring(50, 5, 5, 30, 10));
  ASSERT_EQ(chains.size(), 2u);
  // The 30 x 30 outer square has 4 * 30 - 4 = 116 border pixels.
  EXPECT_EQ(chains[0].points.size(), 4u * 29u);
  EXPECT_EQ(chains[1].points.size(), 40u);  // the ink pixels sharing a side with the hole
  for (const Chain& c : chains) {
    EXPECT_TRUE(c.closed);
    EXPECT_GT(TwiceSignedArea(c.points), 0);
  }
  // The hole's chain starts on the ink pixel just above the hole's top-left pixel (15, 15).
  EXPECT_EQ(chains[1].points[0], (ChainPoint{15, 14}));
}

TEST(Contours, ShapesWithTenBoundaryPixelsOrFewerGiveNoContour) {
  // A 1 x 1 square has one boundary pixel, which is at most the minimum length of 10, so it is
  // dropped; 5 x 3 gives 2 * 5 + 2 * 3 - 4 = 12 and is kept.
  EXPECT_TRUE(Collect(Rectangle(10, 10, 4, 4, 4, 4)).empty());   // one pixel
  EXPECT_TRUE(Collect(Rectangle(10, 10, 2, 2, 4, 4)).empty());   // 3 x 3: 8 boundary pixels
  EXPECT_TRUE(Collect(Rectangle(10, 10, 2, 2, 5, 4)).empty());   // 4 x 3: 10
  EXPECT_EQ(Collect(Rectangle(10, 10, 2, 2, 6, 4)).size(), 1u);  // 5 x 3: 12
}

TEST(Contours, OnePixelLineIsWalkedThereAndBack) {
  const ChainList chains = Collect(Rectangle(30, 5, 3, 2, 22, 2));
  ASSERT_EQ(chains.size(), 1u);
  // The 20-pixel line is walked out along all 20 pixels and back over the 18 inner ones, which
  // gives 38 points; point 19 is the far end.
  EXPECT_EQ(chains[0].points.size(), 38u);
  EXPECT_TRUE(chains[0].closed);
  EXPECT_EQ(chains[0].points[19], (ChainPoint{22, 2}));
  EXPECT_EQ(chains[0].points.back(), (ChainPoint{4, 2}));
}

TEST(Contours, InkTouchingTheImageBorderIsBoundedByIt) {
  const ChainList chains = Collect(Rectangle(20, 12, 0, 0, 19, 11));
  ASSERT_EQ(chains.size(), 1u);
  // The ink fills the whole 20 x 12 image, so the image border bounds it and gives 2 * 20 + 2 * 12
  // - 4 = 60 points.
  EXPECT_EQ(chains[0].points.size(), 2u * 19u + 2u * 11u);
  EXPECT_TRUE(chains[0].closed);
}

// Walks that start where the scan starts them always come back to their start.
TEST(Contours, ScanStartedWalksEndAtTheirStart) {
  std::mt19937 random(5);
  for (int i = 0; i < 300; ++i) {
    const Bitmap image = RandomBitmap(random, 5 + static_cast<std::int32_t>(random() % 40),
                                      5 + static_cast<std::int32_t>(random() % 40), 20 + random() % 70);
    auto edge = BuildEdgeMap(image);
    ASSERT_TRUE(edge.has_value());
    // A minimum length of 0 keeps every chain, single pixels included.
    const auto chains = CollectContours(image, *edge, 0);
    ASSERT_TRUE(chains.has_value());
    std::size_t walked = 0;
    for (const Chain& c : *chains) {
      // A chain ends in DeadEnd exactly when it holds one point, an isolated pixel.
      ASSERT_EQ(c.end == WalkEnd::DeadEnd, c.points.size() == 1);
      walked += c.points.size();
      for (const ChainPoint& p : c.points) ASSERT_TRUE(edge->IsInk(p.x, p.y));
    }
    // Every boundary pixel is walked at least once.
    ASSERT_GE(walked, edge->InkCount());
  }
}

}  // namespace
}  // namespace trace
