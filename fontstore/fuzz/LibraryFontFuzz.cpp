// A library font from anywhere (a .ttf, or a member of a collection cut out
// of it): the reads stay inside the file, and an EUDC file built from a font
// that opened is one the editor opens, with every copied glyph's data intact.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fontstore/EudcCodeSpace.h"
#include "fontstore/EudcFontDocument.h"
#include "fontstore/EudcFromLibrary.h"
#include "fontstore/FontFile.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path =
      fuzzcheck::WriteScratchFile("library.ttf", std::string_view(reinterpret_cast<const char*>(data), size));
  {
    fontstore::FontFile reduced;
    if (reduced.Open(path, core::FileAccess::Read, false, fontstore::FontFileScope::Reduced)) {
      const std::uint16_t id = reduced.CodeToGlyphId(0xC940);
      if (id != 0) (void)reduced.ReadLocaPair(id);
    }
  }
  fontstore::FontFile library;
  if (!library.Open(path, core::FileAccess::Read, false, fontstore::FontFileScope::Full)) return 0;
  (void)library.ReadAllLoca();

  std::vector<fontstore::GlyphCopy> copies{{0, 0}};
  for (const fontstore::Code code : {0xFA40, 0xFA41, 0x8E40, 0x8140, 0xC6A1, 0xA440, 0xC940}) {
    const std::uint16_t source = library.CodeToGlyphId(code);
    if (source == 0) continue;
    (void)library.ReadGlyphData(source);
    if (fontstore::IsEudcCode(code)) {
      copies.push_back({source, fontstore::GlyphIdOfPua(fontstore::Big5ToPua(code))});
    }
  }
  const auto image = fontstore::BuildEudcFromLibrary(library, copies);
  if (!image) return 0;
  const std::string newPath = fuzzcheck::WriteScratchFile(
      "new.tte", std::string_view(reinterpret_cast<const char*>(image->data()), image->size()));
  fontstore::FontFile built;
  fuzzcheck::Require(built.Open(newPath, core::FileAccess::Read, false, fontstore::FontFileScope::Full),
                     "a built EUDC file opens as a font");
  for (const fontstore::GlyphCopy& copy : copies) {
    auto source = library.ReadGlyphData(copy.sourceId);
    auto copied = built.ReadGlyphData(copy.targetId);
    if (!source || !copied) continue;
    if (source->size() % 2) source->push_back(0);
    // A target written twice keeps the later copy; compare only unique targets.
    std::size_t writes = 0;
    for (const fontstore::GlyphCopy& other : copies) writes += other.targetId == copy.targetId;
    if (writes == 1) fuzzcheck::Require(*source == *copied, "a copied glyph keeps its bytes (even-padded)");
  }
  return 0;
}
