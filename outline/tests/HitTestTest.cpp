#include "outline/HitTest.h"

#include <gtest/gtest.h>

#include "outline/tests/OutlineFixtures.h"

namespace outline {
namespace {

using namespace outline::testing;

TEST(SegmentNearTest, ToleranceIsTenUnitsAlongTheTestedAxis) {
  struct Case {
    int x1, y1, x2, y2, px, py;
    bool near;
  } cases[] = {
      // horizontal: 9 units off is near, 10 is not; the ends reach 4 further
      {0, 0, 100, 0, 50, 9, true},
      {0, 0, 100, 0, 50, 10, false},
      {0, 0, 100, 0, 50, -9, true},
      {0, 0, 100, 0, 50, -10, false},
      {0, 0, 100, 0, 104, 0, true},
      {0, 0, 100, 0, 105, 0, false},
      // vertical
      {0, 0, 0, 100, 9, 50, true},
      {0, 0, 0, 100, -10, 50, false},
      {0, 0, 0, 100, 0, -4, true},
      {0, 0, 0, 100, 0, -5, false},
      // diagonal: near when close along either axis, within the segment's span
      {0, 0, 100, 100, 50, 50, true},
      {0, 0, 100, 100, 50, 59, true},
      {0, 0, 100, 100, 50, 60, false},
      {0, 0, 100, 100, 120, 120, false},
      {100, 0, 0, 100, 50, 50, true},
      {100, 0, 0, 100, 40, 40, false},
      // shallow and steep: the tolerance holds along the short axis too
      {0, 0, 100, 5, 50, 7, true},
      {0, 0, 100, 5, 50, 12, false},
      {0, 0, 5, 100, 7, 50, true},
      {0, 0, 5, 100, -3, 50, true},
      {0, 0, 100, 5, 108, 5, true},
      {0, 0, 100, 5, 112, 5, false},
      // a single point
      {5, 5, 5, 5, 5, 9, true},
      {5, 5, 5, 5, 5, 10, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SegmentNear(c.x1, c.y1, c.x2, c.y2, c.px, c.py, 5, 5, 5), c.near)
        << "(" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ") at (" << c.px << "," << c.py
        << ")";
}

TEST(SegmentNearTest, FarCoordinatesDoNotOverflow) {
  EXPECT_TRUE(SegmentNear(-32000, -32000, 32000, 32001, 0, 0, 5, 5, 5));
  EXPECT_FALSE(SegmentNear(-32000, -32000, 32000, 32001, 0, 3000, 5, 5, 5));
}

TEST(CurveNearTest, HitsOnlyInsideTheControlPointsRectangle) {
  const FixedPoint p0{ToFixed(0), ToFixed(0)}, p1{ToFixed(50), ToFixed(100)}, p2{ToFixed(100), ToFixed(0)};
  struct Case {
    int px, py;
    bool near;
  } cases[] = {
      {50, 50, true},   // the apex
      {50, 45, true},   // just below it
      {50, 80, false},  // inside the rectangle but far from the curve
      {-5, 0, false},   // beside P0 but outside the rectangle: no tolerance here
      {100, 0, false},  // the rectangle's right edge is outside
      {99, 1, true},
  };
  for (const Case& c : cases) EXPECT_EQ(CurveNear(p0, p1, p2, c.px, c.py), c.near) << c.px << "," << c.py;
}

TEST(CurveNearTest, CollinearHorizontalControlPointsAreNeverHit) {
  const FixedPoint p0{ToFixed(0), ToFixed(0)}, p1{ToFixed(50), ToFixed(0)}, p2{ToFixed(100), ToFixed(0)};
  for (int x : {0, 25, 50, 99}) EXPECT_FALSE(CurveNear(p0, p1, p2, x, 0));
}

TEST(ContourNearTest, TestsEveryEdgeOfTheClosedOutline) {
  const Contour square = Square(0, 0, 100);
  const Contour arch = MakeContour({{1, 0, 0}, {0, 50, 100}, {1, 100, 0}});
  const Contour closingCurve = MakeContour({{1, 0, 0}, {1, 100, 0}, {0, 50, 100}});
  const Contour startsOff = MakeContour({{0, 50, 100}, {1, 0, 0}, {1, 100, 0}});
  const Contour lone = MakeContour({{1, 40, 40}});
  struct Case {
    const Contour* contour;
    int px, py;
    bool near;
  } cases[] = {
      {&square, 50, 95, true},        {&square, 5, 50, true},        {&square, 95, 50, true},
      {&square, 50, 5, true},  // the closing edge back to point 0
      {&square, 50, 50, false},       {&arch, 50, 50, true},         {&arch, 50, 3, true},
      {&arch, 50, 25, false},         {&closingCurve, 50, 50, true}, {&closingCurve, 50, 3, true},
      {&closingCurve, 50, 25, false}, {&startsOff, 0, 0, false},     {&startsOff, 50, 0, false},
      {&lone, 40, 40, true},          {&lone, 40, 45, false},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(ContourNear(*cases[i].contour, cases[i].px, cases[i].py), cases[i].near) << "case " << i;
  EXPECT_FALSE(ContourNear(Contour{}, 0, 0));
}

class SelectionTest : public ::testing::Test {
 protected:
  // Two squares side by side and a null slot between them.
  void SetUp() override {
    ContourList list;
    list.push_back(std::make_unique<Contour>(Square(0, 0, 100)));
    list.push_back(nullptr);
    list.push_back(std::make_unique<Contour>(Square(200, 0, 100)));
    glyph.AttachOutline(std::move(list));
  }
  GlyphOutline glyph;
  SelectionState sel;
};

TEST_F(SelectionTest, SelectAtTakesTheFirstContourHitInsideItsBounds) {
  struct Case {
    int px, py;
    int selected;  // -1: none
  } cases[] = {
      {250, 5, 2},   {95, 50, 0},
      {50, 91, 0},   {100, 50, -1},  // on the right bound: outside the bounds, although on the edge
      {50, 100, -1},                 // on the largest y, likewise
      {50, 50, -1},                  // the middle of the square
      {150, 50, -1},
  };
  for (const Case& c : cases) {
    sel.unionBox = {1, 2, 3, 4};
    EXPECT_EQ(SelectAt(glyph, sel, c.px, c.py), c.selected >= 0) << c.px << "," << c.py;
    if (c.selected < 0) {
      EXPECT_TRUE(sel.Empty());
      EXPECT_EQ(sel.unionBox, Rect32{});
    } else {
      ASSERT_EQ(sel.Count(), 1u);
      EXPECT_EQ(sel.selected[0], c.selected);
      EXPECT_EQ(sel.unionBox, glyph.ContourAt(c.selected)->bounds);
    }
  }
}

TEST_F(SelectionTest, SelectAtPrefersTheEarlierContour) {
  glyph.Glyph()->at(1) = std::make_unique<Contour>(Square(0, 0, 100));
  ASSERT_TRUE(SelectAt(glyph, sel, 50, 95));
  EXPECT_EQ(sel.selected, std::vector<std::uint16_t>{0});
}

TEST_F(SelectionTest, SelectInsideTakesOnlyWhollyCoveredContours) {
  struct Case {
    Rect32 rect;
    std::vector<std::uint16_t> selected;
    Rect32 unionBox;
  } cases[] = {
      {{-1, -1, 101, 101}, {0}, {0, 0, 100, 100}},
      {{-10, -10, 250, 150}, {0}, {0, 0, 100, 100}},  // covers only part of the second
      {{250, 150, -10, -10}, {0}, {0, 0, 100, 100}},  // corners given the other way round
      {{0, 0, 300, 100}, {0, 2}, {0, 0, 300, 100}},   // bounds equal to the rectangle fit
      {{1, 0, 300, 100}, {2}, {200, 0, 300, 100}},
      {{110, 0, 190, 100}, {}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SelectInside(glyph, sel, c.rect), !c.selected.empty());
    EXPECT_EQ(sel.selected, c.selected);
    EXPECT_EQ(sel.unionBox, c.unionBox);
  }
}

TEST_F(SelectionTest, SelectAllSkipsNullSlotsAndSelectionHitIgnoresBounds) {
  ASSERT_TRUE(SelectAll(glyph, sel));
  EXPECT_EQ(sel.selected, (std::vector<std::uint16_t>{0, 2}));
  EXPECT_EQ(sel.unionBox, (Rect32{0, 0, 300, 100}));
  EXPECT_TRUE(SelectionHit(glyph, sel, 300, 50));  // on the right edge, outside the bounds
  EXPECT_FALSE(SelectionHit(glyph, sel, 150, 50));
  sel.selected = {2};
  EXPECT_FALSE(SelectionHit(glyph, sel, 0, 50));

  GlyphOutline none;
  EXPECT_FALSE(SelectAll(none, sel));
  EXPECT_EQ(sel.unionBox, Rect32{});
}

TEST(SelectAllTest, StopsAtTheSelectionCapacity) {
  std::vector<Contour> many;
  for (int i = 0; i < 1100; ++i) many.push_back(Square(i * 10, 0, 5));
  GlyphOutline glyph = MakeOutline(std::move(many));
  SelectionState sel;
  ASSERT_TRUE(SelectAll(glyph, sel));
  ASSERT_EQ(sel.Count(), SelectionState::kMaxSelected);
  EXPECT_EQ(sel.selected.back(), 1023);
  EXPECT_EQ(sel.unionBox, (Rect32{0, 0, 10235, 5}));
  ASSERT_TRUE(SelectInside(glyph, sel, {-1, -1, 20000, 20}));
  EXPECT_EQ(sel.Count(), SelectionState::kMaxSelected);
}

TEST(RefreshUnionBoxTest, KeepsTheBoundsOfALoneFlatContour) {
  // A straight line has empty bounds; alone it is still the union box, so
  // the resize drag can see its zero height.
  GlyphOutline glyph = MakeOutline({MakeContour({{1, 10, 20}, {1, 90, 20}}), Square(0, 0, 5)});
  SelectionState sel;
  sel.selected = {0};
  RefreshUnionBox(glyph, sel);
  EXPECT_EQ(sel.unionBox, (Rect32{10, 20, 90, 20}));
  sel.selected = {0, 1};
  RefreshUnionBox(glyph, sel);
  EXPECT_EQ(sel.unionBox, (Rect32{0, 0, 5, 5}));
}

TEST(NodeAtTest, PrefersEarlierSelectedContourThenLowerPoint) {
  // Device y = 100 - working y at 1:1.
  const ViewMapping mapping{1, 1, 0, 100};
  GlyphOutline glyph = MakeOutline({
      MakeContour({{1, 0, 0}, {1, 50, 0}, {1, 50, 50}}),
      MakeContour({{1, 100, 100}, {1, 50, 0}, {0, 50, 2}}),
  });
  SelectionState sel;
  sel.selected = {1, 0};
  EXPECT_EQ(NodeAt(glyph, sel, mapping, 50, 100), (NodeRef{1, 1}));
  EXPECT_EQ(NodeAt(glyph, sel, mapping, 50, 97), (NodeRef{1, 1}));
  EXPECT_EQ(NodeAt(glyph, sel, mapping, 50, 96), (NodeRef{1, 2}));
  sel.selected = {0};
  EXPECT_EQ(NodeAt(glyph, sel, mapping, 50, 100), (NodeRef{0, 1}));
  EXPECT_FALSE(NodeAt(glyph, sel, mapping, 50, 96).has_value());
  sel.selected.clear();
  EXPECT_FALSE(NodeAt(glyph, sel, mapping, 50, 100).has_value());
}

TEST(NodeAtTest, PointZeroHasTheLargerMarker) {
  const ViewMapping mapping{1, 1, 0, 100};
  GlyphOutline glyph = MakeOutline({MakeContour({{1, 0, 0}, {1, 60, 0}, {1, 60, 60}})});
  SelectionState sel;
  sel.selected = {0};
  struct Case {
    int dx, dy;
    bool pointZero, other;
  } cases[] = {{3, 3, true, true}, {4, -4, true, false}, {5, 0, false, false}, {-4, 0, true, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(NodeAt(glyph, sel, mapping, 0 + c.dx, 100 + c.dy).has_value(), c.pointZero);
    EXPECT_EQ(NodeAt(glyph, sel, mapping, 60 + c.dx, 100 + c.dy).has_value(), c.other);
  }
}

TEST(NodeAtTest, MarkersAreInPixelsWhateverTheZoom) {
  // Four working units to a pixel: nodes 12 units apart are 3 pixels apart.
  const ViewMapping mapping{4, 1, 0, 400};
  GlyphOutline glyph = MakeOutline({MakeContour({{1, 0, 0}, {1, 400, 0}, {1, 412, 0}})});
  SelectionState sel;
  sel.selected = {0};
  EXPECT_EQ(NodeAt(glyph, sel, mapping, 103, 100), (NodeRef{0, 1}));
  EXPECT_EQ(NodeAt(glyph, sel, mapping, 106, 100), (NodeRef{0, 2}));
}

TEST(LayoutHandlesTest, HandlesSitOutsideTheCornersAndEdges) {
  SelectionState sel;
  LayoutHandles({100, 200, 200, 100}, sel);
  const DeviceRect expected[8] = {
      {94, 200, 100, 206},  {147, 200, 153, 206}, {200, 200, 206, 206}, {94, 147, 100, 153},
      {200, 147, 206, 153}, {94, 94, 100, 100},   {147, 94, 153, 100},  {200, 94, 206, 100},
  };
  for (int i = 0; i < 8; ++i) EXPECT_EQ(sel.handles[i], expected[i]) << "kind " << i + 2;
}

TEST(LayoutHandlesTest, SmallBoxesAreWidenedToTwelvePixels) {
  struct Case {
    DeviceRect box;
    int xL, xR, y1, y2;  // the box the handles end up around
  } cases[] = {
      {{100, 200, 110, 100}, 99, 111, 200, 100},   // 11 pixels wide: widened
      {{100, 200, 111, 100}, 100, 111, 200, 100},  // 12 pixels: kept
      {{100, 200, 200, 187}, 100, 200, 200, 187},  // |y2 - y1 + 1| = 12: kept
      // 11: widened, and the lower handles now sit above the upper ones
      {{100, 200, 200, 188}, 100, 200, 188, 200},
  };
  for (const Case& c : cases) {
    SelectionState sel;
    LayoutHandles(c.box, sel);
    EXPECT_EQ(sel.handles[0], (DeviceRect{c.xL - 6, c.y1, c.xL, c.y1 + 6}));
    EXPECT_EQ(sel.handles[7], (DeviceRect{c.xR, c.y2 - 6, c.xR + 6, c.y2}));
  }
}

TEST(HandleAtTest, FindsTheKindUnderThePointer) {
  SelectionState sel;
  sel.selected = {0};
  LayoutHandles({100, 200, 200, 100}, sel);
  for (int kind = 2; kind <= 9; ++kind) {
    const DeviceRect& r = sel.handles[kind - 2];
    EXPECT_EQ(HandleAt(sel, r.left, r.top), kind);
    EXPECT_EQ(HandleAt(sel, r.right - 1, r.bottom - 1), kind);
  }
  EXPECT_EQ(HandleAt(sel, 100, 203), 0);  // right edges are outside
  EXPECT_EQ(HandleAt(sel, 150, 150), 0);
  sel.Clear();  // stale rectangles no longer count
  EXPECT_EQ(HandleAt(sel, 94, 200), 0);
}

}  // namespace
}  // namespace outline
