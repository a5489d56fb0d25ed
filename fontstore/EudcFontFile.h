// A new, empty EUDC font file: 6219 glyphs (the missing-glyph box, an empty
// glyph, and one empty glyph per EUDC code in PUA order), glyf last.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fontstore/SfntAssembly.h"

namespace fontstore {

inline constexpr std::uint16_t kEudcFileGlyphCount = 6219;

// Creates (or replaces) the file at path and writes the complete font. The
// file is written beside and renamed into place, so a failure (reported as
// false) leaves whatever was at path before.
bool CreateEudcFontFile(const std::string& path);

// The bytes CreateEudcFontFile writes.
std::vector<std::uint8_t> EudcFontFileImage();

// The same file with glyph data already in place: glyphData[i] (even
// length, at most 0xFFFE bytes) becomes glyph 2 + i, with the metrics, loca,
// maxp and directory that writing the glyphs one by one into a created file
// gives. Empty when there are more than 6217 glyphs or one is too long.
std::vector<std::uint8_t> EudcFontFileImage(std::span<const std::vector<std::uint8_t>> glyphData);

// The tables of that file in file order, each as it is written, before
// AssembleSfnt with kEudcFileLayout lays them out; empty when the glyphs do
// not fit.
std::vector<SfntTable> EudcFontFileTables(std::span<const std::vector<std::uint8_t>> glyphData = {});

}  // namespace fontstore
