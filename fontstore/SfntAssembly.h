// The one writer of whole TrueType files: every font the suite creates (EUDC
// files, the EUDC file built from a library font, symbol fonts, the web
// font's sfnt) and the fonts the tests build are laid out here, so the offset
// table, the directory and the checksums follow one set of rules. Where the
// fonts differ, SfntLayout says so.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fontstore/Sfnt.h"

namespace fontstore {

struct SfntTable {
  Tag tag{};
  std::vector<std::uint8_t> bytes;
};

// The directory always lists the tables in ascending tag order, with the
// offset table's search parameters; these are the choices left.
struct SfntLayout {
  // The order of the tables' bytes in the file.
  enum class TableOrder {
    AsGiven,  // as the caller lists them
    ByTag,    // in the directory's (ascending tag) order
  };
  TableOrder tableOrder = TableOrder::AsGiven;
  // Every table starts on a multiple of 4 and its pad bytes are zero; with
  // false the last table ends the file unpadded.
  bool padLastTable = true;
  // glyf's directory checksum stays 0 instead of its sum.
  bool zeroGlyfChecksum = false;
  // head.checkSumAdjustment is set so the whole file sums to 0xB1B0AFBA
  // (head's own checksum is taken with it 0); with false head is written as
  // given.
  bool setCheckSumAdjustment = true;
};

// An EUDC file: glyf comes last and ends the file unpadded, its checksum
// stays 0 and head.checkSumAdjustment as given, since writing a glyph grows
// glyf in place and never updates either.
inline constexpr SfntLayout kEudcFileLayout{SfntLayout::TableOrder::AsGiven, false, true, false};
// Every other font the suite creates: everything padded and summed.
inline constexpr SfntLayout kCompleteLayout{};

// The file of these tables laid out as layout says. A missing head with
// setCheckSumAdjustment leaves the adjustment unset.
std::vector<std::uint8_t> AssembleSfnt(std::span<const SfntTable> tables, const SfntLayout& layout);

// One string of a name table, as UTF-16 code units.
struct NameString {
  std::uint16_t nameID = 0;
  std::u16string text;
};

// A name table (format 0) of these strings, all under one platform, encoding
// and language: the records in the order given, the strings back to back in
// the same order.
std::vector<std::uint8_t> BuildNameTable(std::uint16_t platformID, std::uint16_t encodingID,
                                         std::uint16_t languageID, std::span<const NameString> strings);

}  // namespace fontstore
