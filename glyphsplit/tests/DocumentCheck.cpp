/*
 * Opens an extracted file through the editor's EUDC document reader, either to say whether it
 * opens and why not, or to count the contours it reads for one code.
 */
#include "glyphsplit/tests/DocumentCheck.h"

#include "fontstore/EudcFontDocument.h"
#include "outline/GlyphOutline.h"

namespace gstest {

bool OpensAsEudcDocument(const std::string& face, const std::string& path, std::string& detail) {
  fontstore::EudcFontDocument document;
  const bool opened = document.Open(face, path);
  // detail is set from the document's last error even when the open succeeds.
  detail = document.LastError().detail;
  return opened;
}

int DocumentContourCount(const std::string& face, const std::string& path, std::uint16_t code) {
  fontstore::EudcFontDocument document;
  outline::GlyphOutline glyph;
  // -1 covers both a file that will not open and a code that cannot be read.
  if (!document.Open(face, path) || !document.ReadGlyph(code, glyph)) return -1;
  return static_cast<int>(glyph.ContourCount());
}

}  // namespace gstest
