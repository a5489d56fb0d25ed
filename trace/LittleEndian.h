// Bounds-checked little-endian reads from a byte span, for the image readers.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace trace {

struct LittleEndianBytes {
  std::span<const std::uint8_t> bytes;

  // True when count bytes starting at pos lie inside the data.
  bool Has(std::uint64_t pos, std::uint64_t count) const {
    return pos <= bytes.size() && count <= bytes.size() - pos;
  }
  std::optional<std::uint8_t> U8(std::uint64_t pos) const {
    if (!Has(pos, 1)) return std::nullopt;
    return bytes[pos];
  }
  std::optional<std::uint16_t> U16(std::uint64_t pos) const {
    if (!Has(pos, 2)) return std::nullopt;
    return static_cast<std::uint16_t>(bytes[pos] | (bytes[pos + 1] << 8));
  }
  std::optional<std::uint32_t> U32(std::uint64_t pos) const {
    if (!Has(pos, 4)) return std::nullopt;
    return static_cast<std::uint32_t>(bytes[pos]) | (static_cast<std::uint32_t>(bytes[pos + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes[pos + 2]) << 16) |
           (static_cast<std::uint32_t>(bytes[pos + 3]) << 24);
  }
};

}  // namespace trace
