#include "fontstore/CmapLookup.h"

#include <utility>

#include "fontstore/BigEndian.h"
#include "fontstore/EudcCodeSpace.h"
#include "fontstore/TableLayouts.h"

namespace fontstore {
void CmapLookup::Clear() {
  table_.clear();
  format2Encoding_ = format4Encoding_ = 0;
  format2Offset_ = format4Offset_ = 0;
  format4Ascending_ = false;
}

FontError CmapLookup::Load(std::vector<std::uint8_t> table) {
  Clear();
  table_ = std::move(table);
  const std::span<const std::uint8_t> bytes(table_);
  const std::uint16_t numTables = Read(bytes, cmap::numTables).value_or(0);
  for (std::uint32_t i = 0; i < numTables; ++i) {
    BigEndianReader record(bytes, cmap::kSize + 8 * i);
    const std::uint16_t platformId = record.U16();
    const std::uint16_t encodingId = record.U16();
    const std::uint32_t offset = record.U32();
    if (!record.Ok())
      return FontError{StoreError::DamagedFile, "the cmap encoding records run past the table"};
    if (platformId != 3 || (encodingId != 4 && encodingId != 1)) continue;
    const auto format = ReadU16(bytes, offset);
    if (!format || offset == 0) {
      return FontError{StoreError::DamagedFile,
                       "the cmap subtable (3," + std::to_string(encodingId) + ") lies outside the table"};
    }
    if (*format == 2) {
      // Format, length, language, then 256 subHeaderKeys.
      if (!detail::FieldFits(bytes.size(), offset, 6 + 512)) {
        return FontError{StoreError::DamagedFile, "the format 2 cmap subtable runs past the table"};
      }
      format2Encoding_ = encodingId;
      format2Offset_ = offset;
    } else if (*format == 4) {
      const auto segCountX2 = ReadU16(bytes, offset + 6);
      if (!segCountX2 || *segCountX2 == 0 || *segCountX2 % 2 != 0 ||
          !detail::FieldFits(bytes.size(), offset, 16 + 4 * std::size_t{*segCountX2})) {
        return FontError{StoreError::DamagedFile, "the format 4 cmap subtable runs past the table"};
      }
      format4Encoding_ = encodingId;
      format4Offset_ = offset;
      format4Ascending_ = true;
      for (std::size_t k = 1; k < *segCountX2 / 2; ++k) {
        if (*ReadU16(bytes, offset + 14 + 2 * k) < *ReadU16(bytes, offset + 14 + 2 * (k - 1))) {
          format4Ascending_ = false;
          break;
        }
      }
      break;
    }
  }
  if (format2Offset_ == 0 && format4Offset_ == 0) {
    return FontError{StoreError::NoUsableCmap, "the cmap has no (3,4) or (3,1) subtable of format 2 or 4"};
  }
  return {};
}

CmapSubtableChoice CmapLookup::InUse() const {
  if (format2Offset_ != 0) return {3, format2Encoding_, 2, format2Offset_};
  if (format4Offset_ != 0) return {3, format4Encoding_, 4, format4Offset_};
  return {3, 0, 0, 0};
}

std::uint16_t CmapLookup::CodeToGlyphId(std::uint16_t code) const {
  const CmapSubtableChoice choice = InUse();
  if (choice.format == 0) return 0;
  if (choice.encodingId == 1) {
    code = Big5ToPua(code);
    if (code == 0) return 0;
  }
  return choice.format == 2 ? LookupFormat2(choice.offset, code) : LookupFormat4(choice.offset, code);
}

std::uint16_t CmapLookup::LookupInSubtable(std::uint16_t key) const {
  const CmapSubtableChoice choice = InUse();
  if (choice.format == 0) return 0;
  return choice.format == 2 ? LookupFormat2(choice.offset, key) : LookupFormat4(choice.offset, key);
}

std::uint16_t CmapLookup::LookupFormat2(std::uint32_t subtable, std::uint16_t code) const {
  const std::span<const std::uint8_t> table(table_);
  const std::size_t lead = code >> 8;
  const std::size_t trail = code & 0xFF;
  const std::uint16_t key = ReadU16(table, subtable + 6 + 2 * lead).value_or(0);
  if (key == 0) return 0;
  const std::size_t subHeader = std::size_t{subtable} + 6 + 512 + key;
  BigEndianReader reader(table, subHeader);
  const std::uint16_t firstCode = reader.U16();
  const std::uint16_t entryCount = reader.U16();
  const std::int16_t idDelta = reader.S16();
  const std::uint16_t idRangeOffset = reader.U16();
  if (!reader.Ok()) return 0;
  if (trail < firstCode || trail >= std::size_t{firstCode} + entryCount) return 0;
  const std::size_t at = subHeader + 6 + idRangeOffset + 2 * (trail - firstCode);
  const std::uint16_t g = ReadU16(table, at).value_or(0);
  if (g == 0) return 0;
  return static_cast<std::uint16_t>(g + idDelta);
}

std::uint16_t CmapLookup::LookupFormat4(std::uint32_t subtable, std::uint16_t code) const {
  const std::span<const std::uint8_t> table(table_);
  const std::size_t segCountX2 = ReadU16(table, subtable + 6).value_or(0);
  const std::size_t endCodes = std::size_t{subtable} + 14;
  const std::size_t startCodes = endCodes + segCountX2 + 2;
  const std::size_t idDeltas = startCodes + segCountX2;
  const std::size_t idRangeOffsets = idDeltas + segCountX2;
  const std::size_t segments = segCountX2 / 2;
  auto endCodeOf = [&](std::size_t i) { return ReadU16(table, endCodes + 2 * i); };
  // The segment a code falls in is the first whose endCode is not below it.
  // A font of every EUDC code has thousands of segments, so a well-formed
  // (ascending) table is searched by halves; any other is walked in order.
  std::size_t i = 0;
  if (format4Ascending_) {
    std::size_t count = segments;
    while (count > 0) {
      const std::size_t half = count / 2;
      if (endCodeOf(i + half).value_or(0xFFFF) < code) {
        i += half + 1;
        count -= half + 1;
      } else {
        count = half;
      }
    }
  } else {
    while (i < segments) {
      const auto endCode = endCodeOf(i);
      if (!endCode) return 0;
      if (*endCode >= code) break;
      ++i;
    }
  }
  if (i >= segments) return 0;
  const auto startCode = ReadU16(table, startCodes + 2 * i);
  const auto idDelta = ReadS16(table, idDeltas + 2 * i);
  const auto idRangeOffset = ReadU16(table, idRangeOffsets + 2 * i);
  if (!startCode || !idDelta || !idRangeOffset || code < *startCode) return 0;
  if (*idRangeOffset == 0) return static_cast<std::uint16_t>(code + *idDelta);
  const std::size_t at = idRangeOffsets + 2 * i + *idRangeOffset + 2 * std::size_t(code - *startCode);
  const std::uint16_t g = ReadU16(table, at).value_or(0);
  if (g == 0) return 0;
  return static_cast<std::uint16_t>(g + *idDelta);
}

}  // namespace fontstore
