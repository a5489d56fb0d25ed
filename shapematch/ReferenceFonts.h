// Which fonts the shapes of standard ideographs are taken from, and where
// their index is kept.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace shapematch {

struct ReferenceFont {
  std::string path;
  int faceIndex = 0;
  bool operator==(const ReferenceFont&) const = default;
};

// A reference family and where its Debian package puts it.
struct ReferenceFamily {
  std::string_view family;
  std::string_view debianPath;
  std::string_view package;
};

// The Ming (Sung) and Kai faces of the CNS 11643 full set, BabelStone Han
// and Hanazono Mincho: together they draw every Unicode extension block.
std::span<const ReferenceFamily> ReferenceFamilies();

// Names the files to compare in instead of the installed reference fonts,
// separated by ':'; set and empty means none.
inline constexpr char kReferenceFontsVariable[] = "EUDC_SUITE_REFERENCE_FONTS";

// The reference fonts: those kReferenceFontsVariable names when it is set,
// else each reference family that fontconfig knows, else the file at its
// Debian path when there is one. No duplicates.
std::vector<ReferenceFont> FindReferenceFonts();

// The index file in the user's cache folder: $XDG_CACHE_HOME/eudc-suite
// (else ~/.cache/eudc-suite). A cache, so the suite prefix does not move it:
// whatever prefix a run uses, the fonts indexed are the same.
std::string DefaultIndexPath();

// "apt-get install fonts-cns11643-sung ...": what brings the reference fonts.
std::string ReferencePackagesText();

}  // namespace shapematch

#include "shapematch/ShapeFeatures.h"

namespace shapematch {

// The outline of a code point's glyph in a font, in font units (y up), with
// the font's units per em; empty when the font cannot be read or lacks it.
ShapeOutline GlyphOutlineOf(const ReferenceFont& font, char32_t codePoint, int* unitsPerEm = nullptr);

}  // namespace shapematch
