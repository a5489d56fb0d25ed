// Simple TrueType glyph data in font units: the one reader of its flags,
// repeat runs and coordinate deltas, and the one writer of them. The
// editor's conversion, the quarter turn of the symbol fonts and the check of
// library glyphs are built on these two; each adds its own rules on top.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace fontstore {

// The flag bits of a simple glyph's points. A coordinate with its short bit
// set is one unsigned byte, its same-or-positive bit giving the sign; without
// the short bit the same-or-positive bit means "no change", else a 16-bit
// delta follows.
namespace glyf_flag {
inline constexpr std::uint8_t kOnCurve = 0x01;
inline constexpr std::uint8_t kXShort = 0x02;
inline constexpr std::uint8_t kYShort = 0x04;
inline constexpr std::uint8_t kRepeat = 0x08;
inline constexpr std::uint8_t kXSameOrPositive = 0x10;
inline constexpr std::uint8_t kYSameOrPositive = 0x20;
}  // namespace glyf_flag

struct GlyphPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool onCurve = false;
};

// A glyph as its data holds it, in font units.
struct SimpleGlyph {
  std::int16_t numberOfContours = 0;  // negative for a composite glyph
  std::int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  std::vector<std::uint16_t> endPtsOfContours;  // as stored: equal ends are empty contours
  std::vector<std::uint8_t> flags;              // one a point as stored, repeat runs written out
  std::vector<GlyphPoint> points;               // absolute coordinates, one a point
};

enum class GlyphDataKind {
  Empty,      // no data: the empty glyph
  Simple,     // read whole, numberOfContours >= 0
  Composite,  // numberOfContours < 0: only the header is read
  Damaged,
};

// The part of the data where reading stopped, for damaged data.
enum class GlyphDataPart { None, Header, EndPoints, Instructions, Flags, XCoordinates, YCoordinates };

struct GlyphDataReading {
  GlyphDataKind kind = GlyphDataKind::Empty;
  SimpleGlyph glyph;
  GlyphDataPart damagedPart = GlyphDataPart::None;
  std::string damage;  // what is wrong, when Damaged
  // Points whose x (y) was read: all of them unless the damage lies in
  // that axis' coordinates (or before them); glyph.points holds these.
  std::size_t xRead = 0;
  std::size_t yRead = 0;
  // The last repeat run went on past the last point; its extra flags are
  // left out of glyph.flags (the coordinates begin after its count).
  bool repeatPastLastPoint = false;
  std::size_t end = 0;  // offset just past the last coordinate, when Simple
};

// Reads glyph data, never past its end. A simple glyph of no contours still
// has its instructionLength and instructions. Reserved flag bits and bytes
// after the last coordinate are kept and left to the caller to judge.
GlyphDataReading DecodeGlyphData(std::span<const std::uint8_t> data);

struct GlyphDataWriting {
  std::vector<std::uint8_t> data;
  bool ok = true;
  std::size_t pointTooFar = 0;  // when not ok: the first point whose delta does not fit 16 bits
};

// Simple glyph data of glyph.points: the header box and endPtsOfContours as
// given (numberOfContours is their count), no instructions, one flag byte a
// point carrying only its on-curve bit and coordinate forms (glyph.flags is
// not read), each delta in its shortest form, padded to an even length.
GlyphDataWriting EncodeGlyphData(const SimpleGlyph& glyph);

}  // namespace fontstore
