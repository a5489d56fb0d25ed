#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "trace/ClipboardOutline.h"
#include "trace/Coverage.h"
#include "trace/PathSvg.h"
#include "trace/PixelEdges.h"
#include "trace/Trace.h"
#include "trace/tests/TraceFixtures.h"
#include "trace/tests/TraceTestSupport.h"

namespace trace {
namespace {

using namespace trace_fixtures;

TracedPath ExactOf(const Bitmap& image) {
  auto path = TraceBitmapExact(image);
  EXPECT_TRUE(path.has_value());
  return path.value_or(TracedPath{});
}

// The anchors of one subpath in whole pixels (the exact trace's lie on whole
// pixel corners wherever the ink has a corner), the closing node (back on
// the first) left out.
std::vector<PathPoint> Anchors(const TracedPath& path, const SubpathRange& sub) {
  std::vector<PathPoint> anchors;
  const std::int32_t units = path.unitsPerPixel;
  for (std::size_t j = 0; j + 1 < sub.count; ++j) {
    const PathPoint a = path.nodes[sub.first + j].anchor;
    anchors.push_back({a.x / units, a.y / units});
  }
  return anchors;
}

bool OnWholePixels(const TracedPath& path) {
  const std::int32_t units = path.unitsPerPixel;
  return std::all_of(path.nodes.begin(), path.nodes.end(),
                     [units](const PathNode& n) { return n.anchor.x % units == 0 && n.anchor.y % units == 0; });
}

bool AllStraight(const TracedPath& path) {
  return std::none_of(path.nodes.begin(), path.nodes.end(),
                      [](const PathNode& n) { return (n.flags & (CurveIn | CurveOut)) != 0; });
}

// The same cycle of points, whichever point it starts on.
bool SameLoop(std::vector<PathPoint> a, const std::vector<PathPoint>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (a == b) return true;
    std::rotate(a.begin(), a.begin() + 1, a.end());
  }
  return a.empty();
}

// Shapes of straight sides trace to exactly their pixel sides: nothing
// lost, nothing added, holes included.
TEST(ExactTrace, StraightSidedShapesTraceToExactlyTheirPixelSides) {
  struct Case {
    const char* name;
    Bitmap image;
    std::vector<std::vector<PathPoint>> loops;  // clockwise outer, counter-clockwise holes
  };
  const Bitmap ring = MakeBitmap(50, 50, [](std::int32_t x, std::int32_t y) {
    const bool outer = x >= 10 && x < 40 && y >= 10 && y < 40;
    const bool hole = x >= 20 && x < 30 && y >= 20 && y < 30;
    return outer && !hole;
  });
  const std::vector<Case> cases = {
      {"square of side 20", Rectangle(40, 40, 10, 10, 29, 29), {{{10, 10}, {30, 10}, {30, 30}, {10, 30}}}},
      {"ring", ring, {{{10, 10}, {40, 10}, {40, 40}, {10, 40}}, {{20, 20}, {20, 30}, {30, 30}, {30, 20}}}},
      {"one-pixel line across", Rectangle(40, 20, 5, 7, 24, 7), {{{5, 7}, {25, 7}, {25, 8}, {5, 8}}}},
      {"one-pixel line down", Rectangle(20, 40, 3, 2, 3, 31), {{{3, 2}, {4, 2}, {4, 32}, {3, 32}}}},
      {"ink to the image border", Rectangle(12, 9, 0, 0, 11, 8), {{{0, 0}, {12, 0}, {12, 9}, {0, 9}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TracedPath path = ExactOf(c.image);
    EXPECT_EQ(path.grid, PathGrid::PixelCorners);
    const auto subpaths = ClosedSubpaths(path);
    ASSERT_EQ(subpaths.size(), c.loops.size());
    for (std::size_t i = 0; i < subpaths.size(); ++i) {
      EXPECT_TRUE(SameLoop(Anchors(path, subpaths[i]), c.loops[i])) << i;
      // Every subpath closes on its first anchor.
      EXPECT_EQ(path.nodes[subpaths[i].first + subpaths[i].count - 1].anchor,
                path.nodes[subpaths[i].first].anchor);
    }
    EXPECT_TRUE(AllStraight(path));
    EXPECT_TRUE(OnWholePixels(path));
    EXPECT_EQ(TraceError(path, c.image), 0.0);
  }
}

// The outline of a square as SVG lies on the pixel corners, where the
// default trace's lies on pixel centres.
TEST(ExactTrace, SvgOfPixelCornersHasWholeNumbers) {
  const std::string svg = TracedPathSvg(ExactOf(Rectangle(40, 40, 10, 10, 29, 29)), 40, 40);
  EXPECT_NE(svg.find("d=\"M30 10L30 30L10 30L10 10L30 10Z\""), std::string::npos) << svg;
  const std::string centres = TracedPathSvg(*TraceBitmap(Rectangle(40, 40, 10, 10, 29, 29)), 40, 40);
  EXPECT_NE(centres.find("M10.5 10.5"), std::string::npos) << centres;
}

// A staircase of one-pixel steps is a straight edge from its first step to
// its last, not a saw.
TEST(ExactTrace, DiagonalStaircaseGivesAStraightEdge) {
  // The lower left half of a 20 x 20 square: row y has ink in columns 0 ... y.
  const Bitmap half = MakeBitmap(20, 20, [](std::int32_t x, std::int32_t y) { return x <= y; });
  const TracedPath path = ExactOf(half);
  ASSERT_EQ(path.subpathCount, 1u);
  EXPECT_TRUE(AllStraight(path));
  EXPECT_TRUE(OnWholePixels(path));
  const auto anchors = Anchors(path, ClosedSubpaths(path)[0]);
  EXPECT_LE(anchors.size(), 5u);
  const auto has = [&](PathPoint p) { return std::find(anchors.begin(), anchors.end(), p) != anchors.end(); };
  // The ends of the staircase and the two far corners; no step in between.
  EXPECT_TRUE(has({1, 0}));
  EXPECT_TRUE(has({20, 19}));
  EXPECT_TRUE(has({20, 20}));
  EXPECT_TRUE(has({0, 20}));
  for (const PathPoint& p : anchors)
    EXPECT_FALSE(p.x > 1 && p.x < 20 && p.y > 0 && p.y < 19) << p.x << "," << p.y;
  // The edge cuts each of the 19 steps in half (at most; the rasteriser
  // counts its samples on the edge as inside).
  EXPECT_GT(TraceError(path, half), 0.0);
  EXPECT_LE(TraceError(path, half), 19 * 0.5);
}

// Two ink pixels touching only at a corner are one shape; two paper pixels
// touching only at a corner inside ink are two holes.
TEST(ExactTrace, InkTouchingAtACornerStaysJoined) {
  const Bitmap diagonal = MakeBitmap(
      6, 6, [](std::int32_t x, std::int32_t y) { return (x == 2 && y == 2) || (x == 3 && y == 3); });
  const auto inkLoops = WalkPixelEdges(diagonal);
  ASSERT_TRUE(inkLoops.has_value());
  ASSERT_EQ(inkLoops->size(), 1u);
  const auto& corners = (*inkLoops)[0].corners;
  EXPECT_EQ(std::count(corners.begin(), corners.end(), ChainPoint{3, 3}), 2);
  EXPECT_EQ(TwiceLoopArea((*inkLoops)[0]), 2 * 2);

  const Bitmap pinholes = MakeBitmap(8, 8, [](std::int32_t x, std::int32_t y) {
    const bool inside = x >= 1 && x < 7 && y >= 1 && y < 7;
    return inside && !((x == 3 && y == 3) || (x == 4 && y == 4));
  });
  const auto holeLoops = WalkPixelEdges(pinholes);
  ASSERT_TRUE(holeLoops.has_value());
  ASSERT_EQ(holeLoops->size(), 3u);
  EXPECT_EQ(TwiceLoopArea((*holeLoops)[0]), 2 * 36);
  EXPECT_EQ(TwiceLoopArea((*holeLoops)[1]), -2);
  EXPECT_EQ(TwiceLoopArea((*holeLoops)[2]), -2);

  // A stroke one pixel wide drawn as a diagonal traces as one outline.
  const Bitmap stroke =
      MakeBitmap(30, 30, [](std::int32_t x, std::int32_t y) { return x == y && x >= 4 && x < 26; });
  EXPECT_EQ(ExactOf(stroke).subpathCount, 1u);
}

// Specks of two pixels or fewer are dirt; an image without ink, or only
// dirt, traces to an empty path.
TEST(ExactTrace, SpecksAreLeftOutAndBlankImagesTraceToNothing) {
  EXPECT_TRUE(ExactOf(MakeBitmap(20, 20, [](std::int32_t, std::int32_t) { return false; })).IsEmpty());
  EXPECT_TRUE(ExactOf(Rectangle(20, 20, 5, 5, 6, 5)).IsEmpty());
  EXPECT_EQ(ExactOf(Rectangle(20, 20, 5, 5, 6, 6)).subpathCount, 1u);
  EXPECT_TRUE(ExactOf(Bitmap::Filled(0, 0)).IsEmpty());
}

// Characters: far closer to the ink than the default trace, with fewer
// nodes than the boundary has corners.
TEST(ExactTrace, CharactersTraceCloserThanTheDefault) {
  struct Case {
    std::string name;
    Bitmap image;
    double share;  // of the default trace's differing area, at most
  };
  std::vector<Case> cases;
  cases.push_back({"built 160", Threshold(RenderBuiltGlyph(160)), 0.4});
  cases.push_back({"built 400", Threshold(RenderBuiltGlyph(400)), 0.4});
  // A scan's ragged edge is smoothed by both.
  cases.push_back({"scan 400", ScanLike(RenderBuiltGlyph(400), 1), 0.6});
  if (auto ming = RenderFontGlyph(kMingFontPath, U'永', 300))
    cases.push_back({"Ming 300", Threshold(*ming), 0.4});
  for (const auto& [name, image, share] : cases) {
    SCOPED_TRACE(name);
    const TracedPath exact = ExactOf(image);
    const TracedPath centres = *TraceBitmap(image);
    EXPECT_LT(TraceError(exact, image), share * TraceError(centres, image));
    std::size_t corners = 0;
    const auto loops = WalkPixelEdges(image);  // kept: a range-for over *temporary would dangle
    ASSERT_TRUE(loops);
    for (const EdgeLoop& loop : *loops) corners += loop.corners.size();
    EXPECT_LT(exact.nodes.size(), corners / 2);
    // The copy scales it like any traced path.
    const auto block = BuildClipboardOutline(exact, outline::MakeEmGeometry(1024, 880, 144));
    ASSERT_TRUE(block.has_value());
    EXPECT_EQ((*block)[0] | ((*block)[1] << 8), static_cast<int>(exact.subpathCount));
  }
}

// A disk of radius r (pixels whose centres lie inside), centred in a square
// image.
Bitmap Disk(double r) {
  const std::int32_t side = static_cast<std::int32_t>(2 * r) + 40;
  const double c = side / 2.0;
  return MakeBitmap(
      side, side, [=](std::int32_t x, std::int32_t y) { return std::hypot(x + 0.5 - c, y + 0.5 - c) <= r; });
}

std::size_t BumpsOnLoop(const EdgeLoop& loop) {
  const std::vector<bool> breaks = MarkBreaks(loop);
  std::size_t bumps = 0;
  for (std::size_t from = 0; from < breaks.size(); ++from) {
    if (!breaks[from]) continue;
    std::size_t to = (from + 1) % breaks.size();
    while (!breaks[to]) to = (to + 1) % breaks.size();
    bumps += CountBumps(loop, from, to);
  }
  return bumps;
}

// The staircase of a smooth edge turns left and right by turns; grain puts
// same-way pairs round short sides into it.
TEST(ExactTrace, BumpsAreCountedOnGrainOnly) {
  const auto bumpsAndCorners = [](const Bitmap& image) {
    std::size_t bumps = 0, corners = 0;
    const auto loops = WalkPixelEdges(image);
    EXPECT_TRUE(loops.has_value());
    for (const EdgeLoop& loop : loops.value_or(EdgeLoopList{})) {
      bumps += BumpsOnLoop(loop);
      corners += loop.corners.size();
    }
    return std::pair{bumps, corners};
  };
  const auto disk = WalkPixelEdges(Disk(300));
  ASSERT_TRUE(disk.has_value());
  ASSERT_EQ(disk->size(), 1u);
  EXPECT_EQ(BumpsOnLoop((*disk)[0]), 0u);
  const auto [cleanBumps, cleanCorners] = bumpsAndCorners(Threshold(RenderBuiltGlyph(600)));
  EXPECT_LE(cleanBumps * 200, cleanCorners);
  const auto [scanBumps, scanCorners] = bumpsAndCorners(ScanLike(RenderBuiltGlyph(600), 1));
  EXPECT_GT(scanBumps * 10, scanCorners);
  // One notch in a straight side: the pair of corners at each end of its
  // one-pixel floor.
  const Bitmap nick = MakeBitmap(40, 20, [](std::int32_t x, std::int32_t y) {
    return x >= 5 && x < 35 && y >= 5 && y < 15 && !(x == 20 && y == 5);
  });
  const auto nickLoops = WalkPixelEdges(nick);
  ASSERT_TRUE(nickLoops.has_value());
  ASSERT_EQ(nickLoops->size(), 1u);
  EXPECT_EQ(BumpsOnLoop((*nickLoops)[0]), 1u);
}

// Drawn onto the image's own pixel grid, a large clean disc comes back as its
// bitmap but for a few pixels of its rim: the fit stays about half a pixel
// from the staircase, and the path keeps quarter pixels, so a long curve is
// not moved by rounding onto whole ones.
TEST(ExactTrace, LargeCleanDiscDrawsBackOntoItsPixels) {
  const Bitmap disc = Disc(820, 820, 410, 410, 400);
  const TracedPath path = ExactOf(disc);
  EXPECT_EQ(path.unitsPerPixel, 4);
  EXPECT_FALSE(OnWholePixels(path));
  EXPECT_LT(WrongPixels(path, disc), 2 * 3.1416 * 400 / 6);
  const std::string svg = TracedPathSvg(path, disc.width, disc.height);
  EXPECT_TRUE(svg.find(".25 ") != std::string::npos || svg.find(".75 ") != std::string::npos) << svg.substr(0, 400);
}

// Clean pieces of a large loop may stray a little further from the
// staircase and need fewer segments for it; they still hug the edge they
// stand for.
// Rough pieces and small loops keep the tight fit.
TEST(ExactTrace, CleanLargeEdgesFitLooselyButStayOnTheEdge) {
  ExactSettings tight;
  tight.cleanTolerance = tight.fit.tolerance;
  const ExactSettings loose;
  const auto trace = [](const Bitmap& image, const ExactSettings& settings) {
    auto path = TraceBitmapExact(image, settings);
    EXPECT_TRUE(path.has_value());
    return path.value_or(TracedPath{});
  };
  // Every point of the outline lies within the clean tolerance of the
  // circle, give or take the staircase's own distance from it.
  const auto farthest = [](const TracedPath& path, double r, double centre) {
    double worst = 0;
    for (const Polygon& polygon : TracedPolygons(path, 16)) {
      for (const PointF& p : polygon)
        worst = std::max(worst, std::abs(std::hypot(p.x - centre, p.y - centre) - r));
    }
    return worst;
  };

  const Bitmap disk = Disk(400);
  const double centre = disk.width / 2.0;
  const TracedPath tightDisk = trace(disk, tight);
  const TracedPath looseDisk = trace(disk, loose);
  ASSERT_EQ(looseDisk.subpathCount, 1u);
  EXPECT_LT(looseDisk.nodes.size() * 10, tightDisk.nodes.size() * 9);
  EXPECT_LE(farthest(tightDisk, 400, centre), 1.0);
  EXPECT_LE(farthest(looseDisk, 400, centre), std::sqrt(loose.cleanTolerance) + 0.5);
  // On average well within half a pixel of the ink all round.
  EXPECT_LE(TraceError(looseDisk, disk), 2 * 3.1416 * 400 * 0.5);

  // A character: fewer nodes where clean; a scan of it, grain everywhere,
  // gets the same path as the tight fit.
  const Bitmap character = Threshold(RenderBuiltGlyph(600));
  EXPECT_LT(trace(character, loose).nodes.size(), trace(character, tight).nodes.size());
  const Bitmap scan = ScanLike(RenderBuiltGlyph(600), 1);
  const TracedPath tightScan = trace(scan, tight);
  const TracedPath looseScan = trace(scan, loose);
  ASSERT_EQ(looseScan.nodes.size(), tightScan.nodes.size());
  for (std::size_t i = 0; i < looseScan.nodes.size(); ++i)
    EXPECT_EQ(looseScan.nodes[i].anchor, tightScan.nodes[i].anchor) << i;

  // A loop 120 pixels across: half a pixel, as before.
  const Bitmap small = Disk(60);
  EXPECT_EQ(trace(small, loose).nodes.size(), trace(small, tight).nodes.size());
}

}  // namespace
}  // namespace trace
