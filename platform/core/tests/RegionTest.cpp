#include "platform/core/Region.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

using core::IntPoint;
using core::IntRect;
using core::Region;
using Polygon = std::vector<IntPoint>;

// The pixel rule, computed pixel by pixel the slow way: the winding number
// around the centre, in doubled coordinates so that everything is an integer.
// A crossing exactly at the centre counts as left of it.
bool CentreInside(const Polygon& poly, std::int32_t px, std::int32_t py) {
  const std::int64_t X = 2 * std::int64_t{px} + 1;
  const std::int64_t Y = 2 * std::int64_t{py} + 1;
  int winding = 0;
  for (std::size_t i = 0; i < poly.size(); ++i) {
    std::int64_t x0 = 2 * std::int64_t{poly[i].x}, y0 = 2 * std::int64_t{poly[i].y};
    std::int64_t x1 = 2 * std::int64_t{poly[(i + 1) % poly.size()].x};
    std::int64_t y1 = 2 * std::int64_t{poly[(i + 1) % poly.size()].y};
    int dir = 1;
    if (y0 > y1) {
      std::swap(x0, x1);
      std::swap(y0, y1);
      dir = -1;
    }
    if (!(y0 < Y && Y < y1)) continue;
    if ((x1 - x0) * (Y - y0) - (X - x0) * (y1 - y0) <= 0) winding += dir;
  }
  return winding != 0;
}

Region Make(const Polygon& poly) {
  auto r = Region::FromPolygon(poly);
  EXPECT_TRUE(r.has_value());
  return r ? *r : Region();
}

Polygon Square(std::int32_t left, std::int32_t top, std::int32_t size, bool clockwise = true) {
  Polygon p = {{left, top}, {left + size, top}, {left + size, top + size}, {left, top + size}};
  if (!clockwise) std::swap(p[1], p[3]);
  return p;
}

void ExpectMatchesPixelRule(const Polygon& poly, const Region& region, IntRect window) {
  for (std::int32_t y = window.top; y < window.bottom; ++y)
    for (std::int32_t x = window.left; x < window.right; ++x)
      ASSERT_EQ(region.Contains(x, y), CentreInside(poly, x, y)) << "pixel " << x << "," << y;
}

TEST(RegionTest, RectangleCoversPixelsLikeGdi) {
  for (bool clockwise : {true, false}) {
    const Region r = Make({{0, 0}, {4, 0}, {4, 3}, {0, 3}});
    EXPECT_EQ(Make(Square(0, 0, 4, clockwise)).Area(), 16);
    EXPECT_EQ(r.Area(), 12);
    EXPECT_EQ(r.Rectangles(), (std::vector<IntRect>{{0, 0, 4, 3}}));
    EXPECT_EQ(r.Bounds(), (IntRect{0, 0, 4, 3}));
    EXPECT_TRUE(r.Contains(3, 2));
    EXPECT_FALSE(r.Contains(4, 2));
    EXPECT_FALSE(r.Contains(3, 3));
    EXPECT_FALSE(r.Contains(-1, 0));
    EXPECT_EQ(r, Region::Rectangle(0, 0, 4, 3));
  }
}

TEST(RegionTest, TriangleFollowsThePixelCentreRule) {
  const Polygon tri = {{0, 0}, {8, 0}, {0, 8}};
  const Region r = Make(tri);
  // Centres strictly inside x + y < 7; those on the slanted edge are outside.
  EXPECT_EQ(r.Area(), 28);
  EXPECT_TRUE(r.Contains(6, 0));
  EXPECT_FALSE(r.Contains(7, 0));
  ExpectMatchesPixelRule(tri, r, {-2, -2, 10, 10});
  // A triangle whose slanted edge passes exactly through pixel centres.
  const Polygon steep = {{0, 0}, {1, 0}, {3, 4}, {0, 4}};
  ExpectMatchesPixelRule(steep, Make(steep), {-2, -2, 6, 6});
}

TEST(RegionTest, BowTieAndOverlapsUseTheWindingRule) {
  const Polygon bowTie = {{0, 0}, {10, 10}, {10, 0}, {0, 10}};
  const Region tie = Make(bowTie);
  EXPECT_TRUE(tie.Contains(1, 5));
  EXPECT_TRUE(tie.Contains(8, 5));
  EXPECT_FALSE(tie.Contains(5, 1));
  EXPECT_FALSE(tie.Contains(5, 8));
  ExpectMatchesPixelRule(bowTie, tie, {-1, -1, 12, 12});

  // Going round a square twice: winding 2 is still inside.
  Polygon twice = Square(0, 0, 10);
  const Polygon again = Square(0, 0, 10);
  twice.insert(twice.end(), again.begin(), again.end());
  EXPECT_EQ(Make(twice), Region::Rectangle(0, 0, 10, 10));

  // A pentagram: the centre pentagon has winding 2, filled (even-odd would
  // leave it empty).
  const Polygon star = {{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};
  const Region starRegion = Make(star);
  EXPECT_TRUE(starRegion.Contains(50, 50));
  ExpectMatchesPixelRule(star, starRegion, {-1, -1, 101, 101});

  // An outer square with the inner one running the other way: a hole.
  Polygon ring = Square(0, 0, 30);
  const Polygon hole = Square(10, 10, 10, false);
  ring.push_back(ring.front());
  ring.insert(ring.end(), hole.begin(), hole.end());
  ring.push_back(hole.front());
  const Region ringRegion = Make(ring);
  EXPECT_FALSE(ringRegion.Contains(15, 15));
  EXPECT_EQ(ringRegion.Area(), 900 - 100);
}

TEST(RegionTest, DegeneratePolygonsAreEmpty) {
  const std::vector<Polygon> cases = {
      {},
      {{1, 1}},
      {{0, 0}, {10, 10}},
      {{0, 0}, {5, 5}, {10, 10}},          // collinear
      {{0, 0}, {10, 0}, {20, 0}, {5, 0}},  // all on one row
      {{3, 3}, {3, 3}, {3, 3}},            // one point repeated
      {{0, 0}, {0, 10}, {0, 0}, {0, 10}},  // back and forth on one line
      {{0, 0}, {10, 10}, {0, 0}, {10, 10}},
      {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {0, 1}, {1, 1}, {1, 0}},  // cancels itself
      {{0, 0}, {10, 0}, {10, 1}, {0, 1}, {0, 0}, {0, 1}, {10, 1}, {10, 0}},
  };
  for (const Polygon& p : cases) {
    auto r = Region::FromPolygon(p);
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->IsEmpty());
    EXPECT_EQ(r->Area(), 0);
    EXPECT_EQ(r->Bounds(), IntRect{});
  }
  // Thinner than a pixel row between centres.
  EXPECT_TRUE(Make({{0, 0}, {100, 0}, {100, 0}, {0, 0}}).IsEmpty());
}

TEST(RegionTest, OutOfRangeCoordinatesAreRefused) {
  const std::int32_t big = Region::kMaxCoordinate;
  EXPECT_TRUE(Region::FromPolygon(Square(-big, -big, 2 * big)).has_value());
  for (IntPoint bad :
       {IntPoint{big + 1, 0}, IntPoint{0, -big - 1}, IntPoint{std::numeric_limits<std::int32_t>::max(), 0},
        IntPoint{0, std::numeric_limits<std::int32_t>::min()}})
    EXPECT_FALSE(Region::FromPolygon(Polygon{{0, 0}, {10, 0}, bad}).has_value());
}

TEST(RegionTest, NestingOfSquares) {
  const Region outer = Make(Square(0, 0, 100));
  const Region inner = Make(Square(20, 20, 20, false));
  const Region overlapping = Make(Square(90, 90, 20));
  const Region apart = Make(Square(200, 0, 10));
  const Region touching = Make(Square(100, 0, 10));

  // Inner lies inside outer: inner minus the overlap is empty, outer's is not.
  auto common = inner.Intersect(outer);
  ASSERT_TRUE(common && !common->IsEmpty());
  EXPECT_EQ(*common, inner);
  EXPECT_TRUE(inner.Subtract(*common)->IsEmpty());
  EXPECT_FALSE(outer.Subtract(*common)->IsEmpty());

  // Overlapping: neither difference is empty.
  common = outer.Intersect(overlapping);
  ASSERT_TRUE(common.has_value());
  EXPECT_EQ(common->Area(), 100);
  EXPECT_FALSE(outer.Subtract(*common)->IsEmpty());
  EXPECT_FALSE(overlapping.Subtract(*common)->IsEmpty());

  // Identical: both differences are empty.
  const Region same = Make(Square(0, 0, 100, false));
  common = outer.Intersect(same);
  EXPECT_TRUE(outer.Subtract(*common)->IsEmpty());
  EXPECT_TRUE(same.Subtract(*common)->IsEmpty());

  // Apart or only touching: nothing in common, nothing lost in the union.
  EXPECT_TRUE(outer.Intersect(apart)->IsEmpty());
  EXPECT_TRUE(outer.Intersect(touching)->IsEmpty());
  EXPECT_EQ(outer.Union(touching)->Area(), 10000 + 100);
  EXPECT_EQ(*outer.Subtract(apart), outer);

  // Empty operands.
  EXPECT_TRUE(Region().Intersect(outer)->IsEmpty());
  EXPECT_EQ(*outer.Subtract(Region()), outer);
  EXPECT_TRUE(Region().Subtract(outer)->IsEmpty());
  EXPECT_EQ(*Region().Union(outer), outer);
}

TEST(RegionTest, ThreeNestedSquaresGiveDepths) {
  const std::vector<Region> squares = {Make(Square(0, 0, 100)), Make(Square(10, 10, 80, false)),
                                       Make(Square(20, 20, 60))};
  std::vector<int> depth(squares.size(), 0);
  for (std::size_t i = 0; i < squares.size(); ++i)
    for (std::size_t j = i + 1; j < squares.size(); ++j) {
      auto common = squares[i].Intersect(squares[j]);
      ASSERT_TRUE(common.has_value());
      if (common->IsEmpty()) continue;
      const bool iEmpty = squares[i].Subtract(*common)->IsEmpty();
      const bool jEmpty = squares[j].Subtract(*common)->IsEmpty();
      if (iEmpty && !jEmpty) ++depth[i];
      if (jEmpty && !iEmpty) ++depth[j];
    }
  EXPECT_EQ(depth, (std::vector<int>{0, 1, 2}));
}

// Random polygons (self-intersecting, with repeated and collinear points)
// against the pixel rule, and the set operations against pixel logic.
TEST(RegionTest, RandomPolygonsAndOperationsMatchThePixelRule) {
  std::mt19937 rng(20240601);
  std::uniform_int_distribution<int> coord(-3, 24);
  std::uniform_int_distribution<int> count(3, 12);
  const IntRect window{-5, -5, 27, 27};
  for (int round = 0; round < 300; ++round) {
    Polygon a(count(rng)), b(count(rng));
    for (auto& p : a) p = {coord(rng), coord(rng)};
    for (auto& p : b) p = {coord(rng), coord(rng)};
    if (round % 5 == 0) a[1] = a[0];  // repeated point
    const Region ra = Make(a);
    const Region rb = Make(b);
    ExpectMatchesPixelRule(a, ra, window);

    const Region both = *ra.Intersect(rb);
    const Region aOnly = *ra.Subtract(rb);
    const Region either = *ra.Union(rb);
    for (std::int32_t y = window.top; y < window.bottom; ++y)
      for (std::int32_t x = window.left; x < window.right; ++x) {
        const bool inA = CentreInside(a, x, y), inB = CentreInside(b, x, y);
        ASSERT_EQ(both.Contains(x, y), inA && inB);
        ASSERT_EQ(aOnly.Contains(x, y), inA && !inB);
        ASSERT_EQ(either.Contains(x, y), inA || inB);
      }
    // Canonical form: equal pixel sets compare equal however they were made.
    EXPECT_EQ(either, *rb.Union(ra));
    EXPECT_EQ(*both.Union(aOnly), ra);
    EXPECT_EQ(both.Area() + aOnly.Area(), ra.Area());
    EXPECT_TRUE(ra.Subtract(ra)->IsEmpty());
  }
}

TEST(RegionTest, LargeCoordinatesAndManyPoints) {
  // The full 16-bit range.
  const Region full = Make({{-32767, -32767}, {32767, -32767}, {32767, 32767}, {-32767, 32767}});
  EXPECT_EQ(full.Area(), std::int64_t{65534} * 65534);
  EXPECT_EQ(full.Rectangles().size(), 1u);

  // An 8000-point circle of radius 30000 with a wavy edge, checked against
  // the pixel rule on a sample of pixels and by its area.
  Polygon circle;
  const double pi = std::acos(-1.0);
  for (int i = 0; i < 8000; ++i) {
    const double t = 2 * pi * i / 8000;
    const double r = 30000 + ((i % 2) ? 3 : -3);
    circle.push_back({static_cast<std::int32_t>(std::lround(r * std::cos(t))),
                      static_cast<std::int32_t>(std::lround(r * std::sin(t)))});
  }
  const Region disc = Make(circle);
  EXPECT_NEAR(static_cast<double>(disc.Area()), pi * 30000.0 * 30000.0, 30000.0 * 8);
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> any(-30010, 30010);
  std::uniform_int_distribution<int> nearEdge(-40, 40);
  for (int i = 0; i < 3000; ++i) {
    const IntPoint p = circle[static_cast<std::size_t>(i) * 8000 / 3000];
    for (IntPoint q : {IntPoint{any(rng), any(rng)}, IntPoint{p.x + nearEdge(rng), p.y + nearEdge(rng)}})
      ASSERT_EQ(disc.Contains(q.x, q.y), CentreInside(circle, q.x, q.y)) << q.x << "," << q.y;
  }
  const Region smaller = *disc.Subtract(Make({{-100, -100}, {100, -100}, {100, 100}, {-100, 100}}));
  EXPECT_EQ(smaller.Area(), disc.Area() - 200 * 200);
}

TEST(RegionTest, HostilePolygonsFailInsteadOfExhaustingMemoryOrTime) {
  const std::int32_t big = Region::kMaxCoordinate;

  // Rows stay alike while no edge moves by a whole pixel, however tall: a
  // comb of steep teeth over the whole range is a handful of bands.
  Polygon steep;
  for (int i = 0; i < 4000; ++i) {
    steep.push_back({i * 8, -big});
    steep.push_back({i * 8 + 4, big});
  }
  steep.push_back({4000 * 8, -big});  // back along the top
  auto comb = Region::FromPolygon(steep);
  ASSERT_TRUE(comb.has_value());
  EXPECT_LE(comb->Rectangles().size(), 10u * 4000);
  EXPECT_TRUE(comb->Contains(2, 0));
  EXPECT_FALSE(comb->Contains(6, 0));
  const Region tall = Make({{0, -big}, {1, -big}, {1, big}, {0, big}});
  EXPECT_EQ(tall.Area(), 2 * std::int64_t{big});

  // Teeth of different slopes change some row almost everywhere: more
  // spans than allowed.
  Polygon fanned;
  for (int i = 0; i < 4000; ++i) {
    fanned.push_back({i * 8, -big});
    fanned.push_back({i * 8 + 4 + i, big});
  }
  EXPECT_FALSE(Region::FromPolygon(fanned).has_value());

  // Thousands of edges moving at different rows inside one filled square:
  // the region is simple, but finding that out would take too long.
  Polygon busy = Square(-big, -big, 2 * big);
  busy.push_back(busy.front());
  for (int i = 0; i < 2000; ++i) {
    busy.push_back({i * 16, -big});
    busy.push_back({i * 16 + 8 + i, big});
    busy.push_back({i * 16, -big});
  }
  busy.push_back(busy.front());
  EXPECT_FALSE(Region::FromPolygon(busy).has_value());
}

TEST(RegionTest, RectangleFactory) {
  EXPECT_TRUE(Region::Rectangle(5, 5, 5, 10).IsEmpty());
  EXPECT_TRUE(Region::Rectangle(5, 10, 6, 5).IsEmpty());
  const Region huge = Region::Rectangle(std::numeric_limits<std::int32_t>::min(), 0,
                                        std::numeric_limits<std::int32_t>::max(), 1);
  EXPECT_EQ(huge.Bounds(), (IntRect{-Region::kMaxCoordinate, 0, Region::kMaxCoordinate, 1}));
  auto combined = Region::Rectangle(0, 0, 10, 10).Union(Region::Rectangle(10, 0, 20, 5));
  EXPECT_EQ(combined->Rectangles(), (std::vector<IntRect>{{0, 0, 20, 5}, {0, 5, 10, 10}}));
}

}  // namespace
