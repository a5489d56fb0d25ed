// Whether a library font's glyph can go into an EUDC file as it is: the
// editor must read it back exactly, and nothing in it may depend on the
// library font's other glyphs. A glyph that fails is left out of the new
// file and named, never copied as it is.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "fontstore/GlyphCodec.h"

namespace fontstore {

// Why the glyph data cannot be copied into an EUDC file with these em
// values; nullopt when it can. Empty data (an empty glyph) always can.
// Refused: composite glyphs (their component ids would name other glyphs
// of the new file), data cut short or running on past its points (wild
// flags, bad repeat counts), reserved flag bits, endPtsOfContours that
// decrease, instructions past the end, points that pull the outline out of
// the glyph's own box (control points may lie outside it: fonts give the box
// of the curves), and whatever the editor's decoder refuses.
std::optional<std::string> LibraryGlyphProblem(std::span<const std::uint8_t> data, const FontEmValues& em);

// The em values of a library font as its EUDC file will carry them:
// head.unitsPerEm and OS/2 usWinAscent / usWinDescent.
FontEmValues EudcEmValues(std::uint16_t unitsPerEm, std::uint16_t usWinAscent, std::uint16_t usWinDescent);

}  // namespace fontstore
