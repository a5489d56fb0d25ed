#include "shapeout/GlyphCheck.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "fontstore/BigEndian.h"
#include "fontstore/LibraryGlyphCheck.h"
#include "fontstore/Sfnt.h"

namespace shapeout {
namespace {

// Composite glyph component flags.
constexpr std::uint16_t kArgsAreWords = 0x0001;
constexpr std::uint16_t kHaveScale = 0x0008;
constexpr std::uint16_t kMoreComponents = 0x0020;
constexpr std::uint16_t kHaveXYScale = 0x0040;
constexpr std::uint16_t kHaveTwoByTwo = 0x0080;

// Components of components: deeper than this is a loop or worse.
constexpr int kMostComponentDepth = 8;

// The glyph ids a composite glyph draws; nullopt when its records run past
// its data.
std::optional<std::vector<std::uint16_t>> ComponentIds(const std::vector<std::uint8_t>& data) {
  std::vector<std::uint16_t> ids;
  std::size_t at = 10;
  for (;;) {
    const auto flags = fontstore::ReadU16(data, at);
    const auto id = fontstore::ReadU16(data, at + 2);
    if (!flags || !id) return std::nullopt;
    ids.push_back(*id);
    at += 4 + ((*flags & kArgsAreWords) ? 4 : 2);
    if (*flags & kHaveTwoByTwo)
      at += 8;
    else if (*flags & kHaveXYScale)
      at += 4;
    else if (*flags & kHaveScale)
      at += 2;
    if (at > data.size()) return std::nullopt;
    if (!(*flags & kMoreComponents)) return ids;
  }
}

// The points of simple glyph data, in font units, with their on-curve
// flags and contour ends; nullopt when the data does not hold them.
struct GlyphPoints {
  std::vector<std::int32_t> x, y;
  std::vector<bool> onCurve;
  std::vector<std::size_t> ends;
};

std::optional<GlyphPoints> ReadPoints(const std::vector<std::uint8_t>& data) {
  using namespace fontstore::glyf_flag;
  const auto contours = fontstore::ReadS16(data, 0);
  if (!contours || *contours <= 0) return std::nullopt;
  GlyphPoints points;
  std::size_t at = 10;
  for (int i = 0; i < *contours; ++i, at += 2) {
    const auto end = fontstore::ReadU16(data, at);
    if (!end) return std::nullopt;
    points.ends.push_back(*end);
  }
  const auto instructions = fontstore::ReadU16(data, at);
  if (!instructions) return std::nullopt;
  at += 2 + *instructions;
  const std::size_t count = points.ends.back() + 1;
  std::vector<std::uint8_t> flags;
  while (flags.size() < count) {
    if (at >= data.size()) return std::nullopt;
    const std::uint8_t flag = data[at++];
    std::size_t repeat = 1;
    if (flag & kRepeat) {
      if (at >= data.size()) return std::nullopt;
      repeat += data[at++];
    }
    flags.insert(flags.end(), repeat, flag);
  }
  flags.resize(count);
  auto coordinates = [&](std::vector<std::int32_t>& into, std::uint8_t shortBit, std::uint8_t sameBit) {
    std::int32_t value = 0;
    for (const std::uint8_t flag : flags) {
      if (flag & shortBit) {
        if (at >= data.size()) return false;
        value += (flag & sameBit) ? data[at] : -std::int32_t{data[at]};
        ++at;
      } else if (!(flag & sameBit)) {
        const auto delta = fontstore::ReadS16(data, at);
        if (!delta) return false;
        value += *delta;
        at += 2;
      }
      into.push_back(value);
    }
    return true;
  };
  if (!coordinates(points.x, kXShort, kXSameOrPositive) || !coordinates(points.y, kYShort, kYSameOrPositive))
    return std::nullopt;
  for (const std::uint8_t flag : flags) points.onCurve.push_back((flag & kOnCurve) != 0);
  return points;
}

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

// Whether the outline itself (its curves, not their control points) lies
// inside the glyph's box, give or take the unit fonts round their boxes to.
// Fonts commonly give the box of the curves, with control points outside it.
bool OutlineInsideBox(const std::vector<std::uint8_t>& data) {
  const auto points = ReadPoints(data);
  if (!points) return false;
  const std::int32_t xMin = *fontstore::ReadS16(data, 2), yMin = *fontstore::ReadS16(data, 4);
  const std::int32_t xMax = *fontstore::ReadS16(data, 6), yMax = *fontstore::ReadS16(data, 8);
  double left = xMin, bottom = yMin, right = xMax, top = yMax;
  std::size_t first = 0;
  for (const std::size_t last : points->ends) {
    if (last < first || last >= points->x.size()) return false;
    const std::size_t n = last - first + 1;
    auto px = [&](std::size_t i) { return static_cast<double>(points->x[first + i % n]); };
    auto py = [&](std::size_t i) { return static_cast<double>(points->y[first + i % n]); };
    auto on = [&](std::size_t i) { return points->onCurve[first + i % n]; };
    for (std::size_t i = 0; i < n; ++i) {
      if (on(i)) {
        Reach(px(i), px(i), px(i), left, right);
        Reach(py(i), py(i), py(i), bottom, top);
        continue;
      }
      // An off-curve point between its neighbours, or the midpoints where
      // two off-curve points meet.
      const double ax = on(i + n - 1) ? px(i + n - 1) : (px(i + n - 1) + px(i)) / 2;
      const double ay = on(i + n - 1) ? py(i + n - 1) : (py(i + n - 1) + py(i)) / 2;
      const double bx = on(i + 1) ? px(i + 1) : (px(i) + px(i + 1)) / 2;
      const double by = on(i + 1) ? py(i + 1) : (py(i) + py(i + 1)) / 2;
      Reach(ax, px(i), bx, left, right);
      Reach(ay, py(i), by, bottom, top);
    }
    first = last + 1;
  }
  constexpr double kRounding = 1.0;
  return left >= xMin - kRounding && bottom >= yMin - kRounding && right <= xMax + kRounding &&
         top <= yMax + kRounding;
}

// The suite's judgement of simple glyph data, but for its box rule, which
// takes control points outside the box for damage: a font may give the box
// of its curves. Points far outside, which make the curves leave the box,
// are damage all the same.
std::optional<std::string> SimpleGlyphProblem(const std::vector<std::uint8_t>& data,
                                              const fontstore::FontEmValues& em) {
  std::optional<std::string> problem = fontstore::LibraryGlyphProblem(data, em);
  if (problem && problem->ends_with("lies outside the glyph's box") && OutlineInsideBox(data))
    return std::nullopt;
  return problem;
}

}  // namespace

std::optional<GlyphCheck> GlyphCheck::Open(const core::FontFileLocation& location) {
  if (location.faceIndex < 0) return std::nullopt;
  GlyphCheck check;
  if (!check.file_.Open(location.path, core::FileAccess::Read, false, fontstore::FontFileScope::Reduced,
                        static_cast<std::uint32_t>(location.faceIndex)))
    return std::nullopt;
  const fontstore::TableRecord& os2 = check.file_.Records().os2;
  if (check.file_.Records().glyf.length == 0 || os2.length < 78) return std::nullopt;
  std::array<std::uint8_t, 4> winMetrics{};
  if (!fontstore::ReadBlock(check.file_.File(), std::uint64_t{os2.offset} + 74, winMetrics))
    return std::nullopt;
  check.em_ = fontstore::EudcEmValues(check.file_.UnitsPerEm(), *fontstore::ReadU16(winMetrics, 0),
                                      *fontstore::ReadU16(winMetrics, 2));
  return check;
}

std::optional<std::string> GlyphCheck::Problem(unsigned glyphId) const { return ProblemAt(glyphId, 0); }

std::optional<std::string> GlyphCheck::ProblemAt(unsigned glyphId, int depth) const {
  if (glyphId > 0xFFFF) return "glyph " + std::to_string(glyphId) + " lies beyond the font's glyph ids";
  const auto data = file_.ReadGlyphData(static_cast<std::uint16_t>(glyphId));
  if (!data) {
    const std::string detail = file_.LastErrorDetail();
    return "its data cannot be read" + (detail.empty() ? std::string() : " (" + detail + ")");
  }
  const auto contours = fontstore::ReadS16(*data, 0);
  if (!contours || *contours >= 0) return SimpleGlyphProblem(*data, em_);

  if (depth >= kMostComponentDepth) return "its components nest too deep (a loop of components)";
  const auto components = ComponentIds(*data);
  if (!components) return "its component records run past the end of its data";
  for (const std::uint16_t component : *components) {
    if (auto problem = ProblemAt(component, depth + 1))
      return "its component glyph " + std::to_string(component) + ": " + *problem;
  }
  return std::nullopt;
}

}  // namespace shapeout
