/*
 * Judges one glyph of a TrueType font file from its raw glyf bytes. Open reads the file table by
 * table and needs a glyf table and an OS/2 table at least as long as its version-0 fields; it
 * takes the em values from unitsPerEm and the OS/2 usWinAscent and usWinDescent. Problem reads a
 * glyph's data and hands a simple glyph to the library rule with those em values. A composite
 * glyph is instead walked through its component ids, recursively and to a limited depth. Reads go
 * through the one mutable file_, so each call moves its position.
 */
#include "shapeout/GlyphCheck.h"

#include <array>
#include <cstdint>
#include <vector>

#include "fontstore/BigEndian.h"
#include "fontstore/LibraryGlyphCheck.h"
#include "fontstore/Sfnt.h"
#include "fontstore/TableLayouts.h"

namespace shapeout {
namespace {

// Composite glyph component flags.
constexpr std::uint16_t kArgsAreWords = 0x0001;
constexpr std::uint16_t kHaveScale = 0x0008;
constexpr std::uint16_t kMoreComponents = 0x0020;
constexpr std::uint16_t kHaveXYScale = 0x0040;
constexpr std::uint16_t kHaveTwoByTwo = 0x0080;

// Components of components: deeper than this is a loop or worse.
constexpr int kMostComponentDepth = 8;

// The glyph ids a composite glyph draws; nullopt when its records run past
// its data.
std::optional<std::vector<std::uint16_t>> ComponentIds(const std::vector<std::uint8_t>& data) {
  std::vector<std::uint16_t> ids;
  // Records start right after the glyph header: flags and glyph id (4 bytes), two arguments as
  // bytes (2) or words (4), then an optional scale of 2, 4 or 8 bytes.
  std::size_t at = fontstore::glyph_header::kSize;
  for (;;) {
    const auto flags = fontstore::ReadU16(data, at);
    const auto id = fontstore::ReadU16(data, at + 2);
    // Either read failing means the record's first four bytes lie past the data.
    if (!flags || !id) return std::nullopt;
    ids.push_back(*id);
    // For example, flags 0x0001 | 0x0008 make a record of 4 + 4 + 2 = 10 bytes.
    at += 4 + ((*flags & kArgsAreWords) ? 4 : 2);
    if (*flags & kHaveTwoByTwo)
      at += 8;
    else if (*flags & kHaveXYScale)
      at += 4;
    else if (*flags & kHaveScale)
      at += 2;
    // The size is checked after the whole record, so arguments or a scale running past the data
    // are refused even when flags and id were readable.
    if (at > data.size()) return std::nullopt;
    // Without the more-components flag this record is the last; any instruction bytes after it are
    // not read.
    if (!(*flags & kMoreComponents)) return ids;
  }
}

}  // namespace

std::optional<GlyphCheck> GlyphCheck::Open(const core::FontFileLocation& location) {
  // A negative face index is refused before it is cast to unsigned for the open.
  if (location.faceIndex < 0) return std::nullopt;
  GlyphCheck check;
  if (!check.file_.Open(location.path, core::FileAccess::Read, false, fontstore::FontFileScope::Reduced,
                        static_cast<std::uint32_t>(location.faceIndex)))
    return std::nullopt;
  const fontstore::TableRecord& os2 = check.file_.Records().os2;
  // A file without glyf has nothing to judge. The OS/2 table must hold the version-0 fields so
  // that the fixed-size block read below contains both Windows metrics.
  if (check.file_.Records().glyf.length == 0 || os2.length < fontstore::os2::kVersion0Size) return std::nullopt;
  std::array<std::uint8_t, fontstore::os2::kVersion0Size> os2Bytes{};
  if (!fontstore::ReadBlock(check.file_.File(), os2.offset, os2Bytes)) return std::nullopt;
  check.em_ = fontstore::EudcEmValues(check.file_.UnitsPerEm(), *fontstore::Read(os2Bytes, fontstore::os2::usWinAscent),
                                      *fontstore::Read(os2Bytes, fontstore::os2::usWinDescent));
  return check;
}

std::optional<std::string> GlyphCheck::Problem(unsigned glyphId) const { return ProblemAt(glyphId, 0); }

std::optional<std::string> GlyphCheck::ProblemAt(unsigned glyphId, int depth) const {
  // Glyph ids are 16-bit, so a larger id cannot name a glyph of the font.
  if (glyphId > 0xFFFF) return "glyph " + std::to_string(glyphId) + " lies beyond the font's glyph ids";
  const auto data = file_.ReadGlyphData(static_cast<std::uint16_t>(glyphId));
  if (!data) {
    const std::string detail = file_.LastError().detail;
    return "its data cannot be read" + (detail.empty() ? std::string() : " (" + detail + ")");
  }
  const auto contours = fontstore::Read(*data, fontstore::glyph_header::numberOfContours);
  // A negative contour count marks a composite. Zero or more contours, or a header too short to
  // read, goes to the library rule.
  if (!contours || *contours >= 0) return fontstore::LibraryGlyphProblem(*data, em_);

  // Depth is 0 at Problem and grows by one per level of components, so a component that refers
  // back to an ancestor stops here instead of recursing without end.
  if (depth >= kMostComponentDepth) return "its components nest too deep (a loop of components)";
  const auto components = ComponentIds(*data);
  if (!components) return "its component records run past the end of its data";
  for (const std::uint16_t component : *components) {
    // The first damaged component decides, and each level prefixes its id, e.g. "its component
    // glyph 12: its component glyph 40: ...".
    if (auto problem = ProblemAt(component, depth + 1))
      return "its component glyph " + std::to_string(component) + ": " + *problem;
  }
  return std::nullopt;
}

}  // namespace shapeout
