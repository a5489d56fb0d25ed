// What fontroll's tests share: a suite prefix and a fontconfig of their own
// with library fonts built in code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fontstore/tests/LibraryFontFixture.h"
#include "platform/core/tests/FontFixture.h"
#include "platform/core/tests/SuiteFixture.h"

namespace fontroll::testing {

// A Big5 font that maps Unicode only, as the Debian AR PL fonts do, with the
// library's vendor ID and a glyph for 乂 (U+4E42, Big5 C940) when withFullSet.
std::vector<std::uint8_t> UnicodeOnlyLibraryFont(const std::string& family, bool withFullSet);

// Where Debian installs the AR PL fonts (fonts-arphic-*).
std::vector<std::string> ArphicFontFolders();

// A fresh suite prefix and a font folder that is all fontconfig sees.
class FontrollScene {
 public:
  FontrollScene();
  const std::string& Prefix() const { return prefix_.Path(); }
  const std::string& FontsFolder() const { return fonts_.Fonts(); }
  std::string FontPath(const std::string& file) const { return fonts_.Fonts() + "/" + file; }
  // Writes a library font into the font folder; returns its path.
  std::string AddLibraryFont(const std::string& file, const fixture::LibraryFontSpec& spec) const;
  std::string AddFontBytes(const std::string& file, const std::vector<std::uint8_t>& bytes) const;
  // Makes fontconfig see what was added.
  bool Use() const { return fonts_.Use(); }
  // The same, and the fonts of the given folders besides (those that exist).
  bool UseWith(const std::vector<std::string>& folders) const;

 private:
  fixture::TempFolder prefix_{"fontroll-prefix"};
  fixture::PrefixScope scope_{prefix_.Path()};
  fixture::FontFolder fonts_{"fontroll-fonts"};
};

}  // namespace fontroll::testing
