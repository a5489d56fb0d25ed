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
  Put16(g, static_cast<std::int32_t>(points.size()) - 1);
  Put16(g, 0);  // no instructions
  for (const Point& p : points) g.push_back(p.on ? 0x01 : 0x00);
  std::int32_t previous = 0;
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
      {"an on-curve point outside", Glyph({{100, 0, true}, {500, 0, true}, {500, 430, true}}, 100, 0, 500, 400),
       true},
      {"a wild control point", Glyph({{100, 0, true}, {500, 0, true}, {300, 30000, false}}, 100, 0, 500, 400),
       true},
  };
  const fontstore::FontEmValues em = fontstore::EudcEmValues(1024, 880, 144);
  for (const Case& c : cases) {
    const auto problem = fontstore::LibraryGlyphProblem(c.glyph, em);
    EXPECT_EQ(problem.has_value(), c.refused) << c.name << ": " << problem.value_or("accepted");
  }
}

}  // namespace
