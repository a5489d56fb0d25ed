// The cmap of every EUDC file the suite creates, kept in the form of the
// editor's "ENCODETABLE" resource number 100: the table's length as a
// little-endian 32-bit value, then the table. It maps U+E000-U+F848 to
// glyphs 2-6218 and U+FFFF to glyph 0 through one (3,1) format 4 subtable.
#pragma once

#include <cstdint>
#include <span>

namespace fontstore {

std::span<const std::uint8_t> EncodeTableResource();

// The cmap table inside the resource.
std::span<const std::uint8_t> EncodeTable();

}  // namespace fontstore
