// The byte form of a contour that travels on the clipboard between windows
// and between programs: a packed little-endian record of 26 header bytes
// (point count, bounds, region, orientation, depth) and 10 bytes per point
// (on-curve flag, x, y in 16.16).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "outline/GlyphOutline.h"

namespace outline {

inline constexpr std::size_t kContourHeaderSize = 26;
inline constexpr std::size_t kOutlinePointSize = 10;

constexpr std::size_t ContourRecordSize(std::size_t pointCount) {
  return kContourHeaderSize + kOutlinePointSize * pointCount;
}

// Appends the record of a contour (at most kMaxContourPoints points; the
// caller checks). The region field is always written as 0.
void AppendContourRecord(const Contour& contour, std::vector<std::uint8_t>& out);

// Reads the record at the start of bytes. nullopt when the header or the
// points it announces do not fit in bytes; nothing beyond bytes is read. On
// success *recordSize is the number of bytes the record took.
std::optional<Contour> ReadContourRecord(std::span<const std::uint8_t> bytes, std::size_t* recordSize);

}  // namespace outline
