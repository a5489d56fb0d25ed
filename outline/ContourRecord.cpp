/*
 * Encodes a contour as a packed little-endian byte record and decodes it back. Small helpers write
 * and read 16- and 32-bit fields byte by byte, so the layout does not depend on the host's byte
 * order. Signed fields are cast to unsigned before writing and back after reading, which keeps
 * their bit patterns.
 */
#include "outline/ContourRecord.h"

namespace outline {
namespace {

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

std::uint16_t Get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

std::uint32_t Get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

void AppendContourRecord(const Contour& contour, std::vector<std::uint8_t>& out) {
  // One reservation covers the whole record: a three-point contour takes 26 + 3 * 10 = 56 bytes.
  out.reserve(out.size() + ContourRecordSize(contour.points.size()));
  Put16(out, static_cast<std::uint16_t>(contour.points.size()));
  Put32(out, static_cast<std::uint32_t>(contour.bounds.left));
  Put32(out, static_cast<std::uint32_t>(contour.bounds.top));
  Put32(out, static_cast<std::uint32_t>(contour.bounds.right));
  Put32(out, static_cast<std::uint32_t>(contour.bounds.bottom));
  Put32(out, 0);  // region: meaningful only inside orientation correction
  Put16(out, static_cast<std::uint16_t>(contour.orientation));
  Put16(out, static_cast<std::uint16_t>(contour.depth));
  for (const OutlinePoint& p : contour.points) {
    Put16(out, static_cast<std::uint16_t>(p.onCurve));
    Put32(out, static_cast<std::uint32_t>(p.x));
    Put32(out, static_cast<std::uint32_t>(p.y));
  }
}

std::optional<Contour> ReadContourRecord(std::span<const std::uint8_t> bytes, std::size_t* recordSize) {
  if (bytes.size() < kContourHeaderSize) return std::nullopt;
  const std::uint8_t* h = bytes.data();
  const std::size_t count = Get16(h);
  const std::size_t size = ContourRecordSize(count);
  // count is at most 65535, so size stays below 26 + 655350 and the comparison cannot overflow. A
  // header that announces more points than the bytes hold is refused before any point is read.
  if (size > bytes.size()) return std::nullopt;

  Contour c;
  c.bounds = {static_cast<std::int32_t>(Get32(h + 2)), static_cast<std::int32_t>(Get32(h + 6)),
              static_cast<std::int32_t>(Get32(h + 10)), static_cast<std::int32_t>(Get32(h + 14))};
  // Offsets follow the writer: bounds at 2, 6, 10 and 14, the region at 18 (never read),
  // orientation at 22 and depth at 24.
  c.orientation = static_cast<std::int16_t>(Get16(h + 22));
  c.depth = static_cast<std::int16_t>(Get16(h + 24));
  c.points.resize(count);
  const std::uint8_t* p = h + kContourHeaderSize;
  for (std::size_t i = 0; i < count; ++i, p += kOutlinePointSize) {
    c.points[i] = {static_cast<std::int16_t>(Get16(p)), static_cast<Fixed>(Get32(p + 2)),
                   static_cast<Fixed>(Get32(p + 6))};
  }
  if (recordSize) *recordSize = size;
  return c;
}

}  // namespace outline
