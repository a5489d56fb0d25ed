// An EUDC font file from anywhere: opening and reading never fail in any
// other way than by an error code, and a glyph written into a file that
// opened reads back as written.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "fontstore/EudcCodeSpace.h"
#include "fontstore/EudcFontDocument.h"
#include "fuzz/FuzzCheck.h"

namespace {

outline::GlyphOutline Square() {
  auto contour = std::make_unique<outline::Contour>();
  const int corners[4][2] = {{200, 200}, {200, 600}, {600, 600}, {600, 200}};
  for (const auto& c : corners) {
    contour->points.push_back({1, outline::Fixed(c[0]) << 16, outline::Fixed(c[1]) << 16});
  }
  outline::ContourBounds(*contour);
  outline::ContourList list;
  list.push_back(std::move(contour));
  outline::GlyphOutline glyph;
  glyph.AttachOutline(std::move(list));
  return glyph;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path =
      fuzzcheck::WriteScratchFile("font.tte", std::string_view(reinterpret_cast<const char*>(data), size));
  fontstore::EudcFontDocument document;
  if (!document.Open("", path)) return 0;
  (void)document.ReadGlyphExtents();
  for (const fontstore::Code code : {0xFA40, 0xFA41, 0x8E40, 0x8140, 0xC6A1, 0xFEFE}) {
    outline::GlyphOutline glyph;
    (void)document.ReadGlyph(code, glyph);
  }

  outline::GlyphOutline square = Square();
  // The square lies in the em box of any em the document accepts, unless the
  // encoder says otherwise; then nothing of it is expected back.
  const std::size_t expected = fontstore::EncodeGlyph(square, document.EmValues()).contours;
  if (!document.WriteGlyph(0xFA40, square)) return 0;
  fontstore::EudcFontDocument reopened;
  fuzzcheck::Require(reopened.Open("", path), "a file written into opens again");
  outline::GlyphOutline back;
  fuzzcheck::Require(reopened.ReadGlyph(0xFA40, back), "the written glyph reads");
  fuzzcheck::Require(back.ContourCount() == expected, "the written glyph reads back as written");
  if (expected == 1) fuzzcheck::Require(back.ContourAt(0)->PointCount() == 4, "all four corners read back");
  return 0;
}
