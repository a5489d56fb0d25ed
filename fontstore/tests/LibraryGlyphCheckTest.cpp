/*
 * Checks fontstore::LibraryGlyphProblem, which takes the raw bytes of one library-font glyph and
 * the em values of a font and returns either nothing (accepted) or a message naming one problem.
 * The test builds simple glyphs in code with one contour, no instructions and full 16-bit
 * coordinate deltas. It then damages them one byte or one cut at a time. One test shows that the
 * bounding box is compared with the quadratic curves rather than with their off-curve control
 * points. The other pins the exact message for each kind of damage and which one wins when a glyph
 * has several.
 */
#include "fontstore/LibraryGlyphCheck.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Point {
  std::int16_t x, y;
  bool on;
};

// Writes the low 16 bits of value big-endian, as glyph data stores every field here.
void Put16(Bytes& bytes, std::int32_t value) {
  bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
  bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

// One contour of 16-bit coordinates with the box given.
Bytes Glyph(const std::vector<Point>& points, std::int16_t xMin, std::int16_t yMin, std::int16_t xMax,
            std::int16_t yMax) {
  Bytes g;
  Put16(g, 1);
  Put16(g, xMin), Put16(g, yMin), Put16(g, xMax), Put16(g, yMax);
  // endPtsOfContours holds the index of the last point, so a contour of 4 points stores 3.
  Put16(g, static_cast<std::int32_t>(points.size()) - 1);
  Put16(g, 0);  // no instructions
  // Only the on-curve bit is used: no repeat and no short-vector bits, so each point takes one
  // flag byte and two-byte x and y deltas.
  for (const Point& p : points) g.push_back(p.on ? 0x01 : 0x00);
  std::int32_t previous = 0;
  // Coordinates are stored as deltas from the previous point, the first from 0: x values 100, 500,
  // 500, 100 become 100, 400, 0, -400.
  for (const Point& p : points) Put16(g, p.x - previous), previous = p.x;
  previous = 0;
  for (const Point& p : points) Put16(g, p.y - previous), previous = p.y;
  return g;
}

// Fonts give the box of the curves: a control point may lie outside the
// box as long as the curve it shapes stays inside; the curves themselves
// leaving the box are damage. The top of the square bulges through the
// control point (300, 440) up to y = 420.
TEST(LibraryGlyphCheckTest, TheBoxHoldsTheCurvesNotTheirControlPoints) {
  // The curve from (500, 400) through control (300, 440) to (100, 400) peaks at t = 0.5, where y =
  // (400 + 2·440 + 400) / 4 = 420.
  const std::vector<Point> bulging = {
      {100, 0, true}, {500, 0, true}, {500, 400, true}, {300, 440, false}, {100, 400, true}};
  struct Case {
    const char* name;
    Bytes glyph;
    bool refused;
  };
  const Case cases[] = {
      {"the curve's own box", Glyph(bulging, 100, 0, 500, 420), false},
      {"the box a unit short (rounding)", Glyph(bulging, 100, 0, 500, 419), false},
      {"the box of the on-curve points only", Glyph(bulging, 100, 0, 500, 400), true},
      {"an on-curve point outside",
       Glyph({{100, 0, true}, {500, 0, true}, {500, 430, true}}, 100, 0, 500, 400), true},
      {"a wild control point", Glyph({{100, 0, true}, {500, 0, true}, {300, 30000, false}}, 100, 0, 500, 400),
       true},
  };
  const fontstore::FontEmValues em = fontstore::EudcEmValues(1024, 880, 144);
  for (const Case& c : cases) {
    const auto problem = fontstore::LibraryGlyphProblem(c.glyph, em);
    EXPECT_EQ(problem.has_value(), c.refused) << c.name << ": " << problem.value_or("accepted");
  }
}

// What a user is told of each kind of damage, and which damage is named
// when a glyph has more than one.
TEST(LibraryGlyphCheckTest, NamesTheFirstDamageItFinds) {
  const std::vector<Point> square = {{100, 0, true}, {500, 0, true}, {500, 400, true}, {100, 400, true}};
  const Bytes good = Glyph(square, 100, 0, 500, 400);
  // 2 bytes of contour count, 8 of box, 2 of endPtsOfContours and 2 of instruction length come
  // before the first flag.
  const std::size_t flags = 14;  // one contour, no instructions
  auto with = [&](std::size_t at, std::uint8_t value) {
    Bytes copy = good;
    copy[at] = value;
    return copy;
  };
  auto cut = [&](std::size_t length) {
    return Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
  };
  Bytes padded = good;
  padded.insert(padded.end(), {0, 0, 0, 0});
  Bytes repeated = cut(flags);  // the four flags as one flag and a repeat of 3
  repeated.insert(repeated.end(), {0x09, 3});
  repeated.insert(repeated.end(), good.begin() + flags + 4, good.end());
  // Flag 0x09 is on-curve plus repeat, and a count of 5 makes points 2 to 7, past the 4 points
  // that endPtsOfContours declares.
  Bytes overrun = with(flags + 2, 0x09);  // a repeat of 5 from point 2 on
  overrun[flags + 3] = 5;
  const Bytes wide = Glyph({{10000, 0, true}, {10100, 0, true}, {10100, 100, true}}, 10000, 0, 10100, 100);
  struct Case {
    const char* name;
    Bytes glyph;
    fontstore::FontEmValues em;
    const char* problem;
  };
  const fontstore::FontEmValues em = fontstore::EudcEmValues(1024, 880, 144);
  const fontstore::FontEmValues em256 = fontstore::EudcEmValues(256, 220, 36);
  const fontstore::FontEmValues em0 = fontstore::EudcEmValues(0, 880, 144);
  const Case cases[] = {
      {"header cut", cut(5), em, "the glyph data is shorter than its header"},
      {"composite",
       {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x20, 0x00, 0x01, 0, 0},
       em,
       "a composite glyph (its components are other glyphs of the library font)"},
      {"no contours", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, em, ""},
      {"end points cut", cut(11), em, "endPtsOfContours runs past the end of the glyph"},
      {"instructions cut", with(12, 0x10), em, "the instructions run past the end of the glyph"},
      {"flags cut", cut(flags + 2), em, "the flags run past the end of the glyph"},
      {"x cut", cut(flags + 4 + 3), em, "x coordinate of point 1 runs past the end of the glyph"},
      {"y cut", cut(good.size() - 1), em, "y coordinate of point 3 runs past the end of the glyph"},
      {"reserved bit", with(flags + 2, 0x81), em, "point 2 has a reserved flag bit set"},
      {"repeat past the last point", overrun, em, "a flag repeat runs past the last point"},
      {"repeat count cut",
       [&] {
         Bytes b = cut(flags + 4);
         // The repeat flag is the last byte kept, so the count byte that should follow it lies
         // past the end.
         b[flags + 3] = 0x09;
         return b;
       }(),
       em, "a flag repeat count runs past the end of the glyph"},
      {"four repeated flags", repeated, em, ""},
      {"padding", padded, em, "4 bytes follow the last coordinate (the flags do not fit the data)"},
      {"unitsPerEm 0", good, em0, "unitsPerEm is 0"},
      {"beyond the editor", wide, em256,
       "x coordinate of point 0 lies outside the range the editor can hold"},
      {"beyond the editor and cut", Bytes(wide.begin(), wide.end() - 1), em256,
       "x coordinate of point 0 lies outside the range the editor can hold"},
      {"good", good, em, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fontstore::LibraryGlyphProblem(c.glyph, c.em).value_or(""), c.problem) << c.name;
  }
}

}  // namespace
