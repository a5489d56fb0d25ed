/*
 * Finds the glyph id that a font gives a Big5 code. The font's own lookup is tried first. For a
 * font whose cmap in use is a (3,1) format 4 subtable, the code is then converted through code
 * page 950 and that subtable is walked. The whole cmap table is read into memory, and
 * LookupFormat4 reads each field through bounds-checked readers, so a short or damaged table
 * yields glyph 0 instead of a read past its end.
 */
#include "fontroll/FullSetProbe.h"

#include <span>
#include <vector>

#include "fontstore/BigEndian.h"
#include "fontstore/EudcCodeSpace.h"
#include "fontstore/Sfnt.h"
#include "platform/core/CodePage950.h"

namespace fontroll {
namespace {

// A format 4 subtable's glyph for a BMP code point; every field is checked
// against the table, anything outside means no glyph.
std::uint16_t LookupFormat4(std::span<const std::uint8_t> table, std::size_t subtable, std::uint16_t codePoint) {
  using fontstore::ReadS16;
  using fontstore::ReadU16;
  // An unreadable segCountX2 becomes 0, so the loop does not run and 0 is returned. The endCode
  // array starts at byte 14 and is followed by a 2-byte pad, then the startCode, idDelta and
  // idRangeOffset arrays, each segCountX2 bytes long.
  const std::size_t segCountX2 = ReadU16(table, subtable + 6).value_or(0);
  const std::size_t endCodes = subtable + 14;
  const std::size_t startCodes = endCodes + segCountX2 + 2;
  const std::size_t idDeltas = startCodes + segCountX2;
  const std::size_t idRangeOffsets = idDeltas + segCountX2;
  for (std::size_t i = 0; i < segCountX2 / 2; ++i) {
    const auto endCode = ReadU16(table, endCodes + 2 * i);
    if (!endCode) return 0;
    // Segments are ordered by end code, so the first one ending at or past the code point is the
    // only one that can hold it.
    if (*endCode < codePoint) continue;
    const auto startCode = ReadU16(table, startCodes + 2 * i);
    const auto idDelta = ReadS16(table, idDeltas + 2 * i);
    const auto idRangeOffset = ReadU16(table, idRangeOffsets + 2 * i);
    if (!startCode || !idDelta || !idRangeOffset || codePoint < *startCode) return 0;
    // This is direct mapping, modulo 65536 through the cast: code point 0x4E00 with idDelta
    // -0x4000 gives glyph 0x0E00.
    if (*idRangeOffset == 0) return static_cast<std::uint16_t>(codePoint + *idDelta);
    // idRangeOffset counts bytes from its own array slot. The glyph entry lies at that slot, plus
    // the offset, plus two bytes for each code past startCode.
    const std::size_t at = idRangeOffsets + 2 * i + *idRangeOffset + 2 * std::size_t(codePoint - *startCode);
    const std::uint16_t glyph = ReadU16(table, at).value_or(0);
    // A zero entry means no glyph and stays 0; any other entry has idDelta added.
    return glyph == 0 ? 0 : static_cast<std::uint16_t>(glyph + *idDelta);
  }
  return 0;
}

}  // namespace

std::uint16_t ProbeGlyphId(fontstore::FontFile& font, std::uint16_t code) {
  if (const std::uint16_t glyph = font.CodeToGlyphId(code)) return glyph;
  const fontstore::CmapSubtableChoice cmap = font.CmapInUse();
  // The fallback is used only for a (3,1) format 4 subtable and only for codes that Big5ToPua maps
  // to 0.
  if (cmap.encodingId != 1 || cmap.format != 4 || fontstore::Big5ToPua(code) != 0) return 0;
  const char32_t codePoint = core::Big5CodeToUnicode(code);
  // An unmapped code, or one above the BMP, cannot be looked up in a format 4 subtable.
  if (codePoint == 0 || codePoint > 0xFFFF) return 0;

  // Open checked that the table lies inside the file.
  const fontstore::TableRecord& record = font.Records().cmap;
  // The buffer is the cmap table alone, so cmap.offset is used as an offset inside it.
  std::vector<std::uint8_t> table(record.length);
  if (!fontstore::ReadBlock(font.File(), record.offset, table)) return 0;
  return LookupFormat4(table, cmap.offset, static_cast<std::uint16_t>(codePoint));
}

}  // namespace fontroll
