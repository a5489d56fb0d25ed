#include "outline/GlyphOutline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "outline/EmGeometry.h"

namespace outline {
namespace {

struct P {
  int on;
  double x;
  double y;
};

Contour MakeContour(std::initializer_list<P> pts) {
  Contour c;
  for (const P& p : pts)
    c.points.push_back({static_cast<std::int16_t>(p.on), static_cast<Fixed>(std::lround(p.x * 65536)),
                        static_cast<Fixed>(std::lround(p.y * 65536))});
  ContourBounds(c);
  return c;
}

GlyphOutline MakeOutline(std::initializer_list<Contour> contours) {
  ContourList list;
  for (const Contour& c : contours) list.push_back(std::make_unique<Contour>(c));
  GlyphOutline g;
  g.AttachOutline(std::move(list));
  return g;
}

// B(t) of a quadratic, rounded half away from zero like FixedRound.
PolyPoint Reference(P p0, P p1, P p2, int k) {
  const double t = k / 16.0;
  const double x = (1 - t) * (1 - t) * p0.x + 2 * t * (1 - t) * p1.x + t * t * p2.x;
  const double y = (1 - t) * (1 - t) * p0.y + 2 * t * (1 - t) * p1.y + t * t * p2.y;
  return {static_cast<std::int32_t>(std::round(x)), static_cast<std::int32_t>(std::round(y))};
}

TEST(FlattenTest, QuadraticMatchesTheCurveAtSixteenSteps) {
  // With whole-unit control points the integer sampling is exact, so it must
  // agree with the textbook curve everywhere, including the halves.
  const P curves[][3] = {
      {{1, 0, 0}, {0, 512, 1024}, {1, 1024, 0}},
      {{1, -300, 17}, {0, 5, -999}, {1, 77, 3}},
      {{1, 10, 10}, {0, 11, 11}, {1, 13, 9}},
  };
  for (const auto& c : curves) {
    ScratchPoints out;
    const FixedPoint p0{ToFixed(static_cast<int>(c[0].x)), ToFixed(static_cast<int>(c[0].y))};
    const FixedPoint p1{ToFixed(static_cast<int>(c[1].x)), ToFixed(static_cast<int>(c[1].y))};
    const FixedPoint p2{ToFixed(static_cast<int>(c[2].x)), ToFixed(static_cast<int>(c[2].y))};
    ASSERT_EQ(FlattenQuadratic(p0, p1, p2, out), 16u);
    ASSERT_EQ(out.size(), 16u);
    for (int k = 1; k <= 16; ++k) EXPECT_EQ(out[k - 1], Reference(c[0], c[1], c[2], k)) << k;
  }
}

TEST(FlattenTest, CountsNodesCurvesAndTheClosingPoint) {
  struct Case {
    Contour contour;
    std::size_t points;
  };
  const Case cases[] = {
      {MakeContour({{1, 0, 0}, {1, 100, 0}, {1, 100, 100}}), 4},
      {MakeContour({{1, 5, 5}}), 2},                                        // a lone node
      {MakeContour({{1, 0, 0}, {0, 50, 100}, {0, 100, 100}}), 1 + 32 + 1},  // closes onto point 0 by a curve
      {MakeContour({{1, 0, 0}, {0, 50, 100}, {1, 100, 0}, {1, 100, -50}}), 1 + 16 + 1 + 1},
      {MakeContour({{0, 0, 0}, {1, 50, 100}}), 0},  // starts off-curve
      {Contour{}, 0},
  };
  for (const auto& c : cases) {
    ScratchPoints out;
    EXPECT_EQ(FlattenContour(c.contour, out), c.points);
    EXPECT_EQ(out.size(), c.points);
    if (!out.empty()) {
      EXPECT_EQ(out.front(), out.back());
    }
  }
}

TEST(FlattenTest, ImpliedMidpointJoinsTwoControlPoints) {
  Contour c = MakeContour({{1, 0, 0}, {0, 0, 100}, {0, 100, 100}, {1, 100, 0}});
  ScratchPoints out;
  ASSERT_EQ(FlattenContour(c, out), 1 + 32 + 1u);
  EXPECT_EQ(out[16], (PolyPoint{50, 100}));  // end of the first curve: the implied node
  EXPECT_EQ(out[32], (PolyPoint{100, 0}));
}

TEST(FlattenTest, BufferGrowsForLongContours) {
  Contour c;
  c.points.push_back({1, 0, 0});
  for (int i = 0; i < 20000; ++i) c.points.push_back({0, ToFixed(i % 200), ToFixed(i / 200)});
  ScratchPoints out;
  EXPECT_EQ(FlattenContour(c, out), 1 + 16u * 20000 + 1);
}

TEST(ContourBoundsTest, CoversTheCurveNotJustItsNodes) {
  struct Case {
    Contour contour;
    Rect32 bounds;
  };
  const Case cases[] = {
      {MakeContour({{1, 0, 0}, {1, 100, 0}, {1, 100, 50}}), {0, 0, 100, 50}},
      {MakeContour({{1, 7, -3}}), {7, -3, 7, -3}},
      // The control point at y = 100 pulls the curve only to y = 50.
      {MakeContour({{1, 0, 0}, {0, 50, 100}, {1, 100, 0}}), {0, 0, 100, 50}},
      {MakeContour({{0, 0, 0}, {1, 50, 100}, {1, 100, 0}}), {0, 0, 0, 0}},
      {MakeContour({{1, 0.5, -0.5}, {1, 2.4, 3.5}}), {1, -1, 2, 4}},  // rounded, halves away from zero
  };
  for (const auto& c : cases) EXPECT_EQ(c.contour.bounds, c.bounds);
}

TEST(NormalizeStartTest, MakesPointZeroANodeWithoutChangingTheShape) {
  // (off, on, on): rotate so that the last node comes first.
  Contour rotated = MakeContour({{0, 50, 100}, {1, 100, 0}, {1, 0, 0}});
  // (off, on, off): a node is inserted at the last control point.
  Contour inserted = MakeContour({{0, 50, 100}, {1, 100, 0}, {0, 0, 0}});
  GlyphOutline g = MakeOutline({rotated, inserted});
  g.Glyph()->push_back(nullptr);  // null slots are skipped
  g.NormalizeStart();

  const Contour& a = *g.ContourAt(0);
  ASSERT_EQ(a.PointCount(), 3u);
  EXPECT_EQ(a.points[0].x, ToFixed(0));
  EXPECT_TRUE(a.points[0].IsOnCurve());
  EXPECT_FALSE(a.points[1].IsOnCurve());
  EXPECT_EQ(a.bounds, (Rect32{0, 0, 100, 50}));

  const Contour& b = *g.ContourAt(1);
  ASSERT_EQ(b.PointCount(), 4u);
  EXPECT_TRUE(b.points[0].IsOnCurve());
  EXPECT_EQ(b.points[0].x, b.points[3].x);
  EXPECT_EQ(b.points[0].y, b.points[3].y);
  EXPECT_FALSE(b.points[3].IsOnCurve());
  EXPECT_FALSE(b.bounds.IsEmpty());
  EXPECT_EQ(g.ContourAt(2), nullptr);
}

TEST(GlyphOutlineTest, CloneIsDeepAndKeepsNullSlots) {
  GlyphOutline g = MakeOutline({MakeContour({{1, 0, 0}, {1, 10, 0}, {1, 10, 10}})});
  g.Glyph()->push_back(nullptr);
  GlyphOutline copy = MakeOutline({MakeContour({{1, 1, 1}})});
  g.CloneOutline(copy);
  ASSERT_EQ(copy.ContourCount(), 2u);
  EXPECT_EQ(copy.ContourAt(1), nullptr);
  copy.ContourAt(0)->points[0].x = ToFixed(99);
  EXPECT_EQ(g.ContourAt(0)->points[0].x, 0);

  GlyphOutline nothing;
  nothing.CloneOutline(copy);  // cloning an empty owner empties the target
  EXPECT_FALSE(copy.HasGlyph());
}

TEST(GlyphOutlineTest, SwapAndFree) {
  GlyphOutline a = MakeOutline({MakeContour({{1, 0, 0}})});
  GlyphOutline b;
  a.SwapOutlines(b);
  EXPECT_FALSE(a.HasGlyph());
  EXPECT_EQ(b.ContourCount(), 1u);
  b.FreeOutline();
  b.FreeOutline();
  EXPECT_FALSE(b.HasGlyph());
  EXPECT_EQ(b.Glyph(), nullptr);

  GlyphOutline empty = MakeOutline({});
  EXPECT_TRUE(empty.HasGlyph());  // a glyph with no contours is still a glyph
  EXPECT_EQ(empty.ContourCount(), 0u);
}

TEST(EmGeometryTest, ScaleAndBoxes) {
  struct Case {
    std::uint16_t upem;
    std::int16_t scale;
  };
  for (const Case c :
       {Case{1024, 1}, Case{512, 2}, Case{256, 4}, Case{1000, 1}, Case{2048, 1}, Case{300, 3}, Case{0, 1}})
    EXPECT_EQ(EmScale(c.upem), c.scale) << c.upem;

  const EmGeometry g = MakeEmGeometry(1024, 820, 204);
  EXPECT_EQ(g.workingEm, 1024);
  EXPECT_EQ(g.emBox, (EmBox{0, -203, 1023, 820}));
  EXPECT_EQ(g.margin, 256);
  EXPECT_EQ(g.canvasBox, (EmBox{-256, -459, 1279, 1076}));

  const EmGeometry small = MakeEmGeometry(256, 205, 51);
  EXPECT_EQ(small.workingEm, 1024);
  EXPECT_EQ(small.emBox, (EmBox{0, -200, 1020, 820}));
}

}  // namespace
}  // namespace outline

namespace outline {
namespace {

// The box of every rounded node and every rounded sample of every curve, as
// drawing the contour would visit them; empty when the contour cannot be
// walked.
Rect32 SampledBox(const Contour& contour) {
  std::int32_t minX = 32767, minY = 32767, maxX = -32767, maxY = -32767;
  auto extend = [&](PolyPoint p) {
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  };
  const bool walked = WalkContour(
      contour, [&](FixedPoint p) { extend({FixedRound(p.x), FixedRound(p.y)}); },
      [&](FixedPoint p0, FixedPoint p1, FixedPoint p2) {
        extend({FixedRound(p0.x), FixedRound(p0.y)});
        for (const PolyPoint& p : QuadraticSamples(p0, p1, p2)) extend(p);
      });
  if (!walked) return {};
  return {minX, minY, maxX, maxY};
}

TEST(ContourBoundsTest, TheBoxIsThatOfEverySampleEvenWhereEndsSitNextToAHalf) {
  // Curves running one way between their ends, whose ends lie a raw unit or
  // two from a rounding half, where a sample's truncation could round past
  // the end; and curves that bulge, wrap-sized ones among them.
  std::uint32_t state = 12345;
  auto next = [&state] { return state = state * 1664525u + 1013904223u; };
  const Fixed nearHalf[] = {0x8000 - 2, 0x8000 - 1, 0x8000, 0x8000 + 1, 0x7FFF, 0, 1, 0xFFFF};
  for (int round = 0; round < 20000; ++round) {
    Contour c;
    const int points = 3 + static_cast<int>(next() % 6);
    for (int i = 0; i < points; ++i) {
      const bool wide = round % 50 == 0;
      auto coordinate = [&] {
        const Fixed whole = static_cast<Fixed>(next() % (wide ? 60000 : 40)) - (wide ? 30000 : 20);
        return static_cast<Fixed>(whole * 65536 + nearHalf[next() % std::size(nearHalf)]);
      };
      c.points.push_back({static_cast<std::int16_t>(next() % 3 == 0 ? 0 : 1), coordinate(), coordinate()});
    }
    ContourBounds(c);
    const Rect32 sampled = SampledBox(c);
    ASSERT_EQ(c.bounds.left, sampled.left) << round;
    ASSERT_EQ(c.bounds.top, sampled.top) << round;
    ASSERT_EQ(c.bounds.right, sampled.right) << round;
    ASSERT_EQ(c.bounds.bottom, sampled.bottom) << round;
  }
}

}  // namespace
}  // namespace outline
