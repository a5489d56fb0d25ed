// Turning simple TrueType glyph data by 90° counter-clockwise about the
// centre of the generated fonts' em square: (x, y) -> (820 - y, x - 204),
// which maps the box 0..1024 x -204..820 onto itself.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace monocode {

enum class RotateRefusal {
  CompositeGlyph,  // numberOfContours < 0: its components are not turned
  Malformed,       // a count, a flag run or a coordinate lies outside the data
  OutOfRange,      // a turned coordinate, or the step from one point to the next, does not fit 16 bits
};

struct RotatedGlyph {
  std::vector<std::uint8_t> data;  // even in length
  std::optional<RotateRefusal> refusal;
  bool Ok() const { return !refusal; }
};

// The turned glyph: header box turned, contours kept, instructions left out
// (hints written for the upright outline would pull the wrong axis), one
// flag byte per point (repeat runs of the source are read, none written),
// coordinates re-encoded in the shortest form; padded to an even length.
// Empty data give empty data.
RotatedGlyph RotateGlyph90(std::span<const std::uint8_t> glyph);

// The glyph scaled from one em to another (an EUDC file drawn at another
// em than the library font's), in the same form, also without instructions.
RotatedGlyph ScaleGlyph(std::span<const std::uint8_t> glyph, int fromUnitsPerEm, int toUnitsPerEm);

}  // namespace monocode
