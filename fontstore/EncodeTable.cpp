#include "fontstore/EncodeTable.h"

#include <array>

namespace fontstore {
namespace {

constexpr std::array<std::uint8_t, 48> kEncodeTableResource{
    44,   0,    0,    0,                             // length of the table, little-endian
    0x00, 0x00, 0x00, 0x01,                          // version 0, numTables 1
    0x00, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x0C,  // (3,1) at offset 12
    0x00, 0x04, 0x00, 0x20, 0x00, 0x00,              // format 4, length 32, language 0
    0x00, 0x04, 0x00, 0x04, 0x00, 0x01, 0x00, 0x00,  // segCountX2, searchRange, entrySelector, rangeShift
    0xF8, 0x48, 0xFF, 0xFF,                          // endCode
    0x00, 0x00,                                      // reservedPad
    0xE0, 0x00, 0xFF, 0xFF,                          // startCode
    0x20, 0x02, 0x00, 0x01,                          // idDelta
    0x00, 0x00, 0x00, 0x00,                          // idRangeOffset
};

}  // namespace

std::span<const std::uint8_t> EncodeTableResource() { return kEncodeTableResource; }

std::span<const std::uint8_t> EncodeTable() {
  const std::uint32_t length = kEncodeTableResource[0] | (kEncodeTableResource[1] << 8) |
                               (kEncodeTableResource[2] << 16) |
                               (std::uint32_t{kEncodeTableResource[3]} << 24);
  return std::span<const std::uint8_t>(kEncodeTableResource).subspan(4, length);
}

}  // namespace fontstore
