/*
 * Checks how BuildTextPath turns outlines from a GlyphSource into a TextPath of 16-bit nodes:
 * straight and quadratic pieces become anchors with cubic control points, each character is
 * shifted right by the advances before it, and a glyph's y of 0 lands at 400. FakeGlyphs stands in
 * for the font service, keyed by the code each character of the text gives; a byte pair such as A4
 * A4 is looked up as 0xA4A4 and a single byte as itself. A whole pixel of the fake outlines
 * becomes one path unit, so every expected value follows from the input by hand.
 */
#include "shapeout/TextPath.h"

#include <gtest/gtest.h>

#include <map>

namespace shapeout {
namespace {

using core::CurveType;
using core::FixedVector;
using core::GlyphMetrics;
using core::OutlinePolygon;

// Converts to 16.16 fixed point, truncating toward zero; 0.5 becomes 32768.
constexpr std::int32_t F(double v) { return static_cast<std::int32_t>(v * 65536); }
FixedVector P(double x, double y) { return {F(x), F(y)}; }

constexpr std::uint16_t kFlagStart = static_cast<std::uint16_t>(NodeFlag::SubpathStart);
constexpr std::uint16_t kFlagEnd = static_cast<std::uint16_t>(NodeFlag::SubpathEnd);
constexpr std::uint16_t kFlagClosed = static_cast<std::uint16_t>(NodeFlag::SubpathClosed);
constexpr std::uint16_t kFlagGlyphEnd = static_cast<std::uint16_t>(NodeFlag::GlyphEnd);
constexpr std::uint16_t kFlagIn = static_cast<std::uint16_t>(NodeFlag::CurveIn);
constexpr std::uint16_t kFlagOut = static_cast<std::uint16_t>(NodeFlag::CurveOut);

struct FakeGlyph {
  std::vector<OutlinePolygon> polygons;
  GlyphMetrics metrics;
};

// Glyphs given in native records, as the font service would hand them over.
class FakeGlyphs : public GlyphSource {
 public:
  std::map<std::uint16_t, FakeGlyph> glyphs;
  // An unknown code zeroes the metrics and returns no polygons, which is how the tests model a
  // missing character.
  std::vector<OutlinePolygon> Glyph(std::uint16_t code, GlyphMetrics& metrics) const override {
    auto it = glyphs.find(code);
    if (it == glyphs.end()) {
      metrics = {};
      return {};
    }
    metrics = it->second.metrics;
    return it->second.polygons;
  }
};

// A rectangle of 100 x 200 pixels whose outline does not repeat its start.
FakeGlyph Rectangle() {
  FakeGlyph g;
  // The last point stops short of the start; the first expected path shows the builder closing it
  // with flags instead of a repeated node.
  g.polygons = {{P(10, -20), {{CurveType::Line, {P(110, -20), P(110, 180), P(10, 180)}}}}};
  g.metrics = {100, 200, 10, 180, 480, 0};
  return g;
}

TEST(TextPathTest, RectangleIsOneClosedSubpathOfStraightSegments) {
  FakeGlyphs glyphs;
  glyphs.glyphs[0xA4A4] = Rectangle();
  const auto path = BuildTextPath(glyphs, "\xA4\xA4");
  ASSERT_TRUE(path);
  EXPECT_EQ(path->subpathCount, 1);
  const std::vector<PathNode> expected = {
      {kFlagStart | kFlagClosed, {10, 380}, {}, {}},
      {0, {110, 380}, {}, {}},
      {0, {110, 580}, {}, {}},
      {kFlagEnd | kFlagClosed | kFlagGlyphEnd, {10, 580}, {}, {}},
  };
  EXPECT_EQ(path->nodes, expected);
}

TEST(TextPathTest, CharactersAdvanceByTheMeanOfCellAndBlackBoxShiftedByTheOrigin) {
  FakeGlyphs glyphs;
  // Rectangle's black box is 100 wide, its cell advance 480 and its origin x 10.
  glyphs.glyphs[0xA4A4] = Rectangle();  // (480 + 100) / 2 + 10 = 300
  FakeGlyph narrow = Rectangle();
  narrow.metrics = {101, 200, -3, 180, 250, 0};  // (250 + 101) / 2 - 3 = 172
  glyphs.glyphs['i'] = narrow;
  // A glyph with no outline keeps its cell advance of 125 instead of the mean (125 + 0) / 2.
  glyphs.glyphs[' '] = {{}, {0, 0, 0, 0, 125, 0}};  // no outline: its own advance
  // 'x' has no glyph at all: 250.
  const auto path = BuildTextPath(glyphs, "\xA4\xA4i x\xA4\xA4");
  ASSERT_TRUE(path);
  std::vector<int> origins;
  for (const PlacedCharacter& c : path->characters) origins.push_back(c.x);
  // Origins add up: 0, then 300, then 300 + 172 = 472, then 472 + 125 = 597, then 597 + 250 = 847.
  EXPECT_EQ(origins, (std::vector<int>{0, 300, 472, 597, 847}));
  EXPECT_EQ(path->width, 847 + 300);
  EXPECT_EQ(path->subpathCount, 3);
  // The last anchor is the glyph's x of 10 added to its character's origin of 847.
  EXPECT_EQ(path->nodes.back().anchor, (PathPoint{847 + 10, 580}));
}

TEST(TextPathTest, QuadraticPiecesBecomeTheirExactCubics) {
  // From (0,0) through controls (30,60) and (90,60) to (120,0): the implied
  // on-curve point is (60,60).
  FakeGlyph g;
  g.polygons = {{P(0, 0), {{CurveType::QSpline, {P(30, 60), P(90, 60), P(120, 0)}}}}};
  g.metrics = {120, 60, 0, 60, 120, 0};
  FakeGlyphs glyphs;
  glyphs.glyphs['n'] = g;
  const auto path = BuildTextPath(glyphs, "n");
  ASSERT_TRUE(path);
  // The implied on-curve point between two quadratic controls becomes a node of its own, with a
  // control point on each side.
  const std::vector<PathNode> expected = {
      // C1 = (P0 + 2Q) / 3 = (20, 40); C2 = (M + 2Q) / 3 = (40, 60)
      {kFlagStart | kFlagClosed | kFlagOut, {0, 400}, {}, {20, 440}},
      {kFlagIn | kFlagOut, {60, 460}, {40, 460}, {80, 460}},
      {kFlagIn | kFlagEnd | kFlagClosed | kFlagGlyphEnd, {120, 400}, {100, 440}, {}},
  };
  EXPECT_EQ(path->nodes, expected);
}

TEST(TextPathTest, DivisionsTruncateAndCoordinatesRoundHalfAwayFromZero) {
  // P0 = 0, Q = 1 (fixed 1/65536 units): C1 = 2/3 fixed truncates to 0.
  // The anchors at +-0.5 pixels round away from zero.
  FakeGlyph g;
  // One control and one end point make a single quadratic piece, so no implied node appears and
  // the path has two nodes.
  g.polygons = {{P(-0.5, 0.5), {{CurveType::QSpline, {{1, 1}, P(2.5, -2.5)}}}}};
  g.metrics = {4, 4, -1, 1, 0, 0};
  FakeGlyphs glyphs;
  glyphs.glyphs['q'] = g;
  const auto path = BuildTextPath(glyphs, "q");
  ASSERT_TRUE(path);
  ASSERT_EQ(path->nodes.size(), 2u);
  // -0.5 and 0.5 round to -1 and 1; with the 400 added to y that gives 401.
  EXPECT_EQ(path->nodes[0].anchor, (PathPoint{-1, 401}));
  EXPECT_EQ(path->nodes[1].anchor, (PathPoint{3, 397}));
  // C1 = (-0.5 px + 2 fixed units) / 3 -> -0.1666 px rounds to 0.
  EXPECT_EQ(path->nodes[0].out, (PathPoint{0, 400}));
  // F(-2.5) is -163840 and rounds to -3; F(2.4999) truncates to 163833, below the half, and rounds
  // to 2.
  EXPECT_EQ(RoundFixed(F(-2.5)), -3);
  EXPECT_EQ(RoundFixed(F(2.4999)), 2);
  EXPECT_EQ(RoundFixed(0), 0);
}

TEST(TextPathTest, TextWithoutOutlinesGivesNoPath) {
  FakeGlyphs glyphs;
  glyphs.glyphs[' '] = {{}, {0, 0, 0, 0, 125, 0}};
  EXPECT_FALSE(BuildTextPath(glyphs, ""));
  EXPECT_FALSE(BuildTextPath(glyphs, "   "));
  // Text of blanks only, or of characters the source lacks, yields no outline and so no path at
  // all.
  EXPECT_FALSE(BuildTextPath(glyphs, "\xA4\xA4"));  // the face lacks the character
}

TEST(TextPathTest, LongTextStopsBeforeTheCharacterThatPassesTheLimit) {
  FakeGlyphs glyphs;
  glyphs.glyphs[0xA4A4] = Rectangle();  // advance 300
  std::string text;
  for (int i = 0; i < 128; ++i) text += "\xA4\xA4";
  const auto path = BuildTextPath(glyphs, text);
  ASSERT_TRUE(path);
  EXPECT_TRUE(path->truncated);
  // 109 characters end at 32700; the 110th would end at 33000.
  EXPECT_EQ(path->characters.size(), 109u);
  EXPECT_EQ(path->width, 32700);
  EXPECT_LE(Bounds(*path).xMax, kPathCoordinateMax);
}

TEST(TextPathTest, ComplexCharactersKeepEveryNodeBeyondTheOldBlock) {
  // 128 characters of 60 nodes each: 7680 nodes, past the 4681 the first
  // exporter's block held.
  FakeGlyph busy;
  // Advance (250 + 200) / 2 + 0 = 225; each of the 15 rectangles adds four nodes and one subpath.
  busy.metrics = {200, 200, 0, 200, 250, 0};  // advance 225
  for (int k = 0; k < 15; ++k) {
    const double x = k * 10;
    busy.polygons.push_back({P(x, 0), {{CurveType::Line, {P(x + 5, 0), P(x + 5, 100), P(x, 100)}}}});
  }
  FakeGlyphs glyphs;
  glyphs.glyphs[0xA4A4] = busy;
  std::string text;
  for (int i = 0; i < 128; ++i) text += "\xA4\xA4";
  const auto path = BuildTextPath(glyphs, text);
  ASSERT_TRUE(path);
  EXPECT_FALSE(path->truncated);
  EXPECT_EQ(path->nodes.size(), 128u * 60u);
  EXPECT_EQ(path->subpathCount, 128 * 15);
  EXPECT_EQ(Subpaths(*path).size(), 128u * 15u);
  // The last rectangle starts at x 140 and ends on its top-left corner, at y 100 + 400.
  EXPECT_EQ(path->nodes.back().anchor, (PathPoint{127 * 225 + 140, 500}));
}

TEST(TextPathTest, GlyphReachingPast16BitsIsLeftOutRatherThanWrapped) {
  FakeGlyph wide = Rectangle();
  // The advance still ends at 30300, within the limit; only the outline, at 30000 + 3000, would
  // pass it.
  wide.polygons[0].curves[0].points[0] = P(3000, -20);  // far right of its advance
  wide.polygons[0].curves[0].points[1] = P(3000, 180);
  FakeGlyphs glyphs;
  glyphs.glyphs[0xA4A4] = Rectangle();
  glyphs.glyphs[0xA440] = wide;
  std::string text;
  for (int i = 0; i < 100; ++i) text += "\xA4\xA4";  // x = 30000 after them
  text += "\xA4\x40";
  const auto path = BuildTextPath(glyphs, text);
  ASSERT_TRUE(path);
  EXPECT_TRUE(path->truncated);
  EXPECT_EQ(path->characters.size(), 100u);
  // A positive xMin shows that no coordinate wrapped around to a negative 16-bit value.
  EXPECT_GT(Bounds(*path).xMin, 0);
}

}  // namespace
}  // namespace shapeout
