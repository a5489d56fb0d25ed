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

// One axis of the conversion to working units: how font units map to them
// and what a point outside the editor's range is called.
struct Axis {
  std::int64_t boxStart;   // emBox left (bottom), working units
  std::int64_t fontStart;  // emLeft (emBottom), font units
  std::int32_t GlyphPoint::*value;
  Fixed outline::OutlinePoint::*working;
  const char* name;
};

// Converts the first count points of one axis; false, with detail naming the
// first point the editor cannot hold, when one lies outside its range.
bool ConvertAxis(const std::vector<GlyphPoint>& points, std::size_t count, const Axis& axis,
                 std::int64_t workingEm, std::int64_t unitsPerEm, std::vector<outline::OutlinePoint>& out,
                 std::string& detail) {
  for (std::size_t i = 0; i < count; ++i) {
    const std::int64_t working =
        axis.boxStart + (points[i].*axis.value - axis.fontStart) * workingEm / unitsPerEm;
    if (working < std::numeric_limits<std::int16_t>::min() ||
        working > std::numeric_limits<std::int16_t>::max()) {
      detail = std::string(axis.name) + " coordinate of point " + std::to_string(i) +
               " lies outside the range the editor can hold";
      return false;
    }
    out[i].*axis.working = outline::ToFixed(static_cast<std::int32_t>(working));
  }
  return true;
}

// The points in working units, x before y as the data holds them: a point
// out of range is named before damage that lies after it.
DecodedGlyph DecodeReading(const GlyphDataReading& reading, const FontEmValues& em) {
  if (em.unitsPerEm == 0) return DecodeFailure(CodecStatus::Damaged, "unitsPerEm is 0");
  const bool damaged = reading.kind == GlyphDataKind::Damaged;
  const SimpleGlyph& glyph = reading.glyph;
  const std::int64_t k = outline::EmScale(em.unitsPerEm);
  const std::int64_t workingEm = k * em.unitsPerEm;
  const Axis xAxis{k * em.emLeft, em.emLeft, &GlyphPoint::x, &outline::OutlinePoint::x, "x"};
  const Axis yAxis{k * em.emBottom, em.emBottom, &GlyphPoint::y, &outline::OutlinePoint::y, "y"};
  std::vector<outline::OutlinePoint> points(glyph.points.size());
  for (std::size_t i = 0; i < points.size(); ++i) points[i].onCurve = glyph.points[i].onCurve ? 1 : 0;
  std::string detail;
  if (!ConvertAxis(glyph.points, reading.xRead, xAxis, workingEm, em.unitsPerEm, points, detail))
    return DecodeFailure(CodecStatus::Damaged, detail);
  if (damaged && reading.damagedPart != GlyphDataPart::YCoordinates)
    return DecodeFailure(CodecStatus::Damaged, reading.damage);
  if (!ConvertAxis(glyph.points, reading.yRead, yAxis, workingEm, em.unitsPerEm, points, detail))
    return DecodeFailure(CodecStatus::Damaged, detail);
  if (damaged) return DecodeFailure(CodecStatus::Damaged, reading.damage);

  // Contours whose end point repeats the previous one hold no points.
  DecodedGlyph result;
  std::size_t first = 0;
  for (const std::uint16_t last : glyph.endPtsOfContours) {
    if (last + std::size_t{1} == first) continue;
    auto contour = std::make_unique<Contour>();
    contour->points.assign(points.begin() + static_cast<std::ptrdiff_t>(first),
                           points.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    outline::ContourBounds(*contour);
    result.contours.push_back(std::move(contour));
    first = last + std::size_t{1};
  }
  return result;
}

DecodedGlyph DecodeChecked(std::span<const std::uint8_t> data, const FontEmValues& em) {
  if (data.empty()) return {};  // the empty glyph
  const auto numberOfContours = Read(data, glyph_header::numberOfContours);
  if (!numberOfContours)
    return DecodeFailure(CodecStatus::Damaged, "the glyph data is shorter than its header");
  if (*numberOfContours <= 0) return {};
  return DecodeReading(DecodeGlyphData(data), em);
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

// The contour's points in font units (rounded, then divided by the em scale
// truncating toward zero); false when a point lies outside the 16-bit range.
bool ToFontUnits(const Contour& contour, std::int32_t k, std::vector<GlyphPoint>& out) {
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
bool OverlapsEmAsStored(const std::vector<GlyphPoint>& points, std::int32_t k,
                        const outline::Rect32& emRect) {
  Contour stored;
  stored.points.reserve(points.size());
  for (const GlyphPoint& p : points) {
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

  SimpleGlyph written;
  std::vector<GlyphPoint> points;
  for (const auto& slot : *list) {
    if (!slot || slot->points.empty() || !OverlapsEm(slot->bounds, emRect)) continue;
    if (!ToFontUnits(*slot, k, points)) {
      return EncodeFailure(CodecStatus::TooLarge, "contour " +
                                                      std::to_string(written.endPtsOfContours.size()) +
                                                      " has a point outside the 16-bit range");
    }
    if (!OverlapsEmAsStored(points, k, emRect)) continue;
    written.points.insert(written.points.end(), points.begin(), points.end());
    written.endPtsOfContours.push_back(static_cast<std::uint16_t>(written.points.size() - 1));
  }
  const std::size_t contourCount = written.endPtsOfContours.size();
  const std::size_t pointCount = written.points.size();
  if (contourCount == 0) return {};
  if (contourCount > kMaxGlyphContours) {
    return EncodeFailure(CodecStatus::TooLarge, "the outline has " + std::to_string(contourCount) +
                                                    " contours; a glyph holds at most " +
                                                    std::to_string(kMaxGlyphContours));
  }
  if (pointCount > kMaxGlyphPoints) {
    return EncodeFailure(CodecStatus::TooLarge, "the outline has " + std::to_string(pointCount) +
                                                    " points; a glyph holds at most " +
                                                    std::to_string(kMaxGlyphPoints));
  }

  std::int32_t xMin = 32767, yMin = 32767, xMax = -32768, yMax = -32768;
  for (const GlyphPoint& p : written.points) {
    xMin = std::min(xMin, p.x);
    yMin = std::min(yMin, p.y);
    xMax = std::max(xMax, p.x);
    yMax = std::max(yMax, p.y);
  }
  written.xMin = static_cast<std::int16_t>(xMin), written.yMin = static_cast<std::int16_t>(yMin);
  written.xMax = static_cast<std::int16_t>(xMax), written.yMax = static_cast<std::int16_t>(yMax);
  GlyphDataWriting writing = EncodeGlyphData(written);
  if (!writing.ok) {
    return EncodeFailure(CodecStatus::TooLarge, "point " + std::to_string(writing.pointTooFar) +
                                                    " lies too far from the point before it");
  }
  if (writing.data.size() > kMaxGlyphDataLength) {
    return EncodeFailure(CodecStatus::TooLarge, "the glyph would take " +
                                                    std::to_string(writing.data.size()) + " bytes; at most " +
                                                    std::to_string(kMaxGlyphDataLength) + " fit");
  }

  EncodedGlyph result;
  result.data = std::move(writing.data);
  result.contours = static_cast<std::uint16_t>(contourCount);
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

DecodedGlyph DecodeGlyphReading(const GlyphDataReading& reading, const FontEmValues& em) {
  try {
    return DecodeReading(reading, em);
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
