/*
 * Tests ViewMapping, which converts between working units with y up and device pixels with y down.
 * It works at n units per pixel, with a scroll offset given in working units. MakeViewMapping
 * places the top-left corner of the em canvas at the client origin when nothing is scrolled.
 */
#include "outline/ViewMapping.h"

#include <gtest/gtest.h>

namespace outline {
namespace {

// unitsPerEm 1024, ascent 900, descent 124: canvas from (-256, 1156) at the
// top left to (1279, -379) at the bottom right.
const EmGeometry kEm = MakeEmGeometry(1024, 900, 124);

TEST(ViewMappingTest, CanvasTopLeftIsTheClientOriginWhenNotScrolled) {
  for (int n : {1, 2, 3, 7}) {
    const ViewMapping m = MakeViewMapping(kEm, n, 1, 0, 0);
    EXPECT_EQ(m.ToDevice(kEm.canvasBox.left, kEm.canvasBox.top), (PolyPoint{0, 0})) << n;
  }
  const ViewMapping m = MakeViewMapping(kEm, 1, 1, 0, 0);
  // At one unit per pixel the canvas spans 1535 pixels each way: 1279 + 256 across and 1156 + 379
  // down.
  EXPECT_EQ(m.ToDevice(kEm.canvasBox.right, kEm.canvasBox.bottom), (PolyPoint{1535, 1535}));
  EXPECT_EQ(m.ToDevice(0, 0), (PolyPoint{256, 1156}));  // y grows downwards on screen
}

TEST(ViewMappingTest, ScrollingMovesTheCanvasUpAndLeft) {
  const ViewMapping m = MakeViewMapping(kEm, 2, 1, 40, 60);
  // Scroll is in working units: 40 and 60 units at two units per pixel move the canvas 20 and 30
  // pixels.
  EXPECT_EQ(m.ToDevice(kEm.canvasBox.left, kEm.canvasBox.top), (PolyPoint{-20, -30}));
  EXPECT_EQ(m.ToWorking(0, 0), (PolyPoint{kEm.canvasBox.left + 40, kEm.canvasBox.top - 60}));
}

TEST(ViewMappingTest, RoundsHalvesAwayFromZero) {
  // Two units per pixel: (3, -3) gives 1.5 on each axis and rounds to (2, 2); (-3, 0) gives -1.5
  // and rounds to -2.
  const ViewMapping m{2, 1, 0, 0};
  struct Case {
    int x, y;
    PolyPoint device;
  } cases[] = {
      {1, -1, {1, 1}}, {-1, 1, {-1, -1}}, {2, 2, {1, -1}}, {3, -3, {2, 2}}, {-3, 0, {-2, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(m.ToDevice(c.x, c.y), c.device) << c.x << "," << c.y;
  const ViewMapping third{3, 2, 0, 0};                   // two pixels for three units
  EXPECT_EQ(third.ToWorking(1, 1), (PolyPoint{2, -2}));  // 1.5 -> 2
  EXPECT_EQ(third.ToWorking(-1, 0), (PolyPoint{-2, 0}));
}

TEST(ViewMappingTest, EveryPixelMapsBackToTheUnitItShows) {
  for (int n : {1, 2, 3, 5}) {
    const ViewMapping m = MakeViewMapping(kEm, n, 1, 3 * n, 2 * n);
    for (int px = -5; px <= 5; ++px) {
      // When n > 1 several units share a pixel; whichever unit ToWorking picks must map back to
      // the same pixel.
      const PolyPoint w = m.ToWorking(px, px * 2);
      EXPECT_EQ(m.ToDevice(w.x, w.y), (PolyPoint{px, px * 2})) << n;
    }
  }
}

TEST(ViewMappingTest, RectangleCornersMapSeparately) {
  // Here device y is 100 minus working y, so bottom 20 lands at 80 and top 60 at 40, and the
  // fields are not swapped into order.
  const ViewMapping m{1, 1, 0, 100};
  // (left, smallest y) lands lower on screen than (right, largest y).
  EXPECT_EQ(m.ToDevice(Rect32{10, 20, 30, 60}), (DeviceRect{10, 80, 30, 40}));
}

TEST(ViewMappingTest, VisibleCanvasIsClippedToTheClient) {
  struct Case {
    int n, scrollX, scrollY;
    DeviceRect client, visible;
  } cases[] = {
      {1, 0, 0, {0, 0, 500, 400}, {0, 0, 500, 400}},
      {4, 0, 0, {0, 0, 500, 400}, {0, 0, 384, 384}},
      {4, 400, 0, {0, 0, 500, 400}, {0, 0, 284, 384}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VisibleCanvas(MakeViewMapping(kEm, c.n, 1, c.scrollX, c.scrollY), kEm, c.client), c.visible);
}

}  // namespace
}  // namespace outline
