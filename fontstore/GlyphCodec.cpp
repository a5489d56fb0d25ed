#include "fontstore/GlyphCodec.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <new>

#include "fontstore/BigEndian.h"
#include "fontstore/TableLayouts.h"
#include "outline/EmGeometry.h"

namespace fontstore {
namespace {

using outline::Contour;
using outline::Fixed;

using namespace glyf_flag;

constexpr std::size_t kGlyphHeaderSize = glyph_header::kSize;

DecodedGlyph DecodeFailure(CodecStatus status, std::string detail) {
  DecodedGlyph result;
  result.status = status;
  result.detail = std::move(detail);
  return result;
}

EncodedGlyph EncodeFailure(CodecStatus status, std::string detail) {
  EncodedGlyph result;
  result.status = status;
  result.detail = std::move(detail);
  return result;
}

// Hands out one flag per point, honouring repeat counts. The caller has
// checked that the flags of all points lie inside the data.
class FlagReader {
 public:
  FlagReader(std::span<const std::uint8_t> data, std::size_t start) : data_(data), position_(start) {}
  std::uint8_t Next() {
    if (repeats_ > 0) {
      --repeats_;
      return flag_;
    }
    flag_ = data_[position_++];
    if (flag_ & kRepeat) repeats_ = data_[position_++];
    return flag_;
  }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t position_;
  std::uint8_t flag_ = 0;
  unsigned repeats_ = 0;
};

// One axis of a decode: which flag bits apply and how font units map to
// working units.
struct Axis {
  std::uint8_t shortBit;
  std::uint8_t sameOrPositiveBit;
  std::int64_t boxStart;   // emBox left (bottom), working units
  std::int64_t fontStart;  // emLeft (emBottom), font units
  const char* name;
};

struct AxisPass {
  bool ok = false;
  std::size_t end = 0;  // where the data of the next axis begins
  std::string detail;
};

// Walks all points once for one axis, storing working-unit coordinates into
// the contours in order.
AxisPass DecodeAxis(std::span<const std::uint8_t> data, std::size_t flagsStart, std::size_t coordStart,
                    const Axis& axis, std::int64_t workingEm, std::int64_t unitsPerEm,
                    const std::vector<std::size_t>& contourSizes, outline::ContourList& contours, bool isX) {
  AxisPass pass;
  FlagReader flags(data, flagsStart);
  std::size_t position = coordStart;
  std::int64_t value = 0;
  std::size_t pointNumber = 0;
  for (std::size_t c = 0; c < contours.size(); ++c) {
    Contour& contour = *contours[c];
    for (std::size_t i = 0; i < contourSizes[c]; ++i, ++pointNumber) {
      const std::uint8_t flag = flags.Next();
      if (flag & axis.shortBit) {
        const auto byte = ReadU8(data, position);
        if (!byte) {
          pass.detail = std::string(axis.name) + " coordinate of point " + std::to_string(pointNumber) +
                        " runs past the end of the glyph";
          return pass;
        }
        position += 1;
        value += (flag & axis.sameOrPositiveBit) ? *byte : -static_cast<std::int64_t>(*byte);
      } else if (!(flag & axis.sameOrPositiveBit)) {
        const auto delta = ReadS16(data, position);
        if (!delta) {
          pass.detail = std::string(axis.name) + " coordinate of point " + std::to_string(pointNumber) +
                        " runs past the end of the glyph";
          return pass;
        }
        position += 2;
        value += *delta;
      }
      const std::int64_t working = axis.boxStart + (value - axis.fontStart) * workingEm / unitsPerEm;
      if (working < std::numeric_limits<std::int16_t>::min() ||
          working > std::numeric_limits<std::int16_t>::max()) {
        pass.detail = std::string(axis.name) + " coordinate of point " + std::to_string(pointNumber) +
                      " lies outside the range the editor can hold";
        return pass;
      }
      outline::OutlinePoint& point = contour.points[i];
      const Fixed fixed = outline::ToFixed(static_cast<std::int32_t>(working));
      if (isX) {
        point.onCurve = (flag & kOnCurve) ? 1 : 0;
        point.x = fixed;
      } else {
        point.y = fixed;
      }
    }
  }
  pass.ok = true;
  pass.end = position;
  return pass;
}

DecodedGlyph DecodeChecked(std::span<const std::uint8_t> data, const FontEmValues& em) {
  if (data.empty()) return {};  // the empty glyph
  BigEndianReader reader(data);
  const std::int16_t numberOfContours = reader.S16();
  if (!reader.Ok()) return DecodeFailure(CodecStatus::Damaged, "the glyph data is shorter than its header");
  if (numberOfContours <= 0) return {};
  if (em.unitsPerEm == 0) return DecodeFailure(CodecStatus::Damaged, "unitsPerEm is 0");
  reader.Skip(8);  // the box is recomputed from the points

  // Contours whose end point repeats the previous one hold no points.
  std::vector<std::size_t> contourSizes;
  std::int64_t previousEnd = -1;
  for (int i = 0; i < numberOfContours; ++i) {
    const std::int64_t end = reader.U16();
    if (!reader.Ok())
      return DecodeFailure(CodecStatus::Damaged, "endPtsOfContours runs past the end of the glyph");
    if (end < previousEnd) {
      return DecodeFailure(CodecStatus::Damaged,
                           "endPtsOfContours decreases at contour " + std::to_string(i));
    }
    if (end > previousEnd) contourSizes.push_back(static_cast<std::size_t>(end - previousEnd));
    previousEnd = end;
  }
  const std::uint64_t pointCount = static_cast<std::uint64_t>(previousEnd + 1);
  const std::uint16_t instructionLength = reader.U16();
  reader.Skip(instructionLength);
  if (!reader.Ok())
    return DecodeFailure(CodecStatus::Damaged, "the instructions run past the end of the glyph");
  const std::size_t flagsStart = reader.Position();

  // The x data begins after the flags of all points.
  std::size_t position = flagsStart;
  for (std::uint64_t covered = 0; covered < pointCount;) {
    const auto flag = ReadU8(data, position++);
    if (!flag) return DecodeFailure(CodecStatus::Damaged, "the flags run past the end of the glyph");
    covered += 1;
    if (*flag & kRepeat) {
      const auto count = ReadU8(data, position++);
      if (!count)
        return DecodeFailure(CodecStatus::Damaged, "a flag repeat count runs past the end of the glyph");
      covered += *count;
    }
  }
  const std::size_t xStart = position;

  DecodedGlyph result;
  for (std::size_t size : contourSizes) {
    auto contour = std::make_unique<Contour>();
    contour->points.resize(size);
    result.contours.push_back(std::move(contour));
  }

  const std::int64_t k = outline::EmScale(em.unitsPerEm);
  const std::int64_t workingEm = k * em.unitsPerEm;
  const Axis xAxis{kXShort, kXSameOrPositive, k * em.emLeft, em.emLeft, "x"};
  const Axis yAxis{kYShort, kYSameOrPositive, k * em.emBottom, em.emBottom, "y"};
  const AxisPass xPass = DecodeAxis(data, flagsStart, xStart, xAxis, workingEm, em.unitsPerEm, contourSizes,
                                    result.contours, true);
  if (!xPass.ok) return DecodeFailure(CodecStatus::Damaged, xPass.detail);
  const AxisPass yPass = DecodeAxis(data, flagsStart, xPass.end, yAxis, workingEm, em.unitsPerEm,
                                    contourSizes, result.contours, false);
  if (!yPass.ok) return DecodeFailure(CodecStatus::Damaged, yPass.detail);
  for (auto& contour : result.contours) outline::ContourBounds(*contour);
  return result;
}

// FixedRound without its 16-bit wrap, so values it would wrap can be refused.
std::int32_t RoundedWhole(Fixed v) {
  const std::int64_t magnitude = v < 0 ? -static_cast<std::int64_t>(v) : v;
  const std::int64_t rounded = (magnitude + 0x8000) >> 16;
  return static_cast<std::int32_t>(v < 0 ? -rounded : rounded);
}

bool OverlapsEm(const outline::Rect32& b, const outline::Rect32& em) {
  return std::min(b.right, em.right) - std::max(b.left, em.left) > 0 &&
         std::min(b.bottom, em.bottom) - std::max(b.top, em.top) > 0;
}

void AppendU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
}

// Appends one delta in its shortest form and returns its flag bits, or
// false when it does not fit a 16-bit delta.
bool AppendDelta(std::int32_t delta, std::uint8_t shortBit, std::uint8_t sameOrPositiveBit,
                 std::uint8_t& flag, std::vector<std::uint8_t>& bytes) {
  if (delta == 0) {
    flag |= sameOrPositiveBit;
  } else if (delta > -256 && delta < 256) {
    flag |= shortBit;
    if (delta > 0) flag |= sameOrPositiveBit;
    bytes.push_back(static_cast<std::uint8_t>(delta > 0 ? delta : -delta));
  } else {
    if (delta < std::numeric_limits<std::int16_t>::min() ||
        delta > std::numeric_limits<std::int16_t>::max()) {
      return false;
    }
    AppendU16(bytes, static_cast<std::uint16_t>(delta));
  }
  return true;
}

struct FontPoint {
  std::int32_t x;
  std::int32_t y;
  bool onCurve;
};

// The contour's points in font units (rounded, then divided by the em scale
// truncating toward zero); false when a point lies outside the 16-bit range.
bool ToFontUnits(const Contour& contour, std::int32_t k, std::vector<FontPoint>& out) {
  out.clear();
  for (const auto& point : contour.points) {
    const std::int32_t x = RoundedWhole(point.x);
    const std::int32_t y = RoundedWhole(point.y);
    if (x < -32768 || x > 32767 || y < -32768 || y > 32767) return false;
    out.push_back({x / k, y / k, point.IsOnCurve()});
  }
  return true;
}

// The contour as it will read back from the file, so that only contours
// that will still overlap the em then are written now: a saved glyph read
// and saved again then comes out byte for byte the same.
bool OverlapsEmAsStored(const std::vector<FontPoint>& points, std::int32_t k, const outline::Rect32& emRect) {
  Contour stored;
  stored.points.reserve(points.size());
  for (const FontPoint& p : points) {
    stored.points.push_back(
        {static_cast<std::int16_t>(p.onCurve ? 1 : 0), outline::ToFixed(p.x * k), outline::ToFixed(p.y * k)});
  }
  outline::ContourBounds(stored);
  return OverlapsEm(stored.bounds, emRect);
}

EncodedGlyph EncodeChecked(const outline::GlyphOutline& glyph, const FontEmValues& em) {
  const outline::ContourList* list = glyph.Glyph();
  if (!list || list->empty()) return {};
  if (em.unitsPerEm == 0) return EncodeFailure(CodecStatus::TooLarge, "unitsPerEm is 0");

  const std::int32_t k = outline::EmScale(em.unitsPerEm);
  // In the RECT sense of the contour bounds: top is the smaller y.
  const outline::Rect32 emRect{k * em.emLeft, k * em.emBottom, k * em.emRight, k * em.emTop};

  std::vector<std::vector<FontPoint>> written;
  std::size_t pointCount = 0;
  std::vector<FontPoint> points;
  for (const auto& slot : *list) {
    if (!slot || slot->points.empty() || !OverlapsEm(slot->bounds, emRect)) continue;
    if (!ToFontUnits(*slot, k, points)) {
      return EncodeFailure(CodecStatus::TooLarge, "contour " + std::to_string(written.size()) +
                                                      " has a point outside the 16-bit range");
    }
    if (!OverlapsEmAsStored(points, k, emRect)) continue;
    pointCount += points.size();
    written.push_back(points);
  }
  if (written.empty()) return {};
  if (written.size() > kMaxGlyphContours) {
    return EncodeFailure(CodecStatus::TooLarge, "the outline has " + std::to_string(written.size()) +
                                                    " contours; a glyph holds at most " +
                                                    std::to_string(kMaxGlyphContours));
  }
  if (pointCount > kMaxGlyphPoints) {
    return EncodeFailure(CodecStatus::TooLarge, "the outline has " + std::to_string(pointCount) +
                                                    " points; a glyph holds at most " +
                                                    std::to_string(kMaxGlyphPoints));
  }

  std::vector<std::uint8_t> flags;
  std::vector<std::uint8_t> xBytes;
  std::vector<std::uint8_t> yBytes;
  std::vector<std::uint16_t> endPts;
  flags.reserve(pointCount);
  std::int32_t previousX = 0, previousY = 0;
  std::int32_t xMin = 32767, yMin = 32767, xMax = -32768, yMax = -32768;
  std::size_t pointNumber = 0;
  for (const auto& contour : written) {
    for (const FontPoint& p : contour) {
      xMin = std::min(xMin, p.x);
      yMin = std::min(yMin, p.y);
      xMax = std::max(xMax, p.x);
      yMax = std::max(yMax, p.y);
      std::uint8_t flag = p.onCurve ? kOnCurve : 0;
      if (!AppendDelta(p.x - previousX, kXShort, kXSameOrPositive, flag, xBytes) ||
          !AppendDelta(p.y - previousY, kYShort, kYSameOrPositive, flag, yBytes)) {
        return EncodeFailure(CodecStatus::TooLarge, "point " + std::to_string(pointNumber) +
                                                        " lies too far from the point before it");
      }
      flags.push_back(flag);
      previousX = p.x;
      previousY = p.y;
      ++pointNumber;
    }
    endPts.push_back(static_cast<std::uint16_t>(pointNumber - 1));
  }

  std::size_t length = kGlyphHeaderSize + 2 * written.size() + 2 + pointCount + xBytes.size() + yBytes.size();
  if (length % 2 != 0) {
    yBytes.push_back(0);
    ++length;
  }
  if (length > kMaxGlyphDataLength) {
    return EncodeFailure(CodecStatus::TooLarge, "the glyph would take " + std::to_string(length) +
                                                    " bytes; at most " + std::to_string(kMaxGlyphDataLength) +
                                                    " fit");
  }

  EncodedGlyph result;
  result.data.reserve(length);
  AppendU16(result.data, static_cast<std::uint16_t>(written.size()));
  for (std::int32_t v : {xMin, yMin, xMax, yMax}) AppendU16(result.data, static_cast<std::uint16_t>(v));
  for (std::uint16_t end : endPts) AppendU16(result.data, end);
  AppendU16(result.data, 0);  // instructionLength
  result.data.insert(result.data.end(), flags.begin(), flags.end());
  result.data.insert(result.data.end(), xBytes.begin(), xBytes.end());
  result.data.insert(result.data.end(), yBytes.begin(), yBytes.end());
  result.contours = static_cast<std::uint16_t>(written.size());
  result.points = static_cast<std::uint32_t>(pointCount);
  return result;
}

}  // namespace

DecodedGlyph DecodeGlyph(std::span<const std::uint8_t> data, const FontEmValues& em) {
  try {
    return DecodeChecked(data, em);
  } catch (const std::bad_alloc&) {
    return DecodeFailure(CodecStatus::OutOfMemory, "no memory for the outline");
  }
}

EncodedGlyph EncodeGlyph(const outline::GlyphOutline& glyph, const FontEmValues& em) {
  try {
    return EncodeChecked(glyph, em);
  } catch (const std::bad_alloc&) {
    return EncodeFailure(CodecStatus::OutOfMemory, "no memory for the glyph data");
  }
}

GlyphCounts CountGlyph(std::span<const std::uint8_t> data) {
  const auto n = Read(data, glyph_header::numberOfContours);
  if (!n || *n <= 0) return {};
  const auto lastEnd = Read(data, glyph_header::EndPtOfContour(static_cast<std::size_t>(*n - 1)));
  if (!lastEnd) return {};
  return {static_cast<std::uint16_t>(*n), std::uint32_t{*lastEnd} + 1};
}

}  // namespace fontstore
