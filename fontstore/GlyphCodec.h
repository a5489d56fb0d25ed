// The glyph data of one simple TrueType glyph (its bytes inside glyf) and the
// editor's outline, in working units. Decoding scales font units up by the
// document's integer em scale and encoding scales back down, so a glyph read
// and written again keeps every point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fontstore/GlyphData.h"
#include "outline/GlyphOutline.h"

namespace fontstore {

// The values of the open file that the codec scales with: head.unitsPerEm
// and the em box in font units (0, 1 - usWinDescent, unitsPerEm - 1,
// usWinAscent).
struct FontEmValues {
  std::uint16_t unitsPerEm = 1024;
  std::int16_t emLeft = 0;
  std::int16_t emBottom = -203;
  std::int16_t emRight = 1023;
  std::int16_t emTop = 820;
};

enum class CodecStatus {
  Ok,
  Damaged,  // the data ends before its counts say, or the counts contradict each other
  OutOfMemory,
  TooLarge,  // the outline cannot be written as simple glyph data
};

// Glyph lengths are 16-bit values; encoded data is always of even length.
inline constexpr std::size_t kMaxGlyphDataLength = 0xFFFE;
inline constexpr std::size_t kMaxGlyphPoints = 0xFFFF;
inline constexpr std::size_t kMaxGlyphContours = 0x7FFF;

struct DecodedGlyph {
  CodecStatus status = CodecStatus::Ok;
  outline::ContourList contours;  // one contour per non-empty contour of the data
  std::string detail;             // what was wrong, when status is not Ok
};

// Decodes simple glyph data into contours in working units. Empty data, data
// with no contours and a composite glyph (which is not decoded) give no
// contours.
// Every count, flag and coordinate is checked against the data.
DecodedGlyph DecodeGlyph(std::span<const std::uint8_t> data, const FontEmValues& em);

// The same for glyph data already read by DecodeGlyphData: a simple glyph of
// at least one contour, or damaged data, which is reported as DecodeGlyph
// reports it.
DecodedGlyph DecodeGlyphReading(const GlyphDataReading& reading, const FontEmValues& em);

struct EncodedGlyph {
  CodecStatus status = CodecStatus::Ok;
  std::vector<std::uint8_t> data;  // empty for a glyph without contours
  std::uint16_t contours = 0;      // contours written
  std::uint32_t points = 0;        // points written
  std::string detail;
};

// Encodes the contours whose bounds overlap the em box (the others are
// dropped), flags without repeats, padded to an even length. An outline that
// would not fit the glyph format (too many points or contours, more than
// kMaxGlyphDataLength bytes, a coordinate outside the 16-bit range) gives
// TooLarge and no data.
EncodedGlyph EncodeGlyph(const outline::GlyphOutline& glyph, const FontEmValues& em);

// numberOfContours and the point count (last endPtsOfContours + 1) of glyph
// data; both 0 for empty or composite data or data too short to tell.
struct GlyphCounts {
  std::uint16_t contours = 0;
  std::uint32_t points = 0;
};
GlyphCounts CountGlyph(std::span<const std::uint8_t> data);

}  // namespace fontstore
