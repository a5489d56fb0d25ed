// Small outline fonts built in code: TrueType (quadratic glyf outlines),
// CFF-flavoured OpenType (cubic charstrings) and collections of them, with
// exactly the contours, cmaps and vertical metrics a test asks for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

// onCurve false: a quadratic control point in a TrueType font, a cubic
// control point (always in pairs between nodes) in a CFF font.
struct FontPoint {
  std::int16_t x = 0;
  std::int16_t y = 0;
  bool onCurve = true;
};
using FontContour = std::vector<FontPoint>;

struct OutlineGlyph {
  std::uint16_t unicode = 0;  // (3,1) cmap entry, 0 for none
  std::uint16_t big5 = 0;     // (3,4) cmap entry, 0 for none
  std::vector<FontContour> contours;
  std::uint16_t advance = 1000;
};

struct OutlineFontSpec {
  std::string family = "Fixture Outline";
  std::string style = "Regular";
  std::uint16_t unitsPerEm = 1024;
  std::uint16_t winAscent = 880;
  std::uint16_t winDescent = 144;
  std::int16_t hheaAscender = 880;
  std::int16_t hheaDescender = -144;
  std::int16_t hheaLineGap = 0;
  std::uint16_t weightClass = 400;
  bool italic = false;
  bool cff = false;
  std::vector<OutlineGlyph> glyphs;  // glyphs 1, 2, ...; glyph 0 is an empty .notdef
};

std::vector<std::uint8_t> BuildOutlineFont(const OutlineFontSpec& spec);
// A TrueType collection (.ttc) of the given font files, face i being
// fonts[i] whole, its table offsets moved to count from the start of the
// collection. Nothing is shared between the faces.
std::vector<std::uint8_t> CollectFonts(const std::vector<std::vector<std::uint8_t>>& fonts);
// A collection holding the fonts of specs in order.
std::vector<std::uint8_t> BuildFontCollection(const std::vector<OutlineFontSpec>& specs);

}  // namespace fixture
