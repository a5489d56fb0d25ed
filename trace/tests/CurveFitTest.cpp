#include <gtest/gtest.h>

#include <cmath>

#include "trace/CurveFit.h"
#include "trace/Trace.h"
#include "trace/tests/TraceFixtures.h"
#include "trace/tests/TraceTestSupport.h"

namespace trace {
namespace {

using namespace trace_fixtures;

TracedPath TraceOf(const Bitmap& image) {
  auto path = TraceBitmap(image);
  EXPECT_TRUE(path.has_value());
  return path.value_or(TracedPath{});
}

std::size_t CurveSegments(const TracedPath& path) {
  std::size_t curves = 0;
  for (const SubpathRange& sub : ClosedSubpaths(path))
    for (std::size_t j = 0; j < sub.count; ++j)
      curves += IsCurveSegment(path.nodes[sub.first + j], path.nodes[sub.first + (j + 1) % sub.count]);
  return curves;
}

TEST(CurveFit, RectangleTracesToItsCornersWithStraightSegments) {
  const TracedPath path = TraceOf(Rectangle(60, 50, 10, 10, 49, 39));
  ASSERT_EQ(path.subpathCount, 1u);
  const std::vector<PathPoint> expected = {{10, 10}, {49, 10}, {49, 39}, {10, 39}, {10, 11}};
  ASSERT_EQ(path.nodes.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(path.nodes[i].anchor, expected[i]) << i;
    EXPECT_EQ(path.nodes[i].flags & (CurveIn | CurveOut), 0) << i;
  }
  EXPECT_EQ(path.nodes[0].flags, SubpathStart | SubpathClosed);
  EXPECT_EQ(path.nodes[4].flags, SubpathEnd | SubpathClosed);
  EXPECT_EQ(path.bounds, (PathBounds{10, 10, 49, 39}));
  // Through the centres of the border pixels: half a pixel inside all round.
  EXPECT_NEAR(TraceError(path, Rectangle(60, 50, 10, 10, 49, 39)), 40 * 30 - 39 * 29, 1e-9);
}

// The fit may stray sqrt(4) = 2 pixels from the chain through the centres of
// the rim pixels, which lie 19.5 to 20 pixels from the centre.
TEST(CurveFit, CircleTracesToFewCurvesWithinTheToleranceOfTheRim) {
  const Bitmap disc = Disc(61, 61, 30, 30, 20);
  const TracedPath path = TraceOf(disc);
  ASSERT_EQ(path.subpathCount, 1u);
  EXPECT_GT(CurveSegments(path), 0u);
  EXPECT_LE(path.nodes.size(), 12u);
  for (const Polygon& polygon : TracedPolygons(path, 32)) {
    for (const PointF& p : polygon) {
      const double r = std::hypot(p.x - 30.5, p.y - 30.5);
      EXPECT_GE(r, 19.5 - 2.0);
      EXPECT_LE(r, 20.0 + 0.5);
    }
  }
  // Less than a pixel lost on average along the rim (2 pi 20 = 126 pixels).
  EXPECT_LT(TraceError(path, disc), 2 * M_PI * 20);
}

TEST(CurveFit, RingTracesToTwoSubpathsThatFillLikeTheImage) {
  const Bitmap ring = MakeBitmap(80, 80, [](std::int32_t x, std::int32_t y) {
    const double r = std::hypot(x - 40.0, y - 40.0);
    return r <= 30 && r >= 14;
  });
  const TracedPath path = TraceOf(ring);
  EXPECT_EQ(path.subpathCount, 2u);
  // Even-odd filling leaves the hole open; under a pixel lost along each rim.
  EXPECT_LT(TraceError(path, ring), 2 * M_PI * (30 + 14));
  const auto polygons = TracedPolygons(path, 32);
  const auto coverage = EvenOddCoverage(polygons, 80, 80, 4);
  EXPECT_EQ(coverage[40 * 80 + 40], 0);   // the middle of the hole
  EXPECT_EQ(coverage[40 * 80 + 18], 16);  // the middle of the ring's band
}

TEST(CurveFit, PieceOfTwoPointsIsAStraightSegment) {
  TracedPath path;
  std::size_t node = 0;
  FitPiece({{3, 4}, {9, 4}}, 4.0, path, node);
  ASSERT_EQ(node, 1u);
  ASSERT_EQ(path.nodes.size(), 2u);
  EXPECT_EQ(path.nodes[0].anchor, (PathPoint{3, 4}));
  EXPECT_EQ(path.nodes[1].anchor, (PathPoint{9, 4}));
  EXPECT_FALSE(IsCurveSegment(path.nodes[0], path.nodes[1]));
}

TEST(CurveFit, PieceEndingWhereItStartedIsFittedWithoutDividingByZero) {
  // Out and back along the same pixels: the chord of the whole piece is 0.
  const std::vector<ChainPoint> piece = {{0, 0}, {3, 0}, {6, 0}, {9, 0}, {12, 0},
                                         {9, 0}, {6, 0}, {3, 0}, {0, 0}};
  TracedPath path;
  std::size_t node = 0;
  FitPiece(piece, 4.0, path, node);
  ASSERT_GE(node, 1u);
  for (const PathNode& n : path.nodes) {
    for (const PathPoint p : {n.anchor, n.in, n.out}) {
      EXPECT_GE(p.x, -20);
      EXPECT_LE(p.x, 40);
      EXPECT_GE(p.y, -20);
      EXPECT_LE(p.y, 20);
    }
  }
  EXPECT_EQ(path.nodes.front().anchor, (PathPoint{0, 0}));
  EXPECT_EQ(path.nodes.back().anchor, (PathPoint{0, 0}));
}

TEST(CurveFit, OpenChainsAddNoSubpath) {
  Chain open;
  for (std::int32_t x = 0; x < 30; ++x) open.points.push_back({x, x / 3});
  open.closed = false;
  const auto path = FitContours({open}, {});
  ASSERT_TRUE(path.has_value());
  EXPECT_TRUE(path->IsEmpty());
  EXPECT_EQ(path->bounds, PathBounds{});
}

TEST(CurveFit, NeighbouringCornerMarksCollapseToTheLaterOne) {
  // A fall in y begins at point 1 and a fall in x at point 2.
  const std::vector<ChainPoint> points = {{0, 5}, {0, 9}, {9, 8}, {8, 7}, {7, 6}, {6, 5},
                                          {6, 5}, {6, 5}, {6, 5}, {6, 5}, {6, 5}, {6, 5}};
  const std::vector<bool> marks = MarkCorners(points);
  std::vector<std::size_t> marked;
  for (std::size_t i = 0; i < marks.size(); ++i)
    if (marks[i]) marked.push_back(i);
  EXPECT_EQ(marked, (std::vector<std::size_t>{0, 2, 11}));
}

TEST(CurveFit, CornerMarksFallWhereTheOutlineTurnsRound) {
  // A diamond walked clockwise from its top: x and y turn at the four tips.
  std::vector<ChainPoint> points;
  for (std::int32_t i = 0; i < 10; ++i) points.push_back({10 + i, i});       // down right
  for (std::int32_t i = 0; i < 10; ++i) points.push_back({20 - i, 10 + i});  // down left
  for (std::int32_t i = 0; i < 10; ++i) points.push_back({10 - i, 20 - i});  // up left
  for (std::int32_t i = 0; i < 10; ++i) points.push_back({i, 10 - i});       // up right
  const std::vector<bool> marks = MarkCorners(points);
  std::vector<std::size_t> marked;
  for (std::size_t i = 0; i < marks.size(); ++i)
    if (marks[i]) marked.push_back(i);
  // x starts to fall at the right tip, y at the bottom tip; x rises again at
  // the left tip; the last point closes the chain.
  EXPECT_EQ(marked, (std::vector<std::size_t>{0, 10, 20, 30, 39}));
}

TEST(CurveFit, ThinnedPointsAreAtLeastTheDistanceApartButTheLast) {
  std::vector<ChainPoint> piece;
  for (std::int32_t i = 0; i <= 40; ++i) piece.push_back({i, (i * i) / 25});
  const std::vector<ChainPoint> kept = ThinPiece(piece, 3);
  ASSERT_GE(kept.size(), 2u);
  EXPECT_EQ(kept.front(), piece.front());
  EXPECT_EQ(kept.back(), piece.back());
  for (std::size_t i = 1; i + 1 < kept.size(); ++i) {
    const auto dx = kept[i].x - kept[i - 1].x, dy = kept[i].y - kept[i - 1].y;
    EXPECT_GE(dx * dx + dy * dy, 9) << i;
  }
  // A piece that never gets 3 pixels away keeps its two ends.
  EXPECT_EQ(ThinPiece({{0, 0}, {1, 0}, {2, 0}}, 3), (std::vector<ChainPoint>{{0, 0}, {2, 0}}));
}

TEST(CurveFit, ImageWithoutInkGivesAnEmptyPath) {
  const TracedPath path = TraceOf(MakeBitmap(30, 20, [](std::int32_t, std::int32_t) { return false; }));
  EXPECT_TRUE(path.IsEmpty());
  EXPECT_EQ(path.bounds, PathBounds{});
}

TEST(CurveFit, TracingTwiceGivesTheSamePathAndLeavesTheImageAlone) {
  const Bitmap image = Disc(50, 50, 24, 25, 17);
  const Bitmap before = image;
  const TracedPath first = TraceOf(image);
  const TracedPath second = TraceOf(image);
  EXPECT_EQ(image.bits, before.bits);
  ASSERT_EQ(first.nodes.size(), second.nodes.size());
  for (std::size_t i = 0; i < first.nodes.size(); ++i) {
    EXPECT_EQ(first.nodes[i].anchor, second.nodes[i].anchor);
    EXPECT_EQ(first.nodes[i].flags, second.nodes[i].flags);
  }
}

// A long boundary in one piece and many contours in one path: nothing is cut
// off at a fixed number of points or nodes.
TEST(CurveFit, LargeImagesTraceWhole) {
  const Bitmap big = MakeBitmap(2200, 2200, [](std::int32_t x, std::int32_t y) {
    const bool frame =
        x >= 10 && x < 2190 && y >= 10 && y < 2190 && !(x >= 14 && x < 2186 && y >= 14 && y < 2186);
    const bool dot = x >= 100 && x < 2100 && y >= 100 && y < 2100 && (x % 20) < 6 && (y % 20) < 6;
    return frame || dot;
  });
  const TracedPath path = TraceOf(big);
  EXPECT_EQ(path.subpathCount, 2u + 100u * 100u);
  EXPECT_EQ(path.bounds, (PathBounds{10, 10, 2189, 2189}));
}

}  // namespace
}  // namespace trace
