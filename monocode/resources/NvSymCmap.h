// The cmap of every generated symbol font, resource "NVSYMCMAP" number 100:
// bytes 0x20-0xFF (Macintosh Roman) and U+F020-U+F0FF (Windows symbol) to
// glyphs 1-224, everything below 0x20 to glyph 0.
// The format 4 subtable's length field holds 0, as it always has; FreeType
// and fontconfig read the subtable all the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace monocode {

inline constexpr int kNvSymCmapResource = 100;
inline constexpr std::size_t kNvSymCmapSize = 316;

std::span<const std::uint8_t, kNvSymCmapSize> NvSymCmap();

}  // namespace monocode
