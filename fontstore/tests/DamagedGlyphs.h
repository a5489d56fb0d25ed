// The ways a library glyph can be damaged, one table for the tools' tests
// that each check that such a glyph is left out and named, never copied or
// drawn: the extractor, the transcoder and the exporter.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "fontstore/BigEndian.h"
#include "fontstore/tests/LibraryFontFixture.h"

namespace fixture {

// The glyph every damage starts from: two five-point contours with 16-bit
// deltas and no instructions, so endPtsOfContours is at 10 and 12,
// instructionLength at 14, the flags at 16, x deltas at 26, y deltas at 46.
inline std::vector<std::uint8_t> TwoContourGlyph() { return SimpleGlyph({5, 5}); }

struct GlyphDamage {
  const char* name;
  void (*damage)(std::vector<std::uint8_t>& glyph);  // of TwoContourGlyph()'s data
  bool locaPastGlyf = false;                         // the damage is in the font: PointLastGlyphPastGlyf
};

inline std::span<const GlyphDamage> DamagedGlyphs() {
  using Glyph = std::vector<std::uint8_t>;
  static const GlyphDamage kDamages[] = {
      {"a reserved flag bit", [](Glyph& g) { g[16] |= 0x80; }},
      {"a flag repeat past the last point", [](Glyph& g) { g[16] = 0x09, g[17] = 200; }},
      {"a short-x flag that does not fit the data", [](Glyph& g) { g[16] |= 0x02, g[17] |= 0x02; }},
      {"endPtsOfContours descending", [](Glyph& g) { fontstore::WriteU16(g, 12, 2); }},
      {"instructions past the end", [](Glyph& g) { fontstore::WriteU16(g, 14, 0xFFF0); }},
      {"a wild coordinate", [](Glyph& g) { fontstore::WriteU16(g, 32, 0x3000); }},
      {"loca past glyf", [](Glyph&) {}, true},
  };
  return kDamages;
}

// Makes the loca range of the font's last glyph end past glyf (short or
// long loca, as head's indexToLocFormat says).
inline void PointLastGlyphPastGlyf(std::vector<std::uint8_t>& font) {
  struct Record {
    std::uint32_t offset = 0, length = 0;
  };
  const auto find = [&font](std::string_view tag) {
    const std::uint16_t tables = fontstore::ReadU16(font, 4).value_or(0);
    for (std::size_t i = 0; i < tables; ++i) {
      const std::size_t at = 12 + 16 * i;
      if (at + 16 <= font.size() && std::string_view(reinterpret_cast<const char*>(&font[at]), 4) == tag)
        return Record{*fontstore::ReadU32(font, at + 8), *fontstore::ReadU32(font, at + 12)};
    }
    return Record{};
  };
  const Record head = find("head"), loca = find("loca"), glyf = find("glyf");
  const bool shortLoca = fontstore::ReadS16(font, head.offset + 50).value_or(0) == 0;
  const std::uint32_t past = glyf.length + 64;
  if (shortLoca) {
    fontstore::WriteU16(font, loca.offset + loca.length - 2, static_cast<std::uint16_t>(past / 2));
  } else {
    fontstore::WriteU32(font, loca.offset + loca.length - 4, past);
  }
}

}  // namespace fixture
