// Finding the glyph a library font draws one Big5 code with, also in fonts
// that map only Unicode: the Debian AR PL fonts carry a (3,1) cmap and no
// (3,4) one, and their store lookup addresses a (3,1) subtable with the
// user-defined area's code points only. For an ordinary character such a
// font is asked for the code point code page 950 gives it.
#pragma once

#include <cstdint>

#include "fontstore/FontFile.h"

namespace fontroll {

// The glyph id of the Big5 code in the open font; 0 when it has none.
std::uint16_t ProbeGlyphId(fontstore::FontFile& font, std::uint16_t code);

}  // namespace fontroll
