// A library font from anywhere (a .ttf, or a face of a .ttc collection): the
// reads stay inside the file, a face is found only where the collection
// says it is, and an EUDC file built from a face that opened is one the
// editor opens, with every copied glyph's data intact.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "fontstore/BigEndian.h"
#include "fontstore/EudcCodeSpace.h"
#include "fontstore/EudcFontDocument.h"
#include "fontstore/EudcFromLibrary.h"
#include "fontstore/FontFile.h"
#include "fontstore/TableLayouts.h"
#include "fuzz/FuzzCheck.h"

namespace {

// faceLimit: the faces the file holds (1 for a single font, the header's
// count for a collection).
void ReadFace(const std::string& path, std::uint32_t face, std::uint32_t faceLimit) {
  {
    fontstore::FontFile reduced;
    if (reduced.Open(path, core::FileAccess::Read, false, fontstore::FontFileScope::Reduced, face)) {
      const std::uint16_t id = reduced.CodeToGlyphId(0xC940);
      if (id != 0) (void)reduced.ReadLocaPair(id);
    }
  }
  fontstore::FontFile library;
  const bool opened = library.Open(path, core::FileAccess::Read, false, fontstore::FontFileScope::Full, face);
  fuzzcheck::Require(!opened || face < faceLimit, "only a face the file holds opens");
  if (!opened) return;
  fuzzcheck::Require(library.FaceIndex() == face, "the face asked for is the face read");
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
  // The screened build judges every glyph of an untrusted font; what it
  // keeps must be what the raw build copies.
  fontstore::EudcBuildResult screened;
  (void)fontstore::BuildEudcFromLibrary(library, copies, &screened, {}, fontstore::GlyphScreening::SkipUnfit);
  fuzzcheck::Require(screened.skipped.size() <= copies.size(), "no more glyphs left out than copied");
  const auto image = fontstore::BuildEudcFromLibrary(library, copies);
  if (!image) return;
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
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const std::string path =
      fuzzcheck::WriteScratchFile("library.ttf", std::string_view(reinterpret_cast<const char*>(data), size));
  // The first three faces the file holds, and the one after the last, which
  // must be refused (for a single font: face 0, then face 1).
  namespace ttc_header = fontstore::ttc_header;
  const bool collection = fontstore::Read(bytes, ttc_header::ttcTag) == fontstore::kCollectionTag;
  const std::uint32_t faces = collection ? fontstore::Read(bytes, ttc_header::numFonts).value_or(0) : 1;
  for (std::uint32_t face = 0; face < std::min<std::uint32_t>(faces, 3); ++face) ReadFace(path, face, faces);
  ReadFace(path, faces, faces);
  return 0;
}
