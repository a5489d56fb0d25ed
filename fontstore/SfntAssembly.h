// A whole TrueType file built in memory from its tables, as the files this
// suite creates are laid out: tables back to back in the order given, the
// directory sorted by tag, glyf last.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "fontstore/Sfnt.h"

namespace fontstore {

struct SfntTable {
  Tag tag{};
  std::vector<std::uint8_t> bytes;
};

// The file of these tables in the given order, each padded to 4 bytes except
// glyf, which ends the file; the directory in ascending tag order with the
// offset table's search parameters. glyf's checksum stays 0, as glyph
// writing never updates it.
std::vector<std::uint8_t> AssembleSfnt(std::span<const SfntTable> tables);

}  // namespace fontstore
