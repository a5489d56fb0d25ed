#include "fontroll/tests/FontrollFixture.h"

#include <stdlib.h>

#include <filesystem>

#include "fontstore/BigEndian.h"
#include "platform/core/Fonts.h"
#include "suite/BuildSettings.h"

namespace fontroll::testing {

std::vector<std::uint8_t> UnicodeOnlyLibraryFont(const std::string& family, bool withFullSet) {
  fixture::FontSpec spec;
  spec.families = {{0x0409, family}};
  spec.codePage950 = true;
  spec.unicode = {{0x4E00, {}}};
  if (withFullSet) spec.unicode.push_back({0x4E42, {}});
  std::vector<std::uint8_t> font = fixture::BuildTrueTypeFont(spec);
  // The builder leaves achVendID to nobody in particular; give it the library's.
  const std::size_t numTables = fontstore::ReadU16(font, 4).value_or(0);
  for (std::size_t i = 0; i < numTables; ++i) {
    const std::size_t record = 12 + 16 * i;
    if (font.size() < record + 16 || std::string(font.begin() + record, font.begin() + record + 4) != "OS/2")
      continue;
    const std::size_t os2 = fontstore::ReadU32(font, record + 8).value_or(0);
    for (std::size_t b = 0; b < 4; ++b) fontstore::WriteU8(font, os2 + 58 + b, suite::libraryVendorId[b]);
  }
  return font;
}

std::vector<std::string> ArphicFontFolders() {
  std::vector<std::string> folders;
  for (const char* folder : {"/usr/share/fonts/truetype/arphic-bsmi00lp",
                             "/usr/share/fonts/truetype/arphic-bkai00mp", "/usr/share/fonts/truetype/arphic"})
    if (std::filesystem::is_directory(folder)) folders.push_back(folder);
  return folders;
}

FontrollScene::FontrollScene() = default;

bool FontrollScene::UseWith(const std::vector<std::string>& folders) const {
  std::string dirs = "  <dir>" + fonts_.Fonts() + "</dir>\n";
  for (const std::string& folder : folders) dirs += "  <dir>" + folder + "</dir>\n";
  const std::string config = fonts_.Root() + "/fonts.conf";
  const std::string text =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n" + dirs +
      "  <cachedir>" + fonts_.Root() + "/fontconfig-cache</cachedir>\n</fontconfig>\n";
  if (!fixture::WriteText(config, text)) return false;
  setenv("FONTCONFIG_FILE", config.c_str(), 1);
  return core::ReloadFontConfiguration();
}

std::string FontrollScene::AddLibraryFont(const std::string& file,
                                          const fixture::LibraryFontSpec& spec) const {
  return AddFontBytes(file, fixture::BuildLibraryFont(spec));
}

std::string FontrollScene::AddFontBytes(const std::string& file,
                                        const std::vector<std::uint8_t>& bytes) const {
  const std::string path = FontPath(file);
  return fixture::WriteBytes(path, bytes) ? path : std::string();
}

}  // namespace fontroll::testing
