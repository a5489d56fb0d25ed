// A new, empty EUDC font file: 6219 glyphs (the missing-glyph box, an empty
// glyph, and one empty glyph per EUDC code in PUA order), glyf last.
#pragma once

#include <string>

namespace fontstore {

// Creates (or truncates) the file at path and writes the complete font.
bool CreateEudcFontFile(const std::string& path);

}  // namespace fontstore
