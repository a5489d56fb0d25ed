/*
 * Tests cutting a contour in two between two on-curve nodes, and fusing two contours through one
 * node of each. Both rely on OffsetPoints, which steps 8 units from a node toward each neighbour,
 * so the new ends stand just off the chosen nodes. CutContour and FuseContours take a const glyph
 * and report a CutFuseResult. ReplaceByCut and ReplaceByFusion then install the result and
 * renumber the selection.
 */
#include "outline/CutFuse.h"

#include <gtest/gtest.h>

#include "outline/tests/OutlineFixtures.h"

namespace outline {
namespace {

using namespace outline::testing;

TEST(OffsetPointsTest, StepsEightUnitsAlongBothEdges) {
  struct Case {
    Contour contour;
    std::size_t k;
    PolyPoint next, prev;
  } cases[] = {
      {Square(0, 0, 100), 0, {0, 8}, {8, 0}},
      {Square(0, 0, 100), 3, {92, 0}, {100, 8}},  // the last point's following one is point 0
      // along a diagonal: 8 / sqrt 2 = 5.66 truncates to 5, toward zero on both sides
      {MakeContour({{1, 0, 0}, {1, 30, 30}, {1, -30, 30}}), 0, {5, 5}, {-5, 5}},
      // toward a control point: the tangent direction
      {MakeContour({{1, 0, 0}, {0, 0, 50}, {1, 60, 0}}), 0, {0, 8}, {8, 0}},
  };
  // For the square's point 0 at (0, 0), the step toward point 1 at (0, 100) gives next (0, 8), and
  // toward point 3 at (100, 0) gives prev (8, 0).
  for (const Case& c : cases) {
    const std::optional<OffsetPair> o = OffsetPoints(c.contour, c.k);
    ASSERT_TRUE(o.has_value());
    EXPECT_EQ(o->next, c.next);
    EXPECT_EQ(o->prev, c.prev);
  }
}

TEST(OffsetPointsTest, RefusesACoincidingNeighbour) {
  Contour c = MakeContour({{1, 0, 0}, {1, 0, 0}, {1, 50, 50}});
  c.points[1].x = 0x7FFF;  // less than half a unit away rounds onto the node
  EXPECT_FALSE(OffsetPoints(c, 0).has_value());
  EXPECT_FALSE(OffsetPoints(c, 1).has_value());
  // Point 2's neighbours are points 1 and 0, both far from (50, 50), so only it gets offsets.
  EXPECT_TRUE(OffsetPoints(c, 2).has_value());
  // A one-point contour has no distinct neighbour, and index 4 is past a four-point square.
  EXPECT_FALSE(OffsetPoints(MakeContour({{1, 3, 3}}), 0).has_value());
  EXPECT_FALSE(OffsetPoints(Square(0, 0, 10), 4).has_value());
}

TEST(CutContourTest, OppositeCornersOfASquareGiveTwoTriangles) {
  const GlyphOutline glyph = MakeOutline({Square(0, 0, 100)});
  for (const auto& [a, b] :
       {std::pair{NodeRef{0, 0}, NodeRef{0, 2}}, std::pair{NodeRef{0, 2}, NodeRef{0, 0}}}) {
    CutHalves halves;
    // Half x keeps point 1 between ends 8 units off nodes 0 and 2; half y keeps point 3. Swapping
    // the click order gives the same halves.
    ASSERT_EQ(CutContour(glyph, a, b, halves), CutFuseResult::Done);
    EXPECT_EQ(Points(halves.x), (std::vector<Pt>{{1, 0, 8}, {1, 0, 100}, {1, 92, 100}}));
    EXPECT_EQ(Points(halves.y), (std::vector<Pt>{{1, 100, 92}, {1, 100, 0}, {1, 8, 0}}));
    EXPECT_EQ(halves.x.bounds, (Rect32{0, 8, 92, 100}));
    EXPECT_EQ(halves.y.bounds, (Rect32{8, 0, 100, 92}));
  }
}

TEST(CutContourTest, KeepsControlPointsExactly) {
  Contour c = MakeContour({{1, 0, 0}, {0, 0, 50}, {1, 0, 100}, {1, 100, 100}, {0, 150, 50}, {1, 100, 0}});
  c.points[4].x += 0x4321;
  const GlyphOutline glyph = MakeOutline({c});
  CutHalves halves;
  ASSERT_EQ(CutContour(glyph, {0, 2}, {0, 5}, halves), CutFuseResult::Done);
  // x: [8 from node 2, point 3, point 4, 8 from node 5 toward point 4]
  ASSERT_EQ(halves.x.points.size(), 4u);
  // The control point's fractional x survives, so points between the cut nodes are copied, not
  // rounded.
  EXPECT_EQ(halves.x.points[2].x, c.points[4].x);
  EXPECT_EQ(halves.x.points[2].onCurve, 0);
  // Node 5 at (100, 0) toward control point 4 at (150, 50): 8 / sqrt 2 = 5.66 truncates to 5 on
  // each axis, giving (105, 5).
  EXPECT_EQ(Points(halves.x)[3], (Pt{1, 105, 5}));  // along the tangent to the control point
  // y: [8 from node 5, points 0 and 1, 8 from node 2 toward point 1]
  EXPECT_EQ(Points(halves.y), (std::vector<Pt>{{1, 92, 0}, {1, 0, 0}, {0, 0, 50}, {1, 0, 92}}));
}

TEST(CutContourTest, RefusesNeighboursAndBadNodes) {
  Contour hexagon =
      MakeContour({{1, 0, 0}, {1, 0, 50}, {1, 0, 100}, {1, 100, 100}, {0, 100, 50}, {1, 100, 0}});
  Contour doubled = Square(0, 0, 100);
  doubled.points.insert(doubled.points.begin() + 1, doubled.points[0]);  // point 1 sits on point 0
  const GlyphOutline glyph = MakeOutline({hexagon, doubled});
  struct Case {
    NodeRef a, b;
    CutFuseResult message;
  } cases[] = {
      {{0, 0}, {0, 5}, CutFuseResult::AdjacentNodes},  // the first and the last point
      {{0, 3}, {0, 2}, CutFuseResult::AdjacentNodes},
      {{0, 2}, {0, 2}, CutFuseResult::AdjacentNodes},
      {{1, 0}, {1, 3}, CutFuseResult::AdjacentNodes},  // point 0 coincides with its neighbour
      {{0, 0}, {0, 4}, CutFuseResult::NotOnCurve},
      {{0, 0}, {0, 9}, CutFuseResult::NotOnCurve},
      {{2, 0}, {0, 2}, CutFuseResult::NotOnCurve},
      {{0, 0}, {1, 2}, CutFuseResult::AdjacentNodes},  // not the same contour
      {{0, 0}, {0, 3}, CutFuseResult::Done},
  };
  // Here a missing contour, a point index past the end or a control point report NotOnCurve.
  // Neighbours, the same node twice, a node whose offset fails and nodes on different contours
  // report AdjacentNodes.
  for (const Case& c : cases) {
    CutHalves halves;
    EXPECT_EQ(CutContour(glyph, c.a, c.b, halves), c.message)
        << c.a.contour << ":" << c.a.point << " " << c.b.contour << ":" << c.b.point;
  }
}

TEST(ReplaceByCutTest, HalvesGoLastAndTheSelectionIsRenumbered) {
  GlyphOutline glyph = MakeOutline({Square(-50, 0, 10), Square(0, 0, 100), Square(200, 0, 10)});
  SelectionState sel;
  SelectAll(glyph, sel);
  CutHalves halves;
  ASSERT_EQ(CutContour(glyph, {1, 0}, {1, 2}, halves), CutFuseResult::Done);
  const std::vector<Pt> x = Points(halves.x), y = Points(halves.y);
  // Contour 1 is removed and the list closes up, so the square at 200 moves to index 1, and x then
  // y are appended. The selection keeps 0 and 1, the survivors renumbered, without the halves.
  ASSERT_EQ(ReplaceByCut(glyph, sel, 1, std::move(halves)), CutFuseResult::Done);
  ASSERT_EQ(glyph.ContourCount(), 4u);
  EXPECT_EQ(glyph.ContourAt(1)->bounds.left, 200);
  EXPECT_EQ(Points(*glyph.ContourAt(2)), x);
  EXPECT_EQ(Points(*glyph.ContourAt(3)), y);
  EXPECT_EQ(sel.selected, (std::vector<std::uint16_t>{0, 1}));
  ExpectConsistent(glyph, sel);
}

// Two squares side by side: the left one clockwise; the right one either way.
GlyphOutline TwoSquares(bool rightClockwise) {
  return MakeOutline({Square(0, 0, 100), Square(200, 0, 100, rightClockwise)});
}

TEST(FuseContoursTest, JoinsThroughFacingUpperCorners) {
  const GlyphOutline glyph = TwoSquares(true);
  const std::vector<Pt> expected = {
      {1, 100, 92},  {1, 100, 0},   {1, 0, 0},   {1, 0, 100}, {1, 92, 100},
      {1, 208, 100}, {1, 300, 100}, {1, 300, 0}, {1, 200, 0}, {1, 200, 92},
  };
  // Either click order gives the same contour.
  for (const auto& [a, b] :
       {std::pair{NodeRef{0, 2}, NodeRef{1, 1}}, std::pair{NodeRef{1, 1}, NodeRef{0, 2}}}) {
    Contour joined;
    // The walk starts 8 units past left node 2 and runs round the left square to 8 units before
    // it. A bridge then crosses to 8 units past right node 1, and the walk goes round to 8 units
    // before it. That gives ten points.
    ASSERT_EQ(FuseContours(glyph, a, b, joined), CutFuseResult::Done);
    EXPECT_EQ(Points(joined), expected);
    EXPECT_EQ(joined.bounds, (Rect32{0, 0, 300, 100}));
  }
}

TEST(FuseContoursTest, RefusesCrossingBridgesAndBadNodes) {
  const GlyphOutline opposite = TwoSquares(false);  // its upper left corner is point 3
  Contour joined;
  // With the right square reversed, its upper-left corner would make the two bridges cross, and
  // the fuse is refused.
  EXPECT_EQ(FuseContours(opposite, {0, 2}, {1, 3}, joined), CutFuseResult::BridgesCross);
  const GlyphOutline glyph = TwoSquares(true);
  // Two nodes of one contour count as AdjacentNodes and a missing contour as NotOnCurve; joined
  // stays empty after all three refusals here.
  EXPECT_EQ(FuseContours(glyph, {0, 2}, {0, 0}, joined), CutFuseResult::AdjacentNodes);
  EXPECT_EQ(FuseContours(glyph, {0, 2}, {5, 0}, joined), CutFuseResult::NotOnCurve);
  EXPECT_TRUE(joined.points.empty());
}

TEST(ReplaceByFusionTest, JoinedContourTakesTheSmallerIndex) {
  GlyphOutline glyph = MakeOutline(
      {Square(-50, 0, 10), Square(0, 0, 100), Square(500, 0, 10), Square(200, 0, 100), Square(900, 0, 10)});
  SelectionState sel;
  SelectAll(glyph, sel);
  Contour joined;
  ASSERT_EQ(FuseContours(glyph, {3, 1}, {1, 2}, joined), CutFuseResult::Done);
  // Contours 3 and 1 fuse into index 1, the contour at 3 is removed, and the squares at 500 and
  // 900 close up to 2 and 3. All five selected become 0 through 3.
  ASSERT_EQ(ReplaceByFusion(glyph, sel, {3, 1}, {1, 2}, std::move(joined)), CutFuseResult::Done);
  ASSERT_EQ(glyph.ContourCount(), 4u);
  EXPECT_EQ(glyph.ContourAt(1)->bounds, (Rect32{0, 0, 300, 100}));
  EXPECT_EQ(glyph.ContourAt(2)->bounds.left, 500);
  EXPECT_EQ(glyph.ContourAt(3)->bounds.left, 900);
  EXPECT_EQ(sel.selected, (std::vector<std::uint16_t>{0, 1, 2, 3}));
  ExpectConsistent(glyph, sel);
}

TEST(FuseContoursTest, ResultMustFitAContour) {
  GlyphOutline glyph = TwoSquares(true);
  // Padding on the lower edges, away from the fused corners.
  glyph.ContourAt(0)->points.insert(glyph.ContourAt(0)->points.end(), 40000, {1, ToFixed(50), 0});
  glyph.ContourAt(1)->points.insert(glyph.ContourAt(1)->points.end(), 40000, {1, ToFixed(250), 0});
  Contour joined;
  // Each square now holds 40004 points, so about 80010 would result and the fuse reports NoMemory.
  // Trimming the right square back to 4 gives 40000 + 10, which fits.
  EXPECT_EQ(FuseContours(glyph, {0, 2}, {1, 1}, joined), CutFuseResult::NoMemory);
  glyph.ContourAt(1)->points.resize(4);
  EXPECT_EQ(FuseContours(glyph, {0, 2}, {1, 1}, joined), CutFuseResult::Done);
  EXPECT_EQ(joined.points.size(), 40000u + 10u);
}

}  // namespace
}  // namespace outline
