#include "fontstore/LibraryGlyphCheck.h"

#include <algorithm>
#include <vector>

#include "fontstore/BigEndian.h"
#include "fontstore/TableLayouts.h"

namespace fontstore {
namespace {

// Flag bit 7 is reserved; bit 6 (overlapping contours) is allowed.
constexpr std::uint8_t kReservedFlagBits = 0x80;
// Glyph data is padded to 2 or 4 bytes in glyf; more left over means the
// flags do not describe the data.
constexpr std::size_t kMostPadding = 3;

std::size_t CoordinateBytes(std::uint8_t flag, std::uint8_t shortBit, std::uint8_t sameBit) {
  if (flag & shortBit) return 1;
  return (flag & sameBit) ? 0 : 2;
}

struct OutlinePoint {
  std::int32_t x = 0, y = 0;
  bool onCurve = false;
};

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
std::optional<std::size_t> PointPullingOutside(std::span<const OutlinePoint> contour, const GlyphBox& box) {
  const std::size_t n = contour.size();
  auto at = [&](std::size_t i) -> const OutlinePoint& { return contour[i % n]; };
  for (std::size_t i = 0; i < n; ++i) {
    const OutlinePoint& p = at(i);
    double left = p.x, right = p.x, bottom = p.y, top = p.y;
    if (!p.onCurve) {
      // Between its neighbours, or the midpoints where two control points meet.
      const OutlinePoint& before = at(i + n - 1);
      const OutlinePoint& after = at(i + 1);
      const double ax = before.onCurve ? before.x : (before.x + p.x) / 2.0;
      const double ay = before.onCurve ? before.y : (before.y + p.y) / 2.0;
      const double bx = after.onCurve ? after.x : (p.x + after.x) / 2.0;
      const double by = after.onCurve ? after.y : (p.y + after.y) / 2.0;
      left = right = ax;
      bottom = top = ay;
      Reach(ax, p.x, bx, left, right);
      Reach(ay, p.y, by, bottom, top);
    }
    if (left < box.xMin - kBoxRounding || right > box.xMax + kBoxRounding || bottom < box.yMin - kBoxRounding ||
        top > box.yMax + kBoxRounding) {
      return i;
    }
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
  using namespace glyf_flag;
  if (data.empty()) return std::nullopt;
  BigEndianReader header(data);
  const std::int16_t numberOfContours = header.S16();
  const std::int16_t xMin = header.S16(), yMin = header.S16(), xMax = header.S16(), yMax = header.S16();
  if (!header.Ok()) return "the glyph data is shorter than its header";
  if (numberOfContours < 0) return "a composite glyph (its components are other glyphs of the library font)";
  if (numberOfContours == 0) return std::nullopt;

  const DecodedGlyph decoded = DecodeGlyph(data, em);
  if (decoded.status != CodecStatus::Ok) return decoded.detail;

  // The decoder is lenient where the editor can be; a glyph copied as it is
  // must also be what its counts say, to the byte.
  BigEndianReader reader(data, 10);
  std::uint32_t pointCount = 0;
  for (int i = 0; i < numberOfContours; ++i) pointCount = std::uint32_t{reader.U16()} + 1;
  reader.Skip(reader.U16());
  std::size_t position = reader.Position();
  std::vector<std::uint8_t> flags;
  flags.reserve(pointCount);
  while (flags.size() < pointCount) {
    const auto flag = ReadU8(data, position++);
    if (!flag) return "the flags run past the end of the glyph";
    if (*flag & kReservedFlagBits) return "point " + std::to_string(flags.size()) + " has a reserved flag bit set";
    flags.push_back(*flag);
    if (*flag & kRepeat) {
      const auto count = ReadU8(data, position++);
      if (!count) return "a flag repeat count runs past the end of the glyph";
      if (flags.size() + *count > pointCount) return "a flag repeat runs past the last point";
      flags.insert(flags.end(), *count, *flag);
    }
  }
  std::size_t coordinates = 0;
  for (const std::uint8_t flag : flags) {
    coordinates += CoordinateBytes(flag, kXShort, kXSameOrPositive) + CoordinateBytes(flag, kYShort, kYSameOrPositive);
  }
  const std::size_t end = position + coordinates;
  if (end > data.size()) return "the coordinates run past the end of the glyph";
  if (data.size() - end > kMostPadding) {
    return std::to_string(data.size() - end) + " bytes follow the last coordinate (the flags do not fit the data)";
  }

  // The outline inside the glyph's own box, in font units. Fonts give the
  // box of the curves, so control points may lie outside it; points that
  // pull the curves out of it are damage.
  std::vector<std::uint16_t> ends;
  for (int i = 0; i < numberOfContours; ++i) ends.push_back(*Read(data, glyph_header::EndPtOfContour(i)));
  std::vector<OutlinePoint> points;
  points.reserve(flags.size());
  std::size_t x = position, y = position;
  for (const std::uint8_t flag : flags) y += CoordinateBytes(flag, kXShort, kXSameOrPositive);
  std::int32_t px = 0, py = 0;
  for (const std::uint8_t flag : flags) {
    auto step = [&](std::size_t& at, std::uint8_t shortBit, std::uint8_t sameBit) -> std::int32_t {
      if (flag & shortBit) {
        const std::int32_t v = data[at++];
        return (flag & sameBit) ? v : -v;
      }
      if (flag & sameBit) return 0;
      const std::int32_t v = *ReadS16(data, at);
      at += 2;
      return v;
    };
    px += step(x, kXShort, kXSameOrPositive);
    py += step(y, kYShort, kYSameOrPositive);
    points.push_back({px, py, (flag & kOnCurve) != 0});
  }
  std::size_t first = 0;
  for (const std::uint16_t last : ends) {
    const std::span<const OutlinePoint> contour(points.data() + first, last + 1u - first);
    if (const auto outside = PointPullingOutside(contour, {xMin, yMin, xMax, yMax})) {
      const OutlinePoint& p = contour[*outside];
      return "point " + std::to_string(first + *outside) + " (" + std::to_string(p.x) + ", " + std::to_string(p.y) +
             ") pulls the outline outside the glyph's box";
    }
    first = last + 1u;
  }
  return std::nullopt;
}

}  // namespace fontstore
