#include "fontstore/LibraryGlyphCheck.h"

#include <algorithm>
#include <new>

#include "fontstore/GlyphData.h"

namespace fontstore {
namespace {

// Flag bit 7 is reserved; bit 6 (overlapping contours) is allowed.
constexpr std::uint8_t kReservedFlagBits = 0x80;
// Glyph data is padded to 2 or 4 bytes in glyf; more left over means the
// flags do not describe the data.
constexpr std::size_t kMostPadding = 3;

struct GlyphBox {
  std::int32_t xMin, yMin, xMax, yMax;
};

// Boxes are rounded to whole units; a curve may pass its box by that much.
constexpr double kBoxRounding = 1.0;

// The farthest the quadratic piece a, c, b reaches along one axis.
void Reach(double a, double c, double b, double& low, double& high) {
  low = std::min({low, a, b});
  high = std::max({high, a, b});
  const double denominator = a - 2 * c + b;
  if (denominator == 0) return;
  const double t = (a - c) / denominator;
  if (t <= 0 || t >= 1) return;
  const double v = (1 - t) * (1 - t) * a + 2 * t * (1 - t) * c + t * t * b;
  low = std::min(low, v);
  high = std::max(high, v);
}

// The index of the first point of a closed contour whose piece of the curve
// (the point itself when on the curve, the quadratic piece it controls
// otherwise) leaves the box; nullopt when the whole contour stays inside.
std::optional<std::size_t> PointPullingOutside(std::span<const GlyphPoint> contour, const GlyphBox& box) {
  const std::size_t n = contour.size();
  auto at = [&](std::size_t i) -> const GlyphPoint& { return contour[i % n]; };
  for (std::size_t i = 0; i < n; ++i) {
    const GlyphPoint& p = at(i);
    double left = p.x, right = p.x, bottom = p.y, top = p.y;
    if (!p.onCurve) {
      // Between its neighbours, or the midpoints where two control points meet.
      const GlyphPoint& before = at(i + n - 1);
      const GlyphPoint& after = at(i + 1);
      const double ax = before.onCurve ? before.x : (before.x + p.x) / 2.0;
      const double ay = before.onCurve ? before.y : (before.y + p.y) / 2.0;
      const double bx = after.onCurve ? after.x : (p.x + after.x) / 2.0;
      const double by = after.onCurve ? after.y : (p.y + after.y) / 2.0;
      left = right = ax;
      bottom = top = ay;
      Reach(ax, p.x, bx, left, right);
      Reach(ay, p.y, by, bottom, top);
    }
    if (left < box.xMin - kBoxRounding || right > box.xMax + kBoxRounding ||
        bottom < box.yMin - kBoxRounding || top > box.yMax + kBoxRounding) {
      return i;
    }
  }
  return std::nullopt;
}

// The checks in the order a user is told of them: the editor's own first.
std::optional<std::string> Problem(std::span<const std::uint8_t> data, const FontEmValues& em) {
  const GlyphDataReading reading = DecodeGlyphData(data);
  const SimpleGlyph& glyph = reading.glyph;
  if (reading.kind == GlyphDataKind::Empty) return std::nullopt;
  if (reading.damagedPart == GlyphDataPart::Header) return reading.damage;
  if (reading.kind == GlyphDataKind::Composite) {
    return "a composite glyph (its components are other glyphs of the library font)";
  }
  if (glyph.numberOfContours == 0) return std::nullopt;

  const DecodedGlyph decoded = DecodeGlyphReading(reading, em);
  if (decoded.status != CodecStatus::Ok) return decoded.detail;

  // The decoder is lenient where the editor can be; a glyph copied as it is
  // must also be what its counts say, to the byte.
  for (std::size_t i = 0; i < glyph.flags.size(); ++i) {
    if (glyph.flags[i] & kReservedFlagBits)
      return "point " + std::to_string(i) + " has a reserved flag bit set";
  }
  if (reading.repeatPastLastPoint) return "a flag repeat runs past the last point";
  if (data.size() - reading.end > kMostPadding) {
    return std::to_string(data.size() - reading.end) +
           " bytes follow the last coordinate (the flags do not fit the data)";
  }

  // Fonts give the box of the curves, so control points may lie outside
  // it; points that pull the curves out of it are damage.
  const GlyphBox box{glyph.xMin, glyph.yMin, glyph.xMax, glyph.yMax};
  std::size_t first = 0;
  for (const std::uint16_t last : glyph.endPtsOfContours) {
    const std::span<const GlyphPoint> contour(glyph.points.data() + first, last + 1u - first);
    if (const auto outside = PointPullingOutside(contour, box)) {
      const GlyphPoint& p = contour[*outside];
      return "point " + std::to_string(first + *outside) + " (" + std::to_string(p.x) + ", " +
             std::to_string(p.y) + ") pulls the outline outside the glyph's box";
    }
    first = last + 1u;
  }
  return std::nullopt;
}

}  // namespace

FontEmValues EudcEmValues(std::uint16_t unitsPerEm, std::uint16_t usWinAscent, std::uint16_t usWinDescent) {
  FontEmValues em;
  em.unitsPerEm = unitsPerEm;
  em.emLeft = 0;
  em.emRight = static_cast<std::int16_t>(unitsPerEm - 1);
  em.emTop = static_cast<std::int16_t>(usWinAscent);
  em.emBottom = static_cast<std::int16_t>(1 - static_cast<std::int32_t>(usWinDescent));
  return em;
}

std::optional<std::string> LibraryGlyphProblem(std::span<const std::uint8_t> data, const FontEmValues& em) {
  try {
    return Problem(data, em);
  } catch (const std::bad_alloc&) {
    return "no memory for the outline";
  }
}

}  // namespace fontstore
