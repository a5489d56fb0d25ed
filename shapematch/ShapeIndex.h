// The shapes of the standard ideographs of the reference fonts, and the
// ideographs nearest a drawing.
//
// The index holds one coarse feature vector per glyph of each font. It is
// built once and kept in a cache file, one section per font keyed by the
// font file's path, size and modification time: a later build reuses every
// section whose font is unchanged, indexes a changed or new font again and
// drops the sections of fonts no longer given. A query scans every coarse
// vector, draws the best few hundred candidates again for their fine
// features and gives one result per code point, the best over the fonts.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shapematch/ReferenceFonts.h"
#include "shapematch/ShapeFeatures.h"

namespace shapematch {

struct Candidate {
  char32_t codePoint = 0;
  double similarity = 0;  // 0-1
  std::string family;     // of the font it was compared in
  ReferenceFont font;
};

struct BuildOptions {
  std::vector<ReferenceFont> fonts;
  // The code points to index; nullopt means every standard ideograph each
  // font has.
  std::optional<std::vector<char32_t>> codePoints;
  // Where the index is kept; empty keeps it in memory only.
  std::string cachePath;
  // Called on the building thread while fonts are indexed, with the share
  // done (0-1); returning false cancels the build.
  std::function<bool(double share)> progress;
  // Worker threads; 0 uses every processor.
  int threads = 0;
};

struct BuildReport {
  int fontsIndexed = 0;
  int fontsReused = 0;
  std::size_t glyphsIndexed = 0;
  bool cacheDiscarded = false;  // a cache file was there but damaged or of another version
  bool cacheWritten = false;
  std::string cacheError;                    // why the cache could not be written
  std::vector<std::string> unreadableFonts;  // given but not readable as a font
};

enum class BuildStatus {
  Ok,
  NoFonts,    // no font given could be read
  Cancelled,  // progress said stop; no cache was written
};

class ShapeIndex {
 public:
  static BuildStatus Build(const BuildOptions& options, ShapeIndex& index, BuildReport& report);

  ShapeIndex();
  ~ShapeIndex();
  ShapeIndex(ShapeIndex&&) noexcept;
  ShapeIndex& operator=(ShapeIndex&&) noexcept;

  // Glyphs held, over all fonts, and the distinct code points among them.
  std::size_t GlyphCount() const;
  std::size_t CodePointCount() const;
  // The distinct code points held, ascending.
  std::vector<char32_t> CodePoints() const;
  // The fonts indexed and their family names.
  std::vector<std::pair<ReferenceFont, std::string>> Fonts() const;

  // The top nearest code points, best first. Not for use from two threads
  // at once.
  std::vector<Candidate> Query(const ShapeFeatures& drawing, int top) const;

  // The glyph of a code point in one of the indexed fonts, drawn normalised
  // in a size x size picture; empty when that font lacks it.
  GreyPicture DrawCandidate(const ReferenceFont& font, char32_t codePoint, int size) const;

  struct Section;
  struct Faces;

 private:
  std::vector<Section> sections_;
  std::unique_ptr<Faces> faces_;
};

}  // namespace shapematch
