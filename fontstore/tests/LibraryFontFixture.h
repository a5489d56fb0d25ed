// Library fonts built in code for the tests and benchmarks of the font-library
// tools: TrueType fonts with a chosen vendor ID, family names, a Big5 (3,4)
// cmap over chosen codes, chosen glyph data (odd lengths, empty glyphs,
// composites), short or long loca and a chosen head.fontRevision; .FOT files
// pointing at a font; and the installed-fonts registry value of a face.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace fixture {

// One mapped code of a library font: the Big5 code and its glyph data
// (empty = an empty glyph; any bytes, e.g. SimpleGlyph or CompositeGlyph).
struct LibraryGlyph {
  std::uint16_t code = 0;
  std::vector<std::uint8_t> data;
};

enum class LibraryCmapFormat { Format4, Format2 };

struct LibraryFontSpec {
  std::string vendorId;  // four characters; empty = the build's library vendor
  // (Windows language ID, UTF-8 family name): 0x0409 English, 0x0404 Chinese (Taiwan).
  std::vector<std::pair<std::uint16_t, std::string>> families{{0x0409, "AR PL Test Big5"}};
  std::string style = "Regular";
  std::vector<LibraryGlyph> glyphs;        // glyph ids 1, 2, ... in this order (glyph 0 is missingGlyph)
  std::vector<std::uint8_t> missingGlyph;  // empty = a box
  // Non-zero: the glyphs get their ids in an order shuffled with this seed,
  // so glyph ids do not follow code order.
  unsigned glyphOrderSeed = 0;
  bool shortLoca = false;  // glyph data then padded to even lengths
  LibraryCmapFormat cmapFormat = LibraryCmapFormat::Format4;
  bool alsoUnicodeCmap = false;  // a (3,1) subtable mapping nothing but U+0020, after the (3,4)
  std::uint32_t fontRevision = 0x00010000;
  std::uint16_t unitsPerEm = 1024;
  std::int16_t ascender = 880;
  std::int16_t descender = -144;
  bool withVerticalMetrics = false;  // vhea and vmtx
  std::uint32_t postLength = 32;     // post version 3 header, zero-padded to this length (>= 32)
};

// The font's file bytes.
std::vector<std::uint8_t> BuildLibraryFont(const LibraryFontSpec& spec);

// Simple glyph data: one closed polygon of on-curve points per entry of
// pointsPerContour (each >= 3), shaped by variant, with instructionLength
// instruction bytes (an odd count makes the data odd in length when the
// points are even in number). Coordinates lie inside a 1024 em.
std::vector<std::uint8_t> SimpleGlyph(const std::vector<int>& pointsPerContour, int instructionLength = 0,
                                      int variant = 0);
// Composite glyph data with one component, glyph componentId, at offset (0, 0).
std::vector<std::uint8_t> CompositeGlyph(std::uint16_t componentId);

// Every EUDC code (6217) in code-space order (FA40..., 8E40..., 8140...,
// C6A1...).
std::vector<std::uint16_t> AllEudcCodes();
// The first count EUDC codes of that order.
std::vector<std::uint16_t> EudcCodes(std::size_t count);

// Frequently used character 一 (A440) and code C940, the first after them.
inline constexpr std::uint16_t kCommonCode = 0xA440;
inline constexpr std::uint16_t kFullSetCode = 0xC940;

// A library font with glyph data at kCommonCode and kFullSetCode ("full set").
LibraryFontSpec FullSetLibraryFont(const std::string& family);
// The same with an empty glyph at kFullSetCode ("common characters only").
LibraryFontSpec CommonOnlyLibraryFont(const std::string& family);
// Adds a glyph for each of codes, of varied shape and size (some odd in
// length, some with many points), deterministic from seed.
void AddEudcGlyphs(LibraryFontSpec& spec, const std::vector<std::uint16_t>& codes, unsigned seed = 1);

// A .FOT font resource file whose stored target is target (the bytes as
// given, zero-terminated at kFotTargetOffset 1024, 128 bytes reserved).
std::vector<std::uint8_t> FotFile(const std::string& target);

// Sets HKEY_LOCAL_MACHINE\...\Fonts "<face> (TrueType)" to text (REG_SZ) in
// the current suite prefix's registry.
bool RegisterInstalledFont(const std::string& faceName, const std::string& text);

}  // namespace fixture
