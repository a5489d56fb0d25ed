// An EUDC file built from a library font: the layout of a created EUDC file
// (15 tables, 6219 glyphs, glyph 2 + PUA index for every EUDC code, glyf
// last) whose global tables come from the library font and whose glyphs are
// the library font's glyph data, copied byte for byte (odd lengths padded
// with one zero byte).
//
// BuildEudcFromLibrary takes the whole list of copies and lays the glyphs
// out in target-id order at once; WriteEudcFromLibrary writes the file beside
// its target and renames it into place. Decisions it takes:
//  - the new file always has long loca offsets, so its head.indexToLocFormat
//    is 1 even when the library font's loca is short;
//  - a composite glyph (numberOfContours < 0) does not count into maxPoints
//    and maxContours (its contour count is not a count, and its points
//    belong to its components);
//  - a glyph whose loca range is damaged (reversed, or past glyf's end)
//    gives an empty glyph;
//  - a target id outside the new file's 6219 glyphs is refused.
//
// What users get (WriteEudcFromLibrary with GlyphScreening::SkipUnfit, the
// default) is screened as well: a glyph the editor could not read back
// exactly, a composite (whose component ids would name other glyphs of the
// new file) and a glyph whose loca range is damaged are left out and named
// in the result; and the finished file must open in the editor before it
// takes the target's place, so a library font the editor would refuse (a
// head.unitsPerEm of 0, say) changes nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fontstore/FontFile.h"

namespace fontstore {

// The new file's glyph count and its loca entry count.
inline constexpr std::uint16_t kDerivedGlyphCount = 6219;
inline constexpr std::size_t kDerivedLocaEntries = kDerivedGlyphCount + 1;

// The new file with no glyph data yet, for this library font (opened with
// FontFileScope::Full); nullopt when one of its tables cannot be read.
std::optional<std::vector<std::uint8_t>> EudcSkeletonImage(FontFile& library);

// ---- in one pass ------------------------------------------------------------

// One glyph to copy: the library font's glyph sourceId becomes the new
// file's glyph targetId. A target that appears more than once keeps the data
// of its last copy; every copy counts into maxPoints and maxContours, as
// copying them one after another does.
struct GlyphCopy {
  std::uint16_t sourceId = 0;
  std::uint16_t targetId = 0;
  bool operator==(const GlyphCopy&) const = default;
};

// Called now and then while glyphs are read: how many of the copies are done.
using CopyProgress = std::function<void(std::size_t done, std::size_t total)>;

enum class EudcBuildError {
  None,
  LibraryUnreadable,  // a table or a glyph of the library font cannot be read
  LibraryRefused,     // the EUDC file made from it would not open in the editor (detail says why)
  BadTarget,          // a target id outside the new file's glyphs
  OutOfMemory,
  WriteFailed,  // the new file cannot be written (detail has the reason)
};

// Whether glyphs are judged before they are copied.
enum class GlyphScreening {
  CopyRaw,   // every glyph byte for byte
  SkipUnfit, // glyphs that cannot be copied as they are are left out and named
};

// A copy that was left out, and why.
struct SkippedGlyph {
  std::uint16_t sourceId = 0;
  std::uint16_t targetId = 0;
  std::string reason;
};

struct EudcBuildResult {
  EudcBuildError error = EudcBuildError::None;
  std::string detail;
  std::vector<SkippedGlyph> skipped;  // in the order of the copies
  bool Ok() const { return error == EudcBuildError::None; }
};

// The new file's bytes for these copies (library opened with
// FontFileScope::Full). copies usually begins with {0, 0}, the missing-glyph
// box.
std::optional<std::vector<std::uint8_t>> BuildEudcFromLibrary(FontFile& library,
                                                              std::span<const GlyphCopy> copies,
                                                              EudcBuildResult* result = nullptr,
                                                              const CopyProgress& progress = {},
                                                              GlyphScreening screening = GlyphScreening::CopyRaw);

// BuildEudcFromLibrary written to newPath: into a temporary file beside it,
// flushed to the disk and renamed over newPath, so a crash or a full disk
// leaves either what was at newPath before (or nothing) or the complete new
// file. A failure says why and leaves no temporary file behind. With
// SkipUnfit the complete file is opened as the editor opens it before it
// takes newPath's place (LibraryRefused when it would not open).
EudcBuildResult WriteEudcFromLibrary(FontFile& library, std::span<const GlyphCopy> copies,
                                     const std::string& newPath, const CopyProgress& progress = {},
                                     GlyphScreening screening = GlyphScreening::SkipUnfit);

}  // namespace fontstore
