// Small TrueType fonts built in code for tests, and a fontconfig setup that
// sees only a folder of them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/tests/SuiteFixture.h"

namespace fixture {

// A filled rectangle in font units (unitsPerEm 1024, ascender 820,
// descender -204).
struct GlyphBox {
  std::int16_t xMin = 128, yMin = -76, xMax = 896, yMax = 692;
};

struct MappedGlyph {
  std::uint16_t code = 0;  // Unicode (BMP) for the (3,1) subtable, Big5 for (3,4)
  GlyphBox box;
};

struct FontSpec {
  // (Windows language ID, UTF-8 family name); 0x0409 English, 0x0404 Chinese (Taiwan).
  std::vector<std::pair<std::uint16_t, std::string>> families;
  std::string style = "Regular";
  std::uint16_t weightClass = 400;
  bool italic = false;
  std::uint16_t os2Version = 1;
  bool codePage950 = false;          // OS/2 ulCodePageRange1 bit 20
  std::vector<MappedGlyph> unicode;  // (3,1) subtable
  std::vector<MappedGlyph> big5;     // (3,4) subtable, written when not empty
};

std::vector<std::uint8_t> BuildTrueTypeFont(const FontSpec& spec);

// FNV-1a (64 bits) of the bytes, as 16 hex digits: pins a created file byte
// for byte in a test.
std::string Digest(const std::vector<std::uint8_t>& bytes);

// Whether the suite is built with the default font strings and vendor ID,
// which pinned digests of created fonts were taken with.
bool DefaultFontStrings();

// A Big5 face of one (English) family name with glyphs for 'A' and 一.
FontSpec BigFiveFace(const std::string& family);

// The UTF-16 big-endian form of UTF-8 text, as the name table keeps names.
std::vector<std::uint8_t> Utf16BigEndian(const std::string& text);

// The Big5 Ming font of Debian (fonts-arphic-bsmi00lp), where it is
// installed: the tests that exist to check the real font use it.
std::optional<std::string> DebianMingFont();

// A minimal bitmap (BDF) font: not a TrueType font.
std::string BitmapFontText(const std::string& family);

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
bool WriteText(const std::string& path, const std::string& text);
// The whole file; empty when it cannot be read.
std::string ReadText(const std::string& path);

// A fresh folder under the system's temporary folder; removed by the caller.
std::string MakeTempFolder(const std::string& label);
void RemoveFolder(const std::string& path);

// Writes <folder>/fonts.conf listing only fontFolder (and a cache folder
// inside folder), points FONTCONFIG_FILE at it and reloads fontconfig.
bool UseFontFolder(const std::string& folder, const std::string& fontFolder);

// A fresh temporary folder with an empty fonts folder inside, removed with
// everything in it when the object goes.
class FontFolder {
 public:
  explicit FontFolder(const std::string& label);

  const std::string& Root() const { return root_.Path(); }
  const std::string& Fonts() const { return fonts_; }
  // Writes a font into the fonts folder.
  bool Add(const std::string& file, const FontSpec& spec) const;
  // Makes fontconfig see only the fonts folder.
  bool Use() const { return UseFontFolder(root_.Path(), fonts_); }

 private:
  TempFolder root_;
  std::string fonts_;
};

}  // namespace fixture
