// Glyphs drawn for the shape index: reference glyphs and drawn outlines go
// through the same placement and the same rasteriser (platform/core's), so
// both sides of a comparison are drawn alike.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/OutlineRaster.h"
#include "shapematch/ShapeFeatures.h"

namespace shapematch::detail {

// Draws the outline (moved in place into 26.6 pixels) into a size x size
// grey picture, its ink box scaled to fill the square less a margin,
// proportions kept and centred; empty when it has no ink.
GreyPicture DrawOutline(core::RasterOutline& outline, int size);

// The same outline placed by its ink's moments instead of its ink box: the
// centre of the ink in the middle, and each axis scaled so that four
// standard deviations of the ink span the square less the margin. Steadier
// than the box across styles, where one long stroke moves the box. The
// outline's points are left as they were.
GreyPicture DrawOutlineByMoments(core::RasterOutline& outline, int size);

// A reference font file, opened for drawing its glyphs.
class ReferenceFace {
 public:
  // nullptr when it cannot be opened as a scalable font with a Unicode cmap.
  static std::unique_ptr<ReferenceFace> Open(const std::string& path, int faceIndex);

  std::string Family() const { return font_->Family(); }
  // The standard ideographs its Unicode cmap maps, ascending.
  std::vector<char32_t> Ideographs() const;
  // The glyph of the code point drawn normalised; empty when the font has no
  // glyph for it or the glyph has no ink.
  GreyPicture Draw(char32_t codePoint, int size) const;
  GreyPicture DrawByMoments(char32_t codePoint, int size) const;

 private:
  explicit ReferenceFace(std::unique_ptr<core::ScalableFont> font) : font_(std::move(font)) {}
  std::unique_ptr<core::ScalableFont> font_;
  mutable core::RasterOutline outline_;  // reused from glyph to glyph
};

}  // namespace shapematch::detail
