/*
 * Tests the edit operations on contours: moving the selection, handle-driven resizing and scaling,
 * mirror and rotate commands, deleting contours and nodes, inserting and converting nodes,
 * dragging nodes, and adding a square. Resizing works in two steps: StartResizeRect and ResizeBox
 * shape a box from the pointer, and ScaleSelection then maps the selection onto it. Most cases end
 * with ExpectConsistent after each edit. The chained case runs many edits in a row on one glyph.
 */
#include "outline/Edit.h"

#include <gtest/gtest.h>

#include "outline/Orientation.h"
#include "outline/tests/OutlineFixtures.h"

namespace outline {
namespace {

using namespace outline::testing;

// Sets the indices, then the union box from those contours, so each case starts with a box
// matching its selection.
SelectionState Selecting(const GlyphOutline& glyph, std::vector<std::uint16_t> indices) {
  SelectionState sel;
  sel.selected = std::move(indices);
  RefreshUnionBox(glyph, sel);
  return sel;
}

TEST(MoveSelectionTest, FollowsOnlyTheAxesOfTheMoveMode) {
  struct Case {
    MoveMode mode;
    Rect32 moved;
  } cases[] = {
      {MoveMode::Horizontal, {30, 0, 130, 100}},
      {MoveMode::Vertical, {0, -20, 100, 80}},
      {MoveMode::Free, {30, -20, 130, 80}},
  };
  for (const Case& c : cases) {
    GlyphOutline glyph = MakeOutline({Square(0, 0, 100), Square(200, 0, 10)});
    glyph.ContourAt(0)->points[1].x += 0x8000;  // a fraction that must survive
    ContourBounds(*glyph.ContourAt(0));
    SelectionState sel = Selecting(glyph, {0});
    // The step is 30 right and 20 down in working units; Horizontal drops the y part and Vertical
    // the x part.
    MoveSelection(glyph, sel, 30, -20, c.mode);
    EXPECT_EQ(sel.unionBox, c.moved);
    // Moves are whole units, so the low 16 fraction bits are unchanged.
    EXPECT_EQ(glyph.ContourAt(0)->points[1].x & 0xFFFF, 0x8000);
    EXPECT_EQ(glyph.ContourAt(1)->bounds, (Rect32{200, 0, 210, 10}));  // not selected
    ExpectConsistent(glyph, sel);
  }
}

TEST(MoveSelectionTest, DeltasAreSixteenBit) {
  GlyphOutline glyph = MakeOutline({Square(0, 0, 10)});
  SelectionState sel = Selecting(glyph, {0});
  // 65541 and -65543 keep only their low 16 bits as signed values, 5 and -7.
  MoveSelection(glyph, sel, 65536 + 5, -65536 - 7, MoveMode::Free);
  EXPECT_EQ(sel.unionBox, (Rect32{5, -7, 15, 3}));
}

TEST(ResizeBoxTest, EdgeHandlesMoveOneSide) {
  struct Case {
    int kind;
    ResizeRect expected;  // x1, y1, x2, y2 only
  } cases[] = {
      {kHandleLowerEdge, {0, 40, 100, 50}},
      {kHandleUpperEdge, {0, 0, 100, 40}},
      {kHandleLeftEdge, {70, 0, 100, 50}},
      {kHandleRightEdge, {0, 0, 70, 50}},
  };
  for (const Case& c : cases) {
    // x1, y1 hold the left and lower sides and x2, y2 the right and upper. Each edge handle moves
    // only its side to the pointer coordinate (70 or 40), whatever the start at (10, 10).
    ResizeRect box = StartResizeRect({0, 0, 100, 50}, 10, 10);
    ResizeBox(box, c.kind, 70, 40, MoveMode::Free);
    EXPECT_EQ(box.x1, c.expected.x1) << c.kind;
    EXPECT_EQ(box.y1, c.expected.y1) << c.kind;
    EXPECT_EQ(box.x2, c.expected.x2) << c.kind;
    EXPECT_EQ(box.y2, c.expected.y2) << c.kind;
  }
}

TEST(ResizeBoxTest, CornersKeepTheAspectRatio) {
  // Union box 100 wide, 50 high. Each pointer coordinate implies a size for
  // the other axis; the one implying the smaller change leads.
  struct Case {
    int kind, px, py;
    int x1, y1, x2, y2;
  } cases[] = {
      {kHandleUpperRight, 200, 90, 0, 0, 200, 100},  // width leads: 200 wide, 100 high
      {kHandleUpperRight, 300, 60, 0, 0, 120, 60},   // height leads: 60 high, 120 wide
      {kHandleLowerLeft, 50, 10, 20, 10, 100, 50},   // about the upper right corner
      {kHandleLowerRight, 120, -10, 0, -10, 120, 50},
      {kHandleUpperLeft, -100, 70, -40, 0, 100, 70},
      // past the anchor: the box is mirrored
      {kHandleLowerLeft, 150, 150, 150, 75, 100, 50},
  };
  // Upper right at (200, 90): x 200 implies height 100, a change of 50, while y 90 implies width
  // 180, a change of 80, so width leads. Lower left at (50, 10), anchored at (100, 50): width 50
  // implies height 25, a change of 25, while height 40 implies width 80, a change of 20, so height
  // leads: 20..100 by 10..50.
  for (const Case& c : cases) {
    ResizeRect box = StartResizeRect({0, 0, 100, 50}, 0, 0);
    ResizeBox(box, c.kind, c.px, c.py, MoveMode::Free);
    EXPECT_EQ((Rect32{box.x1, box.y1, box.x2, box.y2}), (Rect32{c.x1, c.y1, c.x2, c.y2}))
        << "kind " << c.kind << " at " << c.px << "," << c.py;
  }
}

TEST(ResizeBoxTest, MoveModeHoldsThePointerCoordinate) {
  ResizeRect box = StartResizeRect({0, 0, 100, 50}, 100, 50);
  // Horizontal mode takes pointer x 300 but holds y at the start's 50, so the upper edge stays.
  ResizeBox(box, kHandleUpperEdge, 300, 80, MoveMode::Horizontal);
  EXPECT_EQ(box.y2, 50);  // y stays where the drag began
  // Vertical mode holds x at 300 from the previous call, not the new 400.
  ResizeBox(box, kHandleRightEdge, 400, 90, MoveMode::Vertical);
  EXPECT_EQ(box.x2, 300);  // x stays where it was last followed
  ResizeBox(box, kHandleUpperEdge, 400, 90, MoveMode::Vertical);
  EXPECT_EQ(box.y2, 90);
}

TEST(ResizeBoxTest, FlatSelectionNeverChangesTheBox) {
  for (const Rect32 flat : {Rect32{10, 20, 90, 20}, Rect32{10, 20, 10, 80}}) {
    for (int kind = 2; kind <= 9; ++kind) {
      ResizeRect box = StartResizeRect(flat, 0, 0);
      ResizeBox(box, kind, 500, 500, MoveMode::Free);
      // A zero width or height leaves no ratio to keep, and even the edge handles leave the box as
      // it was.
      EXPECT_EQ((Rect32{box.x1, box.y1, box.x2, box.y2}), flat) << kind;
    }
  }
}

TEST(ScaleSelectionTest, ScalesAboutTheAnchorOfTheHandle) {
  struct Case {
    int kind;
    ResizeRect box;
    Rect32 result;
  } cases[] = {
      {kHandleUpperRight, {0, 0, 200, 100}, {0, 0, 200, 100}},
      {kHandleLowerLeft, {50, 50, 100, 100}, {50, 50, 100, 100}},
      {kHandleRightEdge, {0, 0, 150, 999}, {0, 0, 150, 100}},  // y ignored
      {kHandleUpperEdge, {999, 0, 0, 50}, {0, 0, 100, 50}},    // x ignored
      {kHandleLeftEdge, {80, 0, 100, 100}, {80, 0, 100, 100}},
      // the lower-left handle dragged past the upper-right corner: mirrored
      {kHandleLowerLeft, {150, 150, 100, 100}, {100, 100, 150, 150}},
  };
  for (const Case& c : cases) {
    GlyphOutline glyph = MakeOutline({Square(0, 0, 100)});
    SelectionState sel = Selecting(glyph, {0});
    // Edge handles read only their own axis from the box, so the 999s have no effect. Corner
    // handles read both.
    ScaleSelection(glyph, sel, c.box, c.kind);
    EXPECT_EQ(sel.unionBox, c.result) << "kind " << c.kind;
    ExpectConsistent(glyph, sel);
  }
}

TEST(ScaleSelectionTest, MirroredBoxReversesThePointOrderOnScreen) {
  GlyphOutline glyph = MakeOutline({Square(0, 0, 100)});
  SelectionState sel = Selecting(glyph, {0});
  // x maps 0 to 150 and 100 to 100, and y the same, so point 0 at (0, 0) lands on (150, 150) and
  // the screen order runs the other way.
  ScaleSelection(glyph, sel, {150, 150, 100, 100}, kHandleLowerLeft);
  EXPECT_EQ(Points(*glyph.ContourAt(0)),
            (std::vector<Pt>{{1, 150, 150}, {1, 150, 100}, {1, 100, 100}, {1, 100, 150}}));
}

TEST(ScaleSelectionTest, FlatSelectionIsLeftAsItWas) {
  GlyphOutline glyph = MakeOutline({MakeContour({{1, 10, 20}, {0, 50, 20}, {1, 90, 20}})});
  glyph.ContourAt(0)->points[1].y += 0x4000;  // a quarter unit: the bounds stay flat
  ContourBounds(*glyph.ContourAt(0));
  const Contour before = *glyph.ContourAt(0);
  SelectionState sel = Selecting(glyph, {0});
  // The box is 20..20 high, so the drag to (200, 300) leaves it flat, and scaling with it leaves
  // every point, fraction included, untouched.
  ResizeRect box = StartResizeRect(sel.unionBox, 90, 20);
  ResizeBox(box, kHandleUpperRight, 200, 300, MoveMode::Free);
  ScaleSelection(glyph, sel, box, kHandleUpperRight);
  for (std::size_t i = 0; i < before.points.size(); ++i) {
    EXPECT_EQ(glyph.ContourAt(0)->points[i].x, before.points[i].x);
    EXPECT_EQ(glyph.ContourAt(0)->points[i].y, before.points[i].y);
  }
}

TEST(TransformSelectionTest, MapsTheCornersOfAnOffCentreRectangle) {
  // A 40 x 20 rectangle from (10, 10): centre (30, 20).
  const Contour rect = MakeContour({{1, 10, 10}, {1, 10, 30}, {1, 50, 30}, {1, 50, 10}});
  struct Case {
    TransformCommand command;
    std::vector<Pt> points;
    Rect32 box;
  } cases[] = {
      {TransformCommand::MirrorLeftRight,
       {{1, 50, 10}, {1, 50, 30}, {1, 10, 30}, {1, 10, 10}},
       {10, 10, 50, 30}},
      {TransformCommand::MirrorTopBottom,
       {{1, 10, 30}, {1, 10, 10}, {1, 50, 10}, {1, 50, 30}},
       {10, 10, 50, 30}},
      // a quarter turn clockwise on screen: the left side goes to the top
      {TransformCommand::Rotate90, {{1, 20, 40}, {1, 40, 40}, {1, 40, 0}, {1, 20, 0}}, {20, 0, 40, 40}},
      {TransformCommand::Rotate180, {{1, 50, 30}, {1, 50, 10}, {1, 10, 10}, {1, 10, 30}}, {10, 10, 50, 30}},
      {TransformCommand::Rotate270, {{1, 40, 0}, {1, 20, 0}, {1, 20, 40}, {1, 40, 40}}, {20, 0, 40, 40}},
  };
  for (const Case& c : cases) {
    GlyphOutline glyph = MakeOutline({rect});
    SelectionState sel = Selecting(glyph, {0});
    // About centre (30, 20), Rotate90 maps (x, y) to (30 + y - 20, 20 - (x - 30)), so (10, 10)
    // goes to (20, 40). Mirrors map x to L + R - x, here 60 - x.
    TransformSelection(glyph, sel, c.command);
    EXPECT_EQ(Points(*glyph.ContourAt(0)), c.points) << static_cast<int>(c.command);
    EXPECT_EQ(sel.unionBox, c.box) << static_cast<int>(c.command);
    ExpectConsistent(glyph, sel);
  }
}

TEST(TransformSelectionTest, MirrorTwiceAndHalfTurnTwiceRestoreEveryPoint) {
  // Mirrors use the exact sum of the sides; rotations a truncated centre.
  const Contour shape = MakeContour({{1, 3, 4}, {1, 3, 41}, {1, 28, 17}, {1, 60, 4}});
  struct Case {
    TransformCommand command;
    Contour other;
  } cases[] = {
      {TransformCommand::MirrorLeftRight, Square(-91, -90, 20)},  // L + R odd
      {TransformCommand::MirrorTopBottom, Square(-90, -90, 20)},  // T + B odd
      {TransformCommand::Rotate180, Square(-90, -91, 20)},        // both even
  };
  // The second contour only widens the union box to give the stated parity. With L + R = -31, x
  // goes to -31 - x and back; for the half turn the sides sum to -30 and -50, so the centre is
  // exact.
  for (const auto& [command, other] : cases) {
    GlyphOutline glyph = MakeOutline({shape, other});
    SelectionState sel = Selecting(glyph, {0, 1});
    TransformSelection(glyph, sel, command);
    TransformSelection(glyph, sel, command);
    EXPECT_EQ(Points(*glyph.ContourAt(0)), Points(shape)) << static_cast<int>(command);
  }
}

TEST(TransformSelectionTest, RotationKeepsTheCentreOfAnEvenBox) {
  GlyphOutline glyph = MakeOutline({MakeContour({{1, 0, 0}, {1, 0, 40}, {1, 100, 40}, {1, 100, 0}})});
  SelectionState sel = Selecting(glyph, {0});
  TransformSelection(glyph, sel, TransformCommand::Rotate90);
  // The centre (50, 20) is exact, so the quarter turn gives a 40 by 100 box about it, and the
  // opposite turn restores the original.
  EXPECT_EQ(sel.unionBox, (Rect32{30, -30, 70, 70}));
  TransformSelection(glyph, sel, TransformCommand::Rotate270);
  EXPECT_EQ(sel.unionBox, (Rect32{0, 0, 100, 40}));
}

TEST(DeleteSelectionTest, CompactsInOrderAndClearsTheSelection) {
  GlyphOutline glyph = MakeOutline({Square(0, 0, 1), Square(10, 0, 1), Square(20, 0, 1), Square(30, 0, 1)});
  SelectionState sel = Selecting(glyph, {2, 0});
  // Selection order does not matter: contours 0 and 2 go, and 1 and 3 close up in their order.
  DeleteSelection(glyph, sel);
  ASSERT_EQ(glyph.ContourCount(), 2u);
  EXPECT_EQ(glyph.ContourAt(0)->bounds.left, 10);
  EXPECT_EQ(glyph.ContourAt(1)->bounds.left, 30);
  EXPECT_TRUE(sel.Empty());
  ExpectConsistent(glyph, sel);
}

TEST(DeleteNodeTest, RemovesThePointOrTheWholeContour) {
  GlyphOutline glyph = MakeOutline(
      {Square(0, 0, 100), MakeContour({{1, 0, 0}, {1, 50, 50}}), Square(200, 0, 10), Square(300, 0, 10)});
  SelectionState sel = Selecting(glyph, {3, 1, 0});

  // DeleteNode answers whether anything is still selected; here three contours are.
  EXPECT_TRUE(DeleteNode(glyph, sel, {0, 2}));
  EXPECT_EQ(Points(*glyph.ContourAt(0)), (std::vector<Pt>{{1, 0, 0}, {1, 0, 100}, {1, 100, 0}}));
  ExpectConsistent(glyph, sel);

  // One point would be left: the contour goes and the indices above close up.
  EXPECT_TRUE(DeleteNode(glyph, sel, {1, 1}));
  ASSERT_EQ(glyph.ContourCount(), 3u);
  // Index 1 goes and 3 becomes 2; the remaining indices keep their selection order.
  EXPECT_EQ(sel.selected, (std::vector<std::uint16_t>{2, 0}));
  EXPECT_EQ(glyph.ContourAt(2)->bounds.left, 300);
  ExpectConsistent(glyph, sel);
}

TEST(DeleteNodeTest, AnswersWhetherAnythingIsStillSelected) {
  GlyphOutline glyph = MakeOutline({Square(0, 0, 10), MakeContour({{1, 0, 0}, {1, 5, 5}})});
  SelectionState sel = Selecting(glyph, {1});
  // The only selected contour is removed, so nothing is left selected.
  EXPECT_FALSE(DeleteNode(glyph, sel, {1, 1}));
  EXPECT_EQ(glyph.ContourCount(), 1u);
  ExpectConsistent(glyph, sel);
}

TEST(NodeEditTest, PointZeroIsNeverChangedOrDeleted) {
  GlyphOutline glyph = MakeOutline({MakeContour({{1, 0, 0}, {1, 50, 50}})});
  SelectionState sel = Selecting(glyph, {0});
  // Both calls still report true because the contour stays selected.
  EXPECT_TRUE(DeleteNode(glyph, sel, {0, 0}));
  EXPECT_TRUE(NodeToCurve(glyph, sel, {0, 0}));
  EXPECT_EQ(Points(*glyph.ContourAt(0)), (std::vector<Pt>{{1, 0, 0}, {1, 50, 50}}));
  // Stale references change nothing.
  EXPECT_TRUE(DeleteNode(glyph, sel, {0, 2}));
  // Contour 5 and contour -1 do not exist.
  EXPECT_TRUE(AddNode(glyph, sel, {5, 0}));
  EXPECT_TRUE(NodeToLine(glyph, sel, {-1, 1}));
  EXPECT_EQ(glyph.ContourAt(0)->points.size(), 2u);
}

TEST(AddNodeTest, InsertsTheMidpointAfterThePoint) {
  struct Case {
    int k;
    std::vector<Pt> after;
  } cases[] = {
      {0, {{1, 0, 0}, {1, 0, 50}, {1, 0, 100}, {0, 100, 100}, {1, 100, 0}}},
      // after the last point: the midpoint toward point 0, at the end
      {3, {{1, 0, 0}, {1, 0, 100}, {0, 100, 100}, {1, 100, 0}, {1, 50, 0}}},
      // next to a control point: another control point, so the curve gains
      // an implied node between them
      {2, {{1, 0, 0}, {1, 0, 100}, {0, 100, 100}, {0, 100, 50}, {1, 100, 0}}},
  };
  for (const Case& c : cases) {
    GlyphOutline glyph = MakeOutline({MakeContour({{1, 0, 0}, {1, 0, 100}, {0, 100, 100}, {1, 100, 0}})});
    SelectionState sel = Selecting(glyph, {0});
    // The midpoint of point k and the one after it is inserted after k; it is a control point when
    // it sits next to a control point.
    EXPECT_TRUE(AddNode(glyph, sel, {0, c.k}));
    EXPECT_EQ(Points(*glyph.ContourAt(0)), c.after) << c.k;
    ExpectConsistent(glyph, sel);
  }
}

TEST(AddNodeTest, MidpointTruncatesTowardZero) {
  Contour c = MakeContour({{1, 0, 0}, {1, 0, 0}});
  c.points[0].x = -3;  // -3/65536 and 0: the half is -1.5/65536
  c.points[1].y = 5;
  GlyphOutline glyph = MakeOutline({c});
  SelectionState sel = Selecting(glyph, {0});
  AddNode(glyph, sel, {0, 0});
  EXPECT_EQ(glyph.ContourAt(0)->points[1].x, -1);
  // y lies between 0 and 5, a half of 2.5/65536, which truncates to 2.
  EXPECT_EQ(glyph.ContourAt(0)->points[1].y, 2);
}

TEST(NodeEditTest, ConvertingChangesOnlyTheFlag) {
  GlyphOutline glyph = MakeOutline({MakeContour({{1, 0, 0}, {1, 50, 100}, {1, 100, 0}})});
  SelectionState sel = Selecting(glyph, {0});
  EXPECT_TRUE(NodeToCurve(glyph, sel, {0, 1}));
  EXPECT_EQ(Points(*glyph.ContourAt(0)), (std::vector<Pt>{{1, 0, 0}, {0, 50, 100}, {1, 100, 0}}));
  EXPECT_EQ(sel.unionBox, (Rect32{0, 0, 100, 50}));  // the apex now pulls the curve halfway
  ExpectConsistent(glyph, sel);
  EXPECT_TRUE(NodeToLine(glyph, sel, {0, 1}));
  EXPECT_EQ(sel.unionBox, (Rect32{0, 0, 100, 100}));
  ExpectConsistent(glyph, sel);
}

TEST(DragNodeTest, MovesTheWholePartAsSixteenBitsAndKeepsTheFraction) {
  GlyphOutline glyph = MakeOutline({Square(0, 0, 100)});
  glyph.ContourAt(0)->points[2].x = ToFixed(32767) + 0x1234;
  SelectionState sel = Selecting(glyph, {0});
  DragNode(glyph, {0, 2}, 1, 5, MoveMode::Horizontal);
  const OutlinePoint& p = glyph.ContourAt(0)->points[2];
  EXPECT_EQ(p.x, ToFixed(-32768) + 0x1234);  // 16-bit wrap of the whole part
  EXPECT_EQ(p.y, ToFixed(100));              // vertical step not followed
  // The y drag takes the point to 70, inside 0..100. After x is set by hand to 120, FinishNodeDrag
  // widens the box to 120 only.
  DragNode(glyph, {0, 2}, 0, -30, MoveMode::Free);
  glyph.ContourAt(0)->points[2].x = ToFixed(120);
  FinishNodeDrag(glyph, sel, {0, 2});
  EXPECT_EQ(sel.unionBox, (Rect32{0, 0, 120, 100}));
  ExpectConsistent(glyph, sel);
}

TEST(EditInvariantTest, AnySequenceOfEditsLeavesSelectionAndBoundsConsistent) {
  GlyphOutline glyph =
      MakeOutline({Square(0, 0, 100), MakeContour({{1, 0, 0}, {1, 40, 40}, {1, 80, 0}}),
                   MakeContour({{1, 300, 0}, {0, 350, 90}, {1, 400, 0}}), Square(500, 500, 30, false)});
  SelectionState sel;
  SelectAll(glyph, sel);
  MoveSelection(glyph, sel, 7, -3, MoveMode::Free);
  ExpectConsistent(glyph, sel);
  TransformSelection(glyph, sel, TransformCommand::Rotate90);
  ExpectConsistent(glyph, sel);
  // The drag starts at the box's upper-right corner, right and bottom being the largest x and y.
  ResizeRect box = StartResizeRect(sel.unionBox, sel.unionBox.right, sel.unionBox.bottom);
  ResizeBox(box, kHandleUpperRight, sel.unionBox.right + 37, sel.unionBox.bottom + 11, MoveMode::Free);
  ScaleSelection(glyph, sel, box, kHandleUpperRight);
  ExpectConsistent(glyph, sel);
  // The triangle drops to two points; the next deletion would leave one.
  DeleteNode(glyph, sel, {1, 2});
  DeleteNode(glyph, sel, {1, 1});  // the contour goes
  ExpectConsistent(glyph, sel);
  // Contour 1 is now the former curve contour, since the indices closed up.
  AddNode(glyph, sel, {1, 2});
  NodeToCurve(glyph, sel, {0, 3});
  ExpectConsistent(glyph, sel);
  sel.selected = {2, 0};
  // Contours 0 and 2 go, leaving the curve contour alone.
  DeleteSelection(glyph, sel);
  ExpectConsistent(glyph, sel);
  EXPECT_EQ(glyph.ContourCount(), 1u);
}

}  // namespace
}  // namespace outline

namespace outline {
namespace {

TEST(AddSquareContourTest, AppendsASelectedClockwiseSquare) {
  GlyphOutline glyph;  // no glyph at all yet: an empty cell
  SelectionState selection;
  selection.selected = {7};
  ASSERT_TRUE(AddSquareContour(glyph, selection, 500, 300, 128));
  ASSERT_TRUE(AddSquareContour(glyph, selection, -100, -50, 10));
  ASSERT_EQ(glyph.ContourCount(), 2u);
  ASSERT_EQ(selection.selected, (std::vector<std::uint16_t>{1}));
  // Each added square becomes the whole selection, replacing the stale index 7.
  EXPECT_EQ(selection.unionBox, (Rect32{-110, -60, -90, -40}));
  const Contour& first = *glyph.ContourAt(0);
  // The square reaches 128 each way from (500, 300).
  EXPECT_EQ(first.bounds, (Rect32{372, 172, 628, 428}));
  EXPECT_TRUE(first.StartsOnCurve());

  // Saving corrects directions; a fresh square must already run as outer
  // contours do, so nothing is reversed.
  GlyphOutline copy;
  glyph.CloneOutline(copy);
  ASSERT_TRUE(CorrectOrientation(copy));
  // Reversing keeps point 0 and turns 1, 2, 3 into 3, 2, 1, so any reversal would swap points 1
  // and 3.
  for (std::size_t i = 0; i < 2; ++i)
    for (std::size_t k = 0; k < 4; ++k) {
      EXPECT_EQ(copy.ContourAt(i)->points[k].x, glyph.ContourAt(i)->points[k].x);
      EXPECT_EQ(copy.ContourAt(i)->points[k].y, glyph.ContourAt(i)->points[k].y);
    }
}

}  // namespace
}  // namespace outline
