#include "fontstore/GlyphData.h"

#include <limits>

#include "fontstore/BigEndian.h"

namespace fontstore {
namespace {

using namespace glyf_flag;

GlyphDataReading& Damage(GlyphDataReading& reading, GlyphDataPart part, std::string what) {
  reading.kind = GlyphDataKind::Damaged;
  reading.damagedPart = part;
  reading.damage = std::move(what);
  return reading;
}

// Reads one axis of every point into absolute values; false, with read the
// number of points done, when the data ends first.
bool ReadAxis(BigEndianReader& reader, SimpleGlyph& glyph, std::uint8_t shortBit,
              std::uint8_t sameOrPositiveBit, std::int32_t GlyphPoint::*axis, std::size_t& read) {
  std::int32_t value = 0;
  for (read = 0; read < glyph.points.size(); ++read) {
    const std::uint8_t flag = glyph.flags[read];
    if (flag & shortBit) {
      const std::int32_t delta = reader.U8();
      value += (flag & sameOrPositiveBit) ? delta : -delta;
    } else if (!(flag & sameOrPositiveBit)) {
      value += reader.S16();
    }
    if (!reader.Ok()) return false;
    glyph.points[read].*axis = value;
  }
  return true;
}

std::string CoordinateCut(const char* axis, std::size_t point) {
  return std::string(axis) + " coordinate of point " + std::to_string(point) +
         " runs past the end of the glyph";
}

void AppendU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
}

// Appends one delta in its shortest form and sets its flag bits; false when
// it does not fit a 16-bit delta.
bool AppendDelta(std::int64_t delta, std::uint8_t shortBit, std::uint8_t sameOrPositiveBit,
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

}  // namespace

GlyphDataReading DecodeGlyphData(std::span<const std::uint8_t> data) {
  GlyphDataReading reading;
  if (data.empty()) return reading;
  SimpleGlyph& glyph = reading.glyph;
  BigEndianReader reader(data);
  glyph.numberOfContours = reader.S16();
  glyph.xMin = reader.S16(), glyph.yMin = reader.S16(), glyph.xMax = reader.S16(), glyph.yMax = reader.S16();
  if (!reader.Ok())
    return Damage(reading, GlyphDataPart::Header, "the glyph data is shorter than its header");
  if (glyph.numberOfContours < 0) {
    reading.kind = GlyphDataKind::Composite;
    return reading;
  }

  glyph.endPtsOfContours.reserve(static_cast<std::size_t>(glyph.numberOfContours));
  for (int i = 0; i < glyph.numberOfContours; ++i) {
    const std::uint16_t end = reader.U16();
    if (!reader.Ok())
      return Damage(reading, GlyphDataPart::EndPoints, "endPtsOfContours runs past the end of the glyph");
    if (i > 0 && end < glyph.endPtsOfContours.back()) {
      return Damage(reading, GlyphDataPart::EndPoints,
                    "endPtsOfContours decreases at contour " + std::to_string(i));
    }
    glyph.endPtsOfContours.push_back(end);
  }
  const std::size_t pointCount =
      glyph.endPtsOfContours.empty() ? 0 : glyph.endPtsOfContours.back() + std::size_t{1};
  reader.Skip(reader.U16());
  if (!reader.Ok())
    return Damage(reading, GlyphDataPart::Instructions, "the instructions run past the end of the glyph");

  glyph.flags.reserve(pointCount);
  while (glyph.flags.size() < pointCount) {
    const std::uint8_t flag = reader.U8();
    if (!reader.Ok()) return Damage(reading, GlyphDataPart::Flags, "the flags run past the end of the glyph");
    std::size_t count = 1;
    if (flag & kRepeat) {
      count += reader.U8();
      if (!reader.Ok())
        return Damage(reading, GlyphDataPart::Flags, "a flag repeat count runs past the end of the glyph");
    }
    const std::size_t left = pointCount - glyph.flags.size();
    if (count > left) {
      reading.repeatPastLastPoint = true;
      count = left;
    }
    glyph.flags.insert(glyph.flags.end(), count, flag);
  }

  glyph.points.resize(pointCount);
  for (std::size_t i = 0; i < pointCount; ++i) glyph.points[i].onCurve = (glyph.flags[i] & kOnCurve) != 0;
  if (!ReadAxis(reader, glyph, kXShort, kXSameOrPositive, &GlyphPoint::x, reading.xRead))
    return Damage(reading, GlyphDataPart::XCoordinates, CoordinateCut("x", reading.xRead));
  if (!ReadAxis(reader, glyph, kYShort, kYSameOrPositive, &GlyphPoint::y, reading.yRead))
    return Damage(reading, GlyphDataPart::YCoordinates, CoordinateCut("y", reading.yRead));
  reading.end = reader.Position();
  reading.kind = GlyphDataKind::Simple;
  return reading;
}

GlyphDataWriting EncodeGlyphData(const SimpleGlyph& glyph) {
  GlyphDataWriting result;
  const std::size_t pointCount = glyph.points.size();
  std::vector<std::uint8_t> flags(pointCount);
  std::vector<std::uint8_t> xBytes;
  std::vector<std::uint8_t> yBytes;
  std::int64_t previousX = 0, previousY = 0;
  for (std::size_t i = 0; i < pointCount; ++i) {
    const GlyphPoint& p = glyph.points[i];
    flags[i] = p.onCurve ? kOnCurve : 0;
    if (!AppendDelta(p.x - previousX, kXShort, kXSameOrPositive, flags[i], xBytes) ||
        !AppendDelta(p.y - previousY, kYShort, kYSameOrPositive, flags[i], yBytes)) {
      result.ok = false;
      result.pointTooFar = i;
      return result;
    }
    previousX = p.x;
    previousY = p.y;
  }

  std::vector<std::uint8_t>& out = result.data;
  const std::size_t contours = glyph.endPtsOfContours.size();
  out.reserve(10 + 2 * contours + 2 + pointCount + xBytes.size() + yBytes.size() + 1);
  AppendU16(out, static_cast<std::uint16_t>(contours));
  for (const std::int16_t v : {glyph.xMin, glyph.yMin, glyph.xMax, glyph.yMax}) {
    AppendU16(out, static_cast<std::uint16_t>(v));
  }
  for (const std::uint16_t end : glyph.endPtsOfContours) AppendU16(out, end);
  AppendU16(out, 0);  // instructionLength
  out.insert(out.end(), flags.begin(), flags.end());
  out.insert(out.end(), xBytes.begin(), xBytes.end());
  out.insert(out.end(), yBytes.begin(), yBytes.end());
  if (out.size() % 2 != 0) out.push_back(0);
  return result;
}

}  // namespace fontstore
