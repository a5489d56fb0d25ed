// Mapping Big5 codes to glyph ids through a font's cmap: the (3,4) Big5 or
// (3,1) Unicode subtable of format 2 or 4 that the store reads fonts with.
// Shared by the EUDC document and by library fonts, so both answer alike.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fontstore/StoreError.h"

namespace fontstore {

// The cmap subtable codes are mapped through.
struct CmapSubtableChoice {
  std::uint16_t platformId = 3;
  std::uint16_t encodingId = 0;  // 4 Big5, 1 Unicode (codes go through Big5ToPua)
  std::uint16_t format = 0;      // 2 or 4; 0 when none
  std::uint32_t offset = 0;      // within cmap
};

class CmapLookup {
 public:
  // Takes the whole cmap table and chooses its subtable: among the (3,4) and
  // (3,1) records, in order, a format 2 subtable is remembered and the search
  // goes on; the first format 4 subtable is remembered and ends it. Fails
  // with Damaged when an encoding record or a chosen subtable lies outside
  // the table, NoUsableCmap when there is no such subtable.
  FontError Load(std::vector<std::uint8_t> table);
  void Clear();

  // A format 2 subtable when one was found, else the format 4 one.
  CmapSubtableChoice InUse() const;

  // Glyph id of a Big5 code; 0 = none. Every address is checked against the
  // table: anything outside means no glyph.
  std::uint16_t CodeToGlyphId(std::uint16_t code) const;

  // Glyph id of a character code of the chosen subtable itself (a Unicode
  // code point for a (3,1) subtable, a Big5 code for (3,4)); 0 = none.
  std::uint16_t LookupInSubtable(std::uint16_t key) const;

  const std::vector<std::uint8_t>& Table() const { return table_; }

 private:
  std::uint16_t LookupFormat2(std::uint32_t subtable, std::uint16_t code) const;
  std::uint16_t LookupFormat4(std::uint32_t subtable, std::uint16_t code) const;

  std::vector<std::uint8_t> table_;
  std::uint16_t format2Encoding_ = 0;
  std::uint32_t format2Offset_ = 0;  // 0 = none
  std::uint16_t format4Encoding_ = 0;
  std::uint32_t format4Offset_ = 0;  // 0 = none
  bool format4Ascending_ = false;    // its endCodes never decrease
};

}  // namespace fontstore
