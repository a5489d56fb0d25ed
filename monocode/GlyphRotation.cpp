#include "monocode/GlyphRotation.h"

#include <algorithm>

#include "fontstore/GlyphData.h"

namespace monocode {
namespace {

constexpr int kTurnX = 820;   // new x = kTurnX - y
constexpr int kTurnY = -204;  // new y = x + kTurnY

struct Point {
  int x = 0, y = 0;
};

bool FitsInt16(int value) { return value >= -32768 && value <= 32767; }

// Each contour holds at least one point: endPtsOfContours rises strictly.
bool EveryContourHasPoints(const std::vector<std::uint16_t>& endPts) {
  return std::adjacent_find(endPts.begin(), endPts.end()) == endPts.end();
}

// The glyph with every point moved by map, the header box the box of the
// moved corners of the old one (map keeps axes parallel).
template <typename Map>
RotatedGlyph TransformGlyph(std::span<const std::uint8_t> glyph, Map map) {
  RotatedGlyph result;
  if (glyph.empty()) return result;
  auto refuse = [&](RotateRefusal why) {
    result.data.clear();
    result.refusal = why;
    return result;
  };

  fontstore::GlyphDataReading reading = fontstore::DecodeGlyphData(glyph);
  if (reading.kind == fontstore::GlyphDataKind::Composite) return refuse(RotateRefusal::CompositeGlyph);
  if (reading.kind != fontstore::GlyphDataKind::Simple || reading.repeatPastLastPoint ||
      !EveryContourHasPoints(reading.glyph.endPtsOfContours))
    return refuse(RotateRefusal::Malformed);

  fontstore::SimpleGlyph& turned = reading.glyph;
  for (fontstore::GlyphPoint& point : turned.points) {
    const Point p = map(Point{point.x, point.y});
    if (!FitsInt16(p.x) || !FitsInt16(p.y)) return refuse(RotateRefusal::OutOfRange);
    point.x = p.x;
    point.y = p.y;
  }
  const Point a = map(Point{turned.xMin, turned.yMin}), b = map(Point{turned.xMax, turned.yMax});
  const int box[4] = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  for (int value : box)
    if (!FitsInt16(value)) return refuse(RotateRefusal::OutOfRange);
  turned.xMin = static_cast<std::int16_t>(box[0]), turned.yMin = static_cast<std::int16_t>(box[1]);
  turned.xMax = static_cast<std::int16_t>(box[2]), turned.yMax = static_cast<std::int16_t>(box[3]);

  // The glyph's hints were written for the outline as it was (its stems on
  // their axes, at its em): they are left behind.
  fontstore::GlyphDataWriting writing = fontstore::EncodeGlyphData(turned);
  if (!writing.ok) return refuse(RotateRefusal::OutOfRange);
  result.data = std::move(writing.data);
  return result;
}

}  // namespace

RotatedGlyph RotateGlyph90(std::span<const std::uint8_t> glyph) {
  return TransformGlyph(glyph, [](Point p) { return Point{kTurnX - p.y, p.x + kTurnY}; });
}

RotatedGlyph ScaleGlyph(std::span<const std::uint8_t> glyph, int fromUnitsPerEm, int toUnitsPerEm) {
  if (fromUnitsPerEm <= 0 || toUnitsPerEm <= 0) {
    RotatedGlyph refused;
    refused.refusal = RotateRefusal::Malformed;
    return refused;
  }
  // Rounded to the nearest unit, halves away from zero.
  auto scale = [=](int v) {
    const long long n = static_cast<long long>(v) * toUnitsPerEm;
    const long long half = fromUnitsPerEm / 2;
    return static_cast<int>(n >= 0 ? (n + half) / fromUnitsPerEm : -((-n + half) / fromUnitsPerEm));
  };
  return TransformGlyph(glyph, [&](Point p) { return Point{scale(p.x), scale(p.y)}; });
}

}  // namespace monocode
