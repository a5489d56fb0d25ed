// Whether a glyph of a font file can be drawn as its font means it. A
// damaged glyph (wild flags, contours whose ends run backwards, instructions
// past the end, points far outside its box, a place in glyf that lies
// outside the table) is judged by the suite's one rule for library glyphs;
// FreeType would draw it wrongly or not at all, so the drawing leaves the
// character out and names it. Composite glyphs are drawn through their
// components, so each component is judged instead.
#pragma once

#include <optional>
#include <string>

#include "fontstore/FontFile.h"
#include "fontstore/GlyphCodec.h"
#include "platform/core/Fonts.h"

namespace shapeout {

class GlyphCheck {
 public:
  // nullopt when the file cannot be read table by table (a CFF font, or one
  // whose tables cannot be found): its glyphs are then not judged.
  static std::optional<GlyphCheck> Open(const core::FontFileLocation& file);

  // Why glyph glyphId cannot be drawn; nullopt when it can (an empty glyph
  // can: it draws nothing).
  std::optional<std::string> Problem(unsigned glyphId) const;

 private:
  GlyphCheck() = default;
  std::optional<std::string> ProblemAt(unsigned glyphId, int depth) const;

  mutable fontstore::FontFile file_;  // reads move its position
  fontstore::FontEmValues em_;
};

}  // namespace shapeout
