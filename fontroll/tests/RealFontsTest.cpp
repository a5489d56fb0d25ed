// The status list on the Big5 fonts Debian installs (fonts-arphic-*), each
// status checked against what FreeType finds in the font.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <string>
#include <vector>

#include "fontroll/StatusList.h"
#include "fontroll/tests/FontrollFixture.h"
#include "platform/core/Fonts.h"
#include "suite/BuildSettings.h"

namespace fontroll {
namespace {

// U+4E42 乂 is what code page 950 gives for C940.
constexpr FT_ULong kFullSetCodePoint = 0x4E42;

// What the font holds, found without the font store: its vendor, the glyph
// it maps C940 to (through a Big5 cmap, else through Unicode), and whether
// that glyph has an outline.
FontStatus StatusByFreeType(const std::string& path) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return FontStatus::Unavailable;
  FontStatus status = FontStatus::Unavailable;
  FT_Face face = nullptr;
  if (FT_New_Face(library, path.c_str(), 0, &face) == 0) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const bool library_vendor =
        os2 && std::string(reinterpret_cast<const char*>(os2->achVendID), 4) == suite::libraryVendorId;
    FT_UInt glyph = 0;
    if (library_vendor && FT_Select_Charmap(face, FT_ENCODING_BIG5) == 0)
      glyph = FT_Get_Char_Index(face, kFullSetProbeCode);
    else if (library_vendor && FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0)
      glyph = FT_Get_Char_Index(face, kFullSetCodePoint);
    if (glyph != 0 && FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0)
      status = face->glyph->outline.n_points > 0 ? FontStatus::Full : FontStatus::CommonOnly;
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return status;
}

TEST(RealFonts, StatusOfEachDebianArPlFaceMatchesTheFont) {
  const std::vector<std::string> folders = testing::ArphicFontFolders();
  if (folders.empty()) GTEST_SKIP() << "no fonts-arphic-* package is installed";
  if (std::string(suite::libraryFacePrefix) != "AR PL") GTEST_SKIP() << "built for another font library";
  testing::FontrollScene scene;  // nothing added: only the real fonts
  ASSERT_TRUE(scene.UseWith(folders));

  const std::vector<StatusLine> lines = BuildStatusList();
  ASSERT_FALSE(lines.empty());
  std::size_t full = 0;
  for (const StatusLine& line : lines) {
    SCOPED_TRACE(line.faceName + " in " + line.path);
    ASSERT_FALSE(line.path.empty());
    EXPECT_EQ(StatusCharacter(line.status), StatusCharacter(StatusByFreeType(line.path)));
    full += line.status == FontStatus::Full;
  }
  std::vector<StatusLine> sorted = lines;
  SortLines(sorted);
  EXPECT_EQ(lines, sorted);

  // The Big5 Ming and Kai fonts carry the whole set and the vendor.
  for (const char* face : {"AR PL Mingti2L Big5", "AR PL KaitiM Big5"}) {
    const bool installed = core::IsFaceInstalled(face);
    bool listedFull = false;
    for (const StatusLine& line : lines)
      listedFull |= line.faceName == face && line.status == FontStatus::Full;
    if (installed) {
      EXPECT_TRUE(listedFull) << face;
    }
  }
}

}  // namespace
}  // namespace fontroll
