// The index's cache file: a versioned binary file of its own, read with
// every length checked against the bytes there and a checksum over the
// whole, so a damaged or foreign file is refused rather than trusted.
//
// Layout (little-endian): "EUDCSHPX", u32 version, u32 feature signature,
// u32 section count; per section: u32 path length, path, u32 face index,
// u64 size, i64 mtime seconds, i64 mtime nanoseconds, u64 selection key,
// u32 family length, family, u32 glyph count, the code points (u32 each,
// strictly ascending standard ideographs), the coarse vectors; then the
// 64-bit FNV-1a of everything before it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shapematch/ShapeIndex.h"

namespace shapematch {

struct ShapeIndex::Section {
  ReferenceFont font;
  std::uint64_t size = 0;
  std::int64_t mtimeSeconds = 0;
  std::int64_t mtimeNanoseconds = 0;
  std::uint64_t selectionKey = 0;
  std::string family;
  std::vector<char32_t> codePoints;
  std::vector<CoarseVector> coarse;
};

namespace detail {

std::string SerialiseIndex(const std::vector<ShapeIndex::Section>& sections);

// nullopt for anything but a whole, intact index file of this version.
std::optional<std::vector<ShapeIndex::Section>> ParseIndex(std::string_view bytes);

std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t hash = 0xcbf29ce484222325ULL);

}  // namespace detail
}  // namespace shapematch
