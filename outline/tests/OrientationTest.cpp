/*
 * Tests CorrectOrientation on outlines built with the fixture helpers. Each contour must end
 * clockwise at even nesting depth and counter-clockwise at odd depth. It must keep its bounds and
 * point zero, and record in orientation which way it was drawn before the run. SignedArea and
 * Clockwise judge direction from the integer parts of the points. Further cases cover contours
 * without area, null slots, empty outlines and a repeated run.
 */
#include "outline/Orientation.h"

#include <gtest/gtest.h>

#include "outline/tests/OutlineFixtures.h"

namespace outline {
namespace {

using namespace outline::testing;

// Twice the signed area of the control polygon: negative is clockwise with y up.
long long SignedArea(const Contour& c) {
  // Shoelace sum: for Square(0, 0, 100, true) the four terms are 0, -10000, -10000 and 0, giving
  // -20000, so that square counts as clockwise.
  long long sum = 0;
  const std::size_t n = c.points.size();
  for (std::size_t i = 0; i < n; ++i) {
    const OutlinePoint& a = c.points[i];
    // The modulo joins the last point back to the first, closing the polygon.
    const OutlinePoint& b = c.points[(i + 1) % n];
    // The shift drops the fraction bits that ToFixed adds, as Points does; widening before the
    // multiply keeps products of large coordinates from overflowing int.
    sum += static_cast<long long>(a.x >> 16) * (b.y >> 16) - static_cast<long long>(b.x >> 16) * (a.y >> 16);
  }
  return sum;
}

// A zero sum, as for collinear points, counts as not clockwise.
bool Clockwise(const Contour& c) { return SignedArea(c) < 0; }

// Overlap without containment, identical boxes and side-by-side squares all leave every contour at
// depth 0; listing the inner square first only swaps the order of the expected depths.
TEST(CorrectOrientationTest, NestingDecidesTheDirection) {
  struct Case {
    const char* name;
    std::vector<Contour> contours;
    std::vector<int> depths;  // expected; even ends clockwise, odd counter-clockwise
  } cases[] = {
      {"single clockwise", {Square(0, 0, 100, true)}, {0}},
      {"single counter-clockwise", {Square(0, 0, 100, false)}, {0}},
      {"hole drawn clockwise", {Square(0, 0, 300, true), Square(100, 100, 100, true)}, {0, 1}},
      {"outer drawn counter-clockwise", {Square(0, 0, 300, false), Square(100, 100, 100, false)}, {0, 1}},
      {"inner listed first", {Square(100, 100, 100, false), Square(0, 0, 300, false)}, {1, 0}},
      {"three nested",
       {Square(0, 0, 500, false), Square(100, 100, 300, false), Square(200, 200, 100, false)},
       {0, 1, 2}},
      {"overlapping, not nested", {Square(0, 0, 200, false), Square(100, 100, 200, true)}, {0, 0}},
      {"identical", {Square(0, 0, 100, false), Square(0, 0, 100, false)}, {0, 0}},
      {"side by side", {Square(0, 0, 100, false), Square(200, 0, 100, false)}, {0, 0}},
  };
  for (Case& c : cases) {
    GlyphOutline glyph = MakeOutline(c.contours);
    ASSERT_TRUE(CorrectOrientation(glyph)) << c.name;
    for (std::size_t i = 0; i < c.depths.size(); ++i) {
      const Contour& after = *glyph.ContourAt(i);
      EXPECT_EQ(after.depth, c.depths[i]) << c.name << " contour " << i;
      EXPECT_EQ(Clockwise(after), c.depths[i] % 2 == 0) << c.name << " contour " << i;
      // orientation holds the direction before correction, not after it: 1 for clockwise, -1 for
      // counter-clockwise.
      EXPECT_EQ(after.orientation, Clockwise(c.contours[i]) ? 1 : -1) << c.name << " contour " << i;
      // Reversal must move neither the box nor the first point.
      EXPECT_EQ(after.bounds, c.contours[i].bounds) << c.name;
      EXPECT_EQ(Points(after)[0], Points(c.contours[i])[0]) << c.name;
    }
  }
}

TEST(CorrectOrientationTest, ReversalKeepsPointZeroAndTheShape) {
  // Counter-clockwise, with curves and a run of two control points.
  const Contour before = MakeContour(
      {{1, 0, 0}, {1, 200, 0}, {0, 260, 100}, {1, 200, 200}, {0, 100, 260}, {0, 0, 200}, {1, -20, 100}});
  GlyphOutline glyph = MakeOutline({before});
  ASSERT_TRUE(CorrectOrientation(glyph));
  // Point zero stays first and the rest follow in reverse order, so each on/off flag travels with
  // its coordinates.
  EXPECT_EQ(
      Points(*glyph.ContourAt(0)),
      (std::vector<Pt>{
          {1, 0, 0}, {1, -20, 100}, {0, 0, 200}, {0, 100, 260}, {1, 200, 200}, {0, 260, 100}, {1, 200, 0}}));
  EXPECT_EQ(glyph.ContourAt(0)->bounds, before.bounds);

  // The reversed polyline is the original one walked backwards.
  ScratchPoints forward, backward;
  FlattenContour(before, forward);
  FlattenContour(*glyph.ContourAt(0), backward);
  ASSERT_EQ(forward.size(), backward.size());
  // Flattening the reversed contour must give the original polyline point for point, backwards, so
  // curves keep their shape.
  std::vector<PolyPoint> reversed(forward.rbegin(), forward.rend());
  EXPECT_EQ(backward, reversed);

  SelectionState sel;
  // The reversed contour must still be hit by SelectAt at this point.
  EXPECT_TRUE(SelectAt(glyph, sel, 100, 5));
}

TEST(CorrectOrientationTest, ContoursWithoutAreaAreLeftAlone) {
  // All four points lie on y = x, so the contour has no area.
  const Contour line = MakeContour({{1, 0, 0}, {1, 100, 100}, {0, 50, 50}, {1, 200, 200}});
  const Contour ccw = Square(0, 0, 50, false);
  ContourList list;
  list.push_back(std::make_unique<Contour>(line));
  list.push_back(nullptr);
  list.push_back(std::make_unique<Contour>(ccw));
  GlyphOutline glyph;
  glyph.AttachOutline(std::move(list));
  // A stale depth checks that the run resets it even for a contour whose points it leaves
  // unchanged.
  glyph.ContourAt(0)->depth = 7;
  ASSERT_TRUE(CorrectOrientation(glyph));
  EXPECT_EQ(Points(*glyph.ContourAt(0)), Points(line));
  EXPECT_EQ(glyph.ContourAt(0)->orientation, 0);
  EXPECT_EQ(glyph.ContourAt(0)->depth, 0);
  // A null slot stays null and does not stop the later contour from being corrected.
  EXPECT_EQ(glyph.ContourAt(1), nullptr);
  EXPECT_TRUE(Clockwise(*glyph.ContourAt(2)));
}

// A default outline and one attached with an empty list both count as success.
TEST(CorrectOrientationTest, EmptyOutlinesSucceed) {
  GlyphOutline none;
  EXPECT_TRUE(CorrectOrientation(none));
  GlyphOutline empty = MakeOutline({});
  EXPECT_TRUE(CorrectOrientation(empty));
}

TEST(CorrectOrientationTest, ARunTwiceChangesNothingMore) {
  GlyphOutline glyph = MakeOutline({Square(0, 0, 300, false), Square(100, 100, 100, true)});
  ASSERT_TRUE(CorrectOrientation(glyph));
  GlyphOutline once;
  glyph.CloneOutline(once);
  ASSERT_TRUE(CorrectOrientation(glyph));
  for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(Points(*glyph.ContourAt(i)), Points(*once.ContourAt(i)));
  // The second run sees the already corrected directions, so orientation now reports the outer
  // square as clockwise and the hole as counter-clockwise.
  EXPECT_EQ(glyph.ContourAt(0)->orientation, 1);
  EXPECT_EQ(glyph.ContourAt(1)->orientation, -1);
}

}  // namespace
}  // namespace outline
