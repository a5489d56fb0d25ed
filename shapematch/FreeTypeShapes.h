// FreeType, for the shape index only: reference glyphs and drawn outlines
// go through the same rasteriser, so both sides of a comparison are drawn
// alike.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BBOX_H
#include FT_BITMAP_H

#include <memory>
#include <string>
#include <vector>

#include "shapematch/ShapeFeatures.h"

namespace shapematch::detail {

// One FreeType library handle; not shared between threads.
class FreeTypeLibrary {
 public:
  FreeTypeLibrary();
  ~FreeTypeLibrary();
  FreeTypeLibrary(const FreeTypeLibrary&) = delete;
  FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;
  FT_Library get() const { return library_; }

 private:
  FT_Library library_ = nullptr;
};

// Draws the outline (transformed in place) into a size x size grey picture,
// its ink box scaled to fill the square less a margin, proportions kept and
// centred; empty when it has no ink.
GreyPicture DrawOutline(FT_Library library, FT_Outline& outline, int size);

// The same outline placed by its ink's moments instead of its ink box: the
// centre of the ink in the middle, and each axis scaled so that four
// standard deviations of the ink span the square less the margin. Steadier
// than the box across styles, where one long stroke moves the box.
GreyPicture DrawOutlineByMoments(FT_Library library, FT_Outline& outline, int size);

// A reference font file, opened for drawing its glyphs.
class ReferenceFace {
 public:
  // nullptr when FreeType cannot open it as a scalable font.
  static std::unique_ptr<ReferenceFace> Open(const std::string& path, int faceIndex);
  ~ReferenceFace();

  std::string Family() const;
  // The standard ideographs its Unicode cmap maps, ascending.
  std::vector<char32_t> Ideographs() const;
  // The glyph of the code point drawn normalised; empty when the font has no
  // glyph for it or the glyph has no ink.
  GreyPicture Draw(char32_t codePoint, int size) const;
  GreyPicture DrawByMoments(char32_t codePoint, int size) const;

 private:
  ReferenceFace() = default;
  // Loads the glyph's outline, in font units, into the glyph slot.
  bool LoadOutline(char32_t codePoint) const;
  FreeTypeLibrary library_;
  FT_Face face_ = nullptr;
};

}  // namespace shapematch::detail
