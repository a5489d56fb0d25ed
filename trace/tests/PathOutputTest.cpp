/*
 * Tests the outputs built from a traced path: polylines, the clipboard outline block, glyph
 * contours, SVG path data, and the even-odd coverage used to compare them. Each test traces a
 * fixture bitmap or builds a path by hand, converts it, and checks the result against numbers
 * worked out from the image geometry or from the path's own nodes. The clipboard block is read
 * back as a 16-bit little-endian contour count followed by records parsed by the outline model.
 * That way the checks go through the same reader that consumes the format.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "outline/ContourRecord.h"
#include "trace/ClipboardOutline.h"
#include "trace/Coverage.h"
#include "trace/PathSvg.h"
#include "trace/Polyline.h"
#include "trace/Trace.h"
#include "trace/tests/TraceFixtures.h"
#include "trace/tests/TraceTestSupport.h"

namespace trace {
namespace {

using namespace trace_fixtures;
using outline::Fixed;

// A failed trace is recorded as a test failure, but an empty path is still returned. The caller's
// own assertions then report what went wrong, and value() is never called on an empty optional.
TracedPath TraceOf(const Bitmap& image) {
  auto path = TraceBitmap(image);
  EXPECT_TRUE(path.has_value());
  return path.value_or(TracedPath{});
}

const Bitmap& RectangleImage() {
  // This function-local static is built on first use and shared by every test. Ink covers columns
  // 10..49 and rows 10..39 inclusive, 40 x 30 pixels.
  static const Bitmap image = Rectangle(60, 50, 10, 10, 49, 39);
  return image;
}

const Bitmap& DiscImage() {
  // Inks the pixels within radius 20 of (30, 30) on a 61 x 61 grid.
  static const Bitmap image = Disc(61, 61, 30, 30, 20);
  return image;
}

// The records of a clipboard block, read back with the outline model.
std::vector<outline::Contour> ReadBlock(const std::vector<std::uint8_t>& block) {
  std::vector<outline::Contour> contours;
  EXPECT_GE(block.size(), 2u);
  // The count is the first two bytes, low byte first; for example, bytes 2, 1 give 258 contours.
  const std::size_t count = block[0] | (block[1] << 8);
  std::size_t at = 2;
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t size = 0;
    // ReadContourRecord reports in size how many bytes the record used, so at advances record by
    // record. A parse failure stops the loop, and the check that at ends exactly at the block's
    // end catches trailing or missing bytes.
    auto c = outline::ReadContourRecord(std::span(block).subspan(at), &size);
    EXPECT_TRUE(c.has_value());
    if (!c) break;
    contours.push_back(*c);
    at += size;
  }
  EXPECT_EQ(at, block.size());
  return contours;
}

// Fixed is 16.16, with 65536 per unit, so 98304 reads back as 1.5.
double Units(Fixed v) { return v / 65536.0; }

TEST(Polyline, StraightSegmentsAddTheirStartAndTheClosingSegmentBothEnds) {
  const auto lines = TracedPolylines(TraceOf(RectangleImage()));
  ASSERT_EQ(lines.size(), 1u);
  // Each straight segment adds only its start anchor. The closing segment from (10, 11) adds both
  // of its ends, so five nodes give six points and the line returns to (10, 10).
  EXPECT_EQ(lines[0], (Polyline{{10, 10}, {49, 10}, {49, 39}, {10, 39}, {10, 11}, {10, 10}}));
}

TEST(Polyline, CurvesAreDrawnInTwentySteps) {
  const TracedPath path = TraceOf(DiscImage());
  const auto lines = TracedPolylines(path);
  ASSERT_EQ(lines.size(), 1u);
  std::size_t expected = 2;  // the straight closing segment's two anchors
  for (std::size_t i = 0; i + 1 < path.nodes.size(); ++i)
    expected += IsCurveSegment(path.nodes[i], path.nodes[i + 1]) ? 20 : 1;
  EXPECT_EQ(lines[0].size(), expected);
  EXPECT_EQ(lines[0].front(), lines[0].back());
  for (const PathPoint& p : lines[0]) {
    // Every sample, anchors and curve steps alike, must lie within 2.5 pixels of radius 19 from
    // the disc centre.
    EXPECT_NEAR(std::hypot(p.x - 30.0, p.y - 30.0), 19, 2.5);
  }
}

TEST(ClipboardOutline, RectangleBecomesFourCornersCentredInTheEmWithYUp) {
  // The centre used below, (511.5, 368.5), is the midpoint of x 0..1023 and y -143..880.
  const outline::EmGeometry em = outline::MakeEmGeometry(1024, 880, 144);
  const auto block = BuildClipboardOutline(TraceOf(RectangleImage()), em);
  ASSERT_TRUE(block.has_value());
  const auto contours = ReadBlock(*block);
  ASSERT_EQ(contours.size(), 1u);
  const auto& p = contours[0].points;
  ASSERT_EQ(p.size(), 4u);
  for (const auto& point : p) EXPECT_TRUE(point.IsOnCurve());
  // The rest of the record header is 0: the editor recomputes the bounds.
  for (std::size_t i = 4; i < 2 + outline::kContourHeaderSize; ++i) EXPECT_EQ((*block)[i], 0) << i;

  // The width of 39 pixels (49 - 10) is the larger side and maps to 1000 units. Columns 10 and 49
  // therefore sit 19 and 20 pixels either side of column 29.
  const double s = 1024.0 / 39 * 1000 / 1024;  // about 25.641
  const double cx = (0 + 1023) / 2.0, cy = (-143 + 880) / 2.0;
  // Image centre (29, 24): 29.5 and 24.5 truncated.
  EXPECT_NEAR(Units(p[0].x), cx - 19 * s, 0.001);  // (10, 10): top left
  // Image y runs down and em y runs up. Row 10, which is 14 rows above centre row 24, maps to cy +
  // 14 s, and row 39 maps to cy - 15 s.
  EXPECT_NEAR(Units(p[0].y), cy + 14 * s, 0.001);
  EXPECT_NEAR(Units(p[1].x), cx + 20 * s, 0.001);  // (49, 10): top right
  EXPECT_EQ(p[1].y, p[0].y);
  EXPECT_EQ(p[2].x, p[1].x);  // (49, 39): bottom right, lower y
  EXPECT_NEAR(Units(p[2].y), cy - 15 * s, 0.001);
  EXPECT_EQ(p[3].x, p[0].x);
  EXPECT_EQ(p[3].y, p[2].y);
  // The nominal span is 39 s = 1000 units, but the tight tolerance pins the exact fixed-point
  // value produced, 999.9998.
  EXPECT_NEAR(Units(p[1].x - p[0].x), 999.9998, 0.0005);
}

// The midpoint implied between the two control points of a curve is the
// cubic's own midpoint, moved half a unit right and half a unit down; for
// every em, the largest 2048-unit ones included.
TEST(ClipboardOutline, CurveHalvesMeetOnTheCubicsMidpoint) {
  const TracedPath path = TraceOf(DiscImage());
  for (std::uint16_t unitsPerEm : {256, 1000, 1024, 2048}) {
    SCOPED_TRACE(unitsPerEm);
    // Ascent is 7/8 of the em and descent 1/8; for example, 2048 gives 1792 and 256.
    const outline::EmGeometry em = outline::MakeEmGeometry(unitsPerEm, unitsPerEm * 7 / 8, unitsPerEm / 8);
    const PathPlacement placement = PlacePath(path, em);
    const auto contours = ReadBlock(*BuildClipboardOutline(path, em));
    ASSERT_EQ(contours.size(), 1u);
    const auto& points = contours[0].points;
    // k walks the contour's points in step with the path's segments. Each segment has one on-curve
    // anchor, and a curved segment adds two off-curve controls after it.
    std::size_t k = 0;
    std::size_t curves = 0;
    for (std::size_t i = 0; i + 1 < path.nodes.size(); ++i) {
      const PathNode& a = path.nodes[i];
      const PathNode& b = path.nodes[i + 1];
      ASSERT_LT(k, points.size());
      ASSERT_TRUE(points[k].IsOnCurve());
      const auto anchor = MapPoint(placement, a.anchor);
      EXPECT_EQ(points[k].x, anchor.x);
      EXPECT_EQ(points[k].y, anchor.y);
      ++k;
      // Only a node flagged CurveOut starts a curve here; straight segments add no control points.
      if ((a.flags & CurveOut) == 0) continue;
      ++curves;
      ASSERT_LT(k + 1, points.size());
      ASSERT_FALSE(points[k].IsOnCurve());
      ASSERT_FALSE(points[k + 1].IsOnCurve());
      const outline::FixedPoint c[4] = {MapPoint(placement, a.anchor), MapPoint(placement, a.out),
                                        MapPoint(placement, b.in), MapPoint(placement, b.anchor)};
      // The point of the cubic at t = 1/2 is (P0 + 3 P1 + 3 P2 + P3) / 8.
      const double midX = (Units(c[0].x) + 3 * Units(c[1].x) + 3 * Units(c[2].x) + Units(c[3].x)) / 8;
      const double midY = (Units(c[0].y) + 3 * Units(c[1].y) + 3 * Units(c[2].y) + Units(c[3].y)) / 8;
      EXPECT_NEAR((Units(points[k].x) + Units(points[k + 1].x)) / 2, midX + 0.5, 0.001);
      EXPECT_NEAR((Units(points[k].y) + Units(points[k + 1].y)) / 2, midY - 0.5, 0.001);
      k += 2;
    }
    // Every point must be consumed, and at least one curve must have been checked, so the loop
    // cannot pass vacuously.
    EXPECT_EQ(k, points.size());
    EXPECT_GT(curves, 0u);
  }
}

// All three positions are equal, so a segment from this node has no control offset; callers
// overwrite in or out to make a curve.
PathNode Node(std::uint16_t flags, std::int32_t x, std::int32_t y) {
  PathNode n;
  n.flags = flags;
  n.anchor = n.in = n.out = {x, y};
  return n;
}

// A straight subpath of count nodes around a box.
void AddSubpath(TracedPath& path, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    std::uint16_t flags = 0;
    // The last node's flags replace those of the first rather than adding to them, so a one-node
    // subpath gets only SubpathEnd | SubpathClosed.
    if (i == 0) flags = SubpathStart | SubpathClosed;
    if (i + 1 == count) flags = SubpathEnd | SubpathClosed;
    // Nodes are laid out 100 per row (x = i % 100, y = i / 100), so node 150 sits at (50, 1).
    path.nodes.push_back(Node(flags, static_cast<std::int32_t>(i % 100), static_cast<std::int32_t>(i / 100)));
  }
  ++path.subpathCount;
}

TEST(ClipboardOutline, SubpathsThatWouldOverflowTheBlockAreLeftOutAndLaterOnesKept) {
  TracedPath path;
  AddSubpath(path, 2000);  // needs room for 30 x 2000 + 26 bytes: fits
  AddSubpath(path, 2000);  // would pass 65536 bytes after the first: left out
  AddSubpath(path, 100);   // fits again
  path.bounds = PathBoundingBox(path);
  const outline::EmGeometry em = outline::MakeEmGeometry(1024, 880, 144);
  const auto block = BuildClipboardOutline(path, em);
  ASSERT_TRUE(block.has_value());
  EXPECT_LE(block->size(), kClipboardBlockLimit);
  const auto contours = ReadBlock(*block);
  ASSERT_EQ(contours.size(), 2u);
  // The middle subpath is absent, and each kept contour holds one point fewer than its subpath has
  // nodes.
  EXPECT_EQ(contours[0].points.size(), 1999u);
  EXPECT_EQ(contours[1].points.size(), 99u);
  // Written as glyph contours, nothing is left out.
  const auto all = TracedContours(path, em);
  ASSERT_TRUE(all.has_value());
  EXPECT_EQ(all->size(), 3u);
}

TEST(ClipboardOutline, EmptyPathGivesABlockOfNoContours) {
  const auto block = BuildClipboardOutline(TracedPath{}, outline::MakeEmGeometry(1024, 880, 144));
  ASSERT_TRUE(block.has_value());
  // Only the zero contour count remains.
  EXPECT_EQ(*block, (std::vector<std::uint8_t>{0, 0}));
}

// Mapping the glyph contours back onto the image grid fills what the traced
// path fills: the scale, the centring, the flip and the quadratic halves.
TEST(ClipboardOutline, GlyphContoursCoverTheImageLikeTheTrace) {
  // A 300-pixel built glyph, thresholded at half coverage, yields several subpaths, including a
  // ring's hole and the dot inside it.
  const Bitmap image = Threshold(RenderBuiltGlyph(300));
  const TracedPath path = TraceOf(image);
  const outline::EmGeometry em = outline::MakeEmGeometry(1024, 880, 144);
  const PathPlacement placement = PlacePath(path, em);
  const auto contours = TracedContours(path, em);
  ASSERT_TRUE(contours.has_value());
  // There is one contour per subpath here, whereas the clipboard block may drop some.
  ASSERT_EQ(contours->size(), path.subpathCount);

  const double s = Units(placement.scale);
  std::vector<Polygon> polygons;
  outline::ScratchPoints flat;
  // These accumulate the union of the contours' bounds in em units, taking top as the least y and
  // bottom as the greatest.
  std::int32_t minX = INT32_MAX, maxX = INT32_MIN, minY = INT32_MAX, maxY = INT32_MIN;
  for (const auto& contour : *contours) {
    minX = std::min(minX, contour->bounds.left);
    maxX = std::max(maxX, contour->bounds.right);
    minY = std::min(minY, contour->bounds.top);
    maxY = std::max(maxY, contour->bounds.bottom);
    outline::FlattenContour(*contour, flat);
    Polygon polygon;
    for (const auto& p : flat) {
      // This inverts the placement: subtract the glyph centre, divide by the scale, add the image
      // centre, and flip y back downward. The +0.5 turns pixel-centre coordinates into the
      // coverage grid's pixel-corner coordinates.
      polygon.push_back({(p.x - Units(placement.glyphCentreX)) / s + placement.imageCentreX + 0.5,
                         placement.imageCentreY - (p.y - Units(placement.glyphCentreY)) / s + 0.5});
    }
    polygons.push_back(std::move(polygon));
  }
  // The larger side is 1000/1024 of the em, centred in the em box.
  EXPECT_NEAR(std::max(maxX - minX, maxY - minY), 1000, 3);
  EXPECT_NEAR((minX + maxX) / 2.0, 511.5, 15);
  EXPECT_NEAR((minY + maxY) / 2.0, 368.5, 15);

  // The trace's own error against the image is the reference, and the glyph contours must differ
  // from the image by that area within 10%.
  const double pathError = TraceError(path, image);
  const auto coverage = EvenOddCoverage(polygons, image.width, image.height, 4);
  EXPECT_NEAR(DifferingArea(image, coverage, 4), pathError, 0.1 * pathError);
}

TEST(PathSvg, WritesPixelCentresAndEveryCurve) {
  const std::string rect = TracedPathSvg(TraceOf(RectangleImage()), 60, 50);
  EXPECT_EQ(rect.rfind("<?xml", 0), 0u);
  EXPECT_NE(rect.find("viewBox=\"0 0 60 50\""), std::string::npos);
  EXPECT_NE(rect.find("fill-rule=\"evenodd\""), std::string::npos);
  // Each coordinate is written at its pixel centre (value + 0.5), and Z closes back to the start
  // without repeating the point.
  EXPECT_NE(rect.find("d=\"M10.5 10.5L49.5 10.5L49.5 39.5L10.5 39.5L10.5 11.5Z\""), std::string::npos);

  const TracedPath disc = TraceOf(DiscImage());
  std::size_t curves = 0;
  for (std::size_t i = 0; i + 1 < disc.nodes.size(); ++i)
    curves += IsCurveSegment(disc.nodes[i], disc.nodes[i + 1]);
  const std::string svg = TracedPathSvg(disc, 61, 61);
  EXPECT_EQ(static_cast<std::size_t>(std::count(svg.begin(), svg.end(), 'C')), curves);

  TracedPath negative;
  negative.nodes = {Node(SubpathStart | SubpathClosed | CurveOut, 0, 0), Node(CurveIn, 4, 0),
                    Node(SubpathEnd | SubpathClosed, 4, 4)};
  negative.nodes[0].out = {-1, -2};
  negative.nodes[1].in = {5, -1};
  negative.subpathCount = 1;
  // The hand-built curve has negative controls, out (-1, -2) and in (5, -1). They must print
  // signed and offset like the anchors, as -0.5 -1.5 and 5.5 -0.5.
  EXPECT_NE(TracedPathSvg(negative, 8, 8).find("M0.5 0.5C-0.5 -1.5 5.5 -0.5 4.5 0.5L4.5 4.5Z"),
            std::string::npos);
}

TEST(Coverage, SquareThroughPixelCentresMissesHalfAPixelAllRound) {
  const Polygon square = {{0.5, 0.5}, {19.5, 0.5}, {19.5, 19.5}, {0.5, 19.5}};
  // With factor 4, each pixel holds 4 x 4 = 16 samples. Coverage 16 means full, and the values
  // below are sample counts.
  const auto coverage = EvenOddCoverage({square}, 20, 20, 4);
  EXPECT_EQ(coverage[0], 4);  // a corner pixel: a quarter
  EXPECT_EQ(coverage[5], 8);  // an edge pixel: a half
  EXPECT_EQ(coverage[5 * 20 + 5], 16);
  // The missed area is a half-pixel band around the edge: 4 x 20 x 0.5 = 40, less the four corner
  // quarters counted twice, gives 39.
  EXPECT_DOUBLE_EQ(DifferingArea(Rectangle(20, 20, 0, 0, 19, 19), coverage, 4), 39.0);
  // Even-odd: a second square inside the first is a hole.
  const Polygon inner = {{5, 5}, {10, 5}, {10, 10}, {5, 10}};
  const auto holed = EvenOddCoverage({square, inner}, 20, 20, 4);
  // Pixel (7, 7) lies inside both squares and is crossed twice, so even-odd leaves it empty.
  EXPECT_EQ(holed[7 * 20 + 7], 0);
}

}  // namespace
}  // namespace trace
