#include "platform/core/tests/FontFixture.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <tuple>

#include "platform/core/Fonts.h"
#include "platform/core/Utf8.h"
#include "suite/BuildSettings.h"

namespace fixture {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Tag = std::array<char, 4>;

constexpr std::int16_t kUnitsPerEm = 1024;
constexpr std::int16_t kAscender = 820;
constexpr std::int16_t kDescender = -204;

void Put16(Bytes& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}
void Put32(Bytes& out, std::uint32_t value) {
  Put16(out, value >> 16);
  Put16(out, value & 0xFFFF);
}
void Set16(Bytes& out, std::size_t at, std::uint32_t value) {
  out[at] = static_cast<std::uint8_t>(value >> 8);
  out[at + 1] = static_cast<std::uint8_t>(value);
}
void Set32(Bytes& out, std::size_t at, std::uint32_t value) {
  Set16(out, at, value >> 16);
  Set16(out, at + 2, value & 0xFFFF);
}

Bytes RectangleGlyph(const GlyphBox& box) {
  Bytes g;
  Put16(g, 1);
  Put16(g, static_cast<std::uint16_t>(box.xMin));
  Put16(g, static_cast<std::uint16_t>(box.yMin));
  Put16(g, static_cast<std::uint16_t>(box.xMax));
  Put16(g, static_cast<std::uint16_t>(box.yMax));
  Put16(g, 3);                                    // endPtsOfContours
  Put16(g, 0);                                    // instructionLength
  for (int i = 0; i < 4; ++i) g.push_back(0x01);  // on curve, 16-bit deltas
  // Clockwise: bottom-left, top-left, top-right, bottom-right.
  const std::int16_t xs[] = {box.xMin, box.xMin, box.xMax, box.xMax};
  const std::int16_t ys[] = {box.yMin, box.yMax, box.yMax, box.yMin};
  std::int16_t last = 0;
  for (std::int16_t x : xs) Put16(g, static_cast<std::uint16_t>(x - last)), last = x;
  last = 0;
  for (std::int16_t y : ys) Put16(g, static_cast<std::uint16_t>(y - last)), last = y;
  while (g.size() % 4) g.push_back(0);
  return g;
}

Bytes Format4(std::vector<std::pair<std::uint16_t, std::uint16_t>> map) {
  std::sort(map.begin(), map.end());
  const std::size_t segments = map.size() + 1;
  Bytes t;
  Put16(t, 4);
  Put16(t, 0);  // length, set below
  Put16(t, 0);  // language
  Put16(t, segments * 2);
  std::uint16_t unit = 1, selector = 0;
  while (unit * 2 <= segments) unit *= 2, ++selector;
  Put16(t, unit * 2);
  Put16(t, selector);
  Put16(t, segments * 2 - unit * 2);
  for (auto& [code, glyph] : map) Put16(t, code);
  Put16(t, 0xFFFF);
  Put16(t, 0);
  for (auto& [code, glyph] : map) Put16(t, code);
  Put16(t, 0xFFFF);
  for (auto& [code, glyph] : map) Put16(t, static_cast<std::uint16_t>(glyph - code));
  Put16(t, 1);
  for (std::size_t i = 0; i < segments; ++i) Put16(t, 0);
  Set16(t, 2, t.size());
  return t;
}

Bytes NameTable(const FontSpec& spec) {
  struct Record {
    std::uint16_t language, nameId;
    Bytes text;
  };
  std::vector<Record> records;
  bool postScriptDone = false;
  for (auto& [language, family] : spec.families) {
    records.push_back({language, 1, Utf16BigEndian(family)});
    records.push_back({language, 2, Utf16BigEndian(spec.style)});
    records.push_back({language, 4, Utf16BigEndian(family + " " + spec.style)});
    if (!postScriptDone) {
      std::string ps;
      for (char c : family)
        if (std::isalnum(static_cast<unsigned char>(c))) ps += c;
      records.push_back({language, 6, Utf16BigEndian((ps.empty() ? "Fixture" : ps) + "-" + spec.style)});
      postScriptDone = true;
    }
  }
  std::sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
    return std::tie(a.language, a.nameId) < std::tie(b.language, b.nameId);
  });
  Bytes t;
  Put16(t, 0);
  Put16(t, records.size());
  Put16(t, 6 + 12 * records.size());
  Bytes strings;
  for (auto& r : records) {
    Put16(t, 3);
    Put16(t, 1);
    Put16(t, r.language);
    Put16(t, r.nameId);
    Put16(t, r.text.size());
    Put16(t, strings.size());
    strings.insert(strings.end(), r.text.begin(), r.text.end());
  }
  t.insert(t.end(), strings.begin(), strings.end());
  return t;
}

Bytes Os2Table(const FontSpec& spec) {
  const std::size_t size = spec.os2Version == 0 ? 78 : spec.os2Version == 1 ? 86 : 96;
  Bytes t(size, 0);
  Set16(t, 0, spec.os2Version);
  Set16(t, 2, 1024);
  Set16(t, 4, spec.weightClass);
  Set16(t, 6, 5);
  std::memcpy(&t[58], "TEST", 4);
  Set16(t, 62, spec.italic ? 0x0001 : (spec.weightClass >= 600 ? 0x0020 : 0x0040));
  Set16(t, 64, 0x0020);
  Set16(t, 66, 0xFFFF);
  Set16(t, 68, kAscender);
  Set16(t, 70, static_cast<std::uint16_t>(kDescender));
  Set16(t, 74, kAscender);
  Set16(t, 76, -kDescender);
  if (spec.os2Version >= 1) Set32(t, 78, spec.codePage950 ? (1u << 20) | 1u : 1u);
  return t;
}

std::uint32_t Checksum(const Bytes& table) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < table.size(); i += 4) {
    std::uint32_t word = 0;
    for (std::size_t k = 0; k < 4; ++k) word = (word << 8) | (i + k < table.size() ? table[i + k] : 0);
    sum += word;
  }
  return sum;
}

}  // namespace

std::vector<std::uint8_t> BuildTrueTypeFont(const FontSpec& spec) {
  // Glyph 0 is an empty .notdef; then one rectangle per mapped code.
  std::vector<GlyphBox> boxes;
  std::vector<std::pair<std::uint16_t, std::uint16_t>> unicodeMap, big5Map;
  for (auto& m : spec.unicode) boxes.push_back(m.box), unicodeMap.emplace_back(m.code, boxes.size());
  for (auto& m : spec.big5) boxes.push_back(m.box), big5Map.emplace_back(m.code, boxes.size());
  const std::size_t numGlyphs = boxes.size() + 1;

  Bytes glyf, loca;
  Put32(loca, 0);
  Put32(loca, 0);
  std::int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  for (auto& box : boxes) {
    Bytes g = RectangleGlyph(box);
    glyf.insert(glyf.end(), g.begin(), g.end());
    Put32(loca, glyf.size());
    xMin = std::min(xMin, box.xMin), yMin = std::min(yMin, box.yMin);
    xMax = std::max(xMax, box.xMax), yMax = std::max(yMax, box.yMax);
  }
  if (glyf.empty()) glyf.assign(4, 0);

  Bytes cmap;
  const bool hasBig5 = !spec.big5.empty();
  Put16(cmap, 0);
  Put16(cmap, hasBig5 ? 2 : 1);
  Bytes sub1 = Format4(unicodeMap), sub4 = hasBig5 ? Format4(big5Map) : Bytes();
  const std::uint32_t firstOffset = 4 + 8 * (hasBig5 ? 2 : 1);
  Put16(cmap, 3), Put16(cmap, 1), Put32(cmap, firstOffset);
  if (hasBig5) Put16(cmap, 3), Put16(cmap, 4), Put32(cmap, firstOffset + sub1.size());
  cmap.insert(cmap.end(), sub1.begin(), sub1.end());
  cmap.insert(cmap.end(), sub4.begin(), sub4.end());

  Bytes head(54, 0);
  Set32(head, 0, 0x00010000);
  Set32(head, 4, 0x00010000);
  Set32(head, 12, 0x5F0F3CF5);
  Set16(head, 16, 3);
  Set16(head, 18, kUnitsPerEm);
  Set16(head, 36, static_cast<std::uint16_t>(xMin));
  Set16(head, 38, static_cast<std::uint16_t>(yMin));
  Set16(head, 40, static_cast<std::uint16_t>(xMax));
  Set16(head, 42, static_cast<std::uint16_t>(yMax));
  Set16(head, 44, (spec.weightClass >= 600 ? 1 : 0) | (spec.italic ? 2 : 0));
  Set16(head, 46, 8);
  Set16(head, 48, 2);
  Set16(head, 50, 1);  // long loca

  Bytes hhea(36, 0);
  Set32(hhea, 0, 0x00010000);
  Set16(hhea, 4, kAscender);
  Set16(hhea, 6, static_cast<std::uint16_t>(kDescender));
  Set16(hhea, 10, kUnitsPerEm);
  Set16(hhea, 16, kUnitsPerEm);
  Set16(hhea, 18, 1);
  Set16(hhea, 34, numGlyphs);

  Bytes hmtx;
  Put16(hmtx, kUnitsPerEm), Put16(hmtx, 0);
  for (auto& box : boxes) Put16(hmtx, kUnitsPerEm), Put16(hmtx, static_cast<std::uint16_t>(box.xMin));

  Bytes maxp(32, 0);
  Set32(maxp, 0, 0x00010000);
  Set16(maxp, 4, numGlyphs);
  Set16(maxp, 6, 4);
  Set16(maxp, 8, 1);
  Set16(maxp, 14, 2);

  Bytes post(32, 0);
  Set32(post, 0, 0x00030000);

  std::map<Tag, Bytes> tables;
  auto add = [&](const char* tag, Bytes bytes) {
    Tag t;
    std::memcpy(t.data(), tag, 4);
    tables[t] = std::move(bytes);
  };
  add("OS/2", Os2Table(spec));
  add("cmap", cmap);
  add("glyf", glyf);
  add("head", head);
  add("hhea", hhea);
  add("hmtx", hmtx);
  add("loca", loca);
  add("maxp", maxp);
  add("name", NameTable(spec));
  add("post", post);

  Bytes font;
  const std::uint16_t count = static_cast<std::uint16_t>(tables.size());
  std::uint16_t unit = 1, selector = 0;
  while (unit * 2 <= count) unit *= 2, ++selector;
  Put32(font, 0x00010000);
  Put16(font, count);
  Put16(font, unit * 16);
  Put16(font, selector);
  Put16(font, count * 16 - unit * 16);
  std::size_t offset = 12 + 16 * count;
  Bytes body;
  for (auto& [tag, bytes] : tables) {
    for (char c : tag) font.push_back(static_cast<std::uint8_t>(c));
    Put32(font, Checksum(bytes));
    Put32(font, offset + body.size());
    Put32(font, bytes.size());
    body.insert(body.end(), bytes.begin(), bytes.end());
    while (body.size() % 4) body.push_back(0);
  }
  font.insert(font.end(), body.begin(), body.end());
  return font;
}

std::string BitmapFontText(const std::string& family) {
  std::string text =
      "STARTFONT 2.1\n"
      "FONT -fixture-" +
      family +
      "-medium-r-normal--16-160-75-75-c-80-iso10646-1\n"
      "SIZE 16 75 75\n"
      "FONTBOUNDINGBOX 8 16 0 -2\n"
      "STARTPROPERTIES 3\n"
      "FAMILY_NAME \"" +
      family +
      "\"\n"
      "FONT_ASCENT 14\n"
      "FONT_DESCENT 2\n"
      "ENDPROPERTIES\n"
      "CHARS 1\n"
      "STARTCHAR A\n"
      "ENCODING 65\n"
      "SWIDTH 500 0\n"
      "DWIDTH 8 0\n"
      "BBX 8 16 0 -2\n"
      "BITMAP\n";
  for (int i = 0; i < 16; ++i) text += "FF\n";
  text += "ENDCHAR\nENDFONT\n";
  return text;
}

std::vector<std::uint8_t> Utf16BigEndian(const std::string& text) {
  Bytes out;
  for (std::size_t i = 0; i < text.size();) {
    const core::Utf8Char c = core::DecodeUtf8(text, i);
    char32_t cp = c.length ? c.codePoint : 0xFFFD;
    i += c.length ? c.length : 1;
    if (cp > 0xFFFF) {
      cp -= 0x10000;
      Put16(out, 0xD800 + (cp >> 10));
      Put16(out, 0xDC00 + (cp & 0x3FF));
    } else {
      Put16(out, cp);
    }
  }
  return out;
}

std::optional<std::string> DebianMingFont() {
  for (const char* path : {"/usr/share/fonts/truetype/arphic/bsmi00lp.ttf",
                           "/usr/share/fonts/truetype/arphic-bsmi00lp/bsmi00lp.ttf"})
    if (access(path, R_OK) == 0) return std::string(path);
  return std::nullopt;
}

FontSpec BigFiveFace(const std::string& family) {
  FontSpec spec;
  spec.families = {{0x0409, family}};
  spec.codePage950 = true;
  spec.unicode = {{0x0041, {}}, {0x4E00, {}}};
  return spec;
}

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool WriteText(const std::string& path, const std::string& text) {
  return WriteBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string MakeTempFolder(const std::string& label) {
  std::string pattern = (std::filesystem::temp_directory_path() / (label + ".XXXXXX")).string();
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

void RemoveFolder(const std::string& path) {
  std::error_code ignored;
  if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

bool UseFontFolder(const std::string& folder, const std::string& fontFolder) {
  const std::string config = folder + "/fonts.conf";
  std::string text =
      "<?xml version=\"1.0\"?>\n"
      "<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
      "<fontconfig>\n"
      "  <dir>" +
      fontFolder +
      "</dir>\n"
      "  <cachedir>" +
      folder +
      "/fontconfig-cache</cachedir>\n"
      "</fontconfig>\n";
  if (!WriteText(config, text)) return false;
  setenv("FONTCONFIG_FILE", config.c_str(), 1);
  return core::ReloadFontConfiguration();
}

FontFolder::FontFolder(const std::string& label) : root_(label), fonts_(root_.File("fonts")) {
  std::error_code ignored;
  std::filesystem::create_directories(fonts_, ignored);
}

bool FontFolder::Add(const std::string& file, const FontSpec& spec) const {
  return WriteBytes(fonts_ + "/" + file, BuildTrueTypeFont(spec));
}

std::string Digest(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (const std::uint8_t b : bytes) hash = (hash ^ b) * 0x100000001b3u;
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

bool DefaultFontStrings() {
  return std::string(suite::libraryVendorId) == "ARPH" &&
         std::string(suite::fontNoticeString) == "Copyright (c) 2026 EUDC Suite Authors" &&
         std::string(suite::fontTrademarkString) == "AR PL is a trademark of Arphic.";
}

}  // namespace fixture
