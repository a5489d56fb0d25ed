#include <gtest/gtest.h>
#include <hb.h>

#include <map>

#include "monocode/SymbolFont.h"
#include "monocode/resources/NvSymCmap.h"
#include "monocode/tests/MonocodeFixture.h"
#include "platform/core/tests/FontFixture.h"

namespace {

using monocode::SymbolFontContent;

struct Written {
  fixture::TempFolder folder{"symbolfont"};
  std::string path = folder.File("NAME001.TTF");
};

// The tables of font bytes by tag; the directory must list them in tag order.
std::map<std::string, std::vector<std::uint8_t>> Tables(const std::vector<std::uint8_t>& file) {
  std::map<std::string, std::vector<std::uint8_t>> tables;
  auto word = [&](std::size_t at) {
    return static_cast<std::size_t>(file[at]) << 24 | file[at + 1] << 16 | file[at + 2] << 8 | file[at + 3];
  };
  const int count = file[4] << 8 | file[5];
  std::string previous;
  for (int i = 0; i < count; ++i) {
    const std::size_t record = 12 + 16 * static_cast<std::size_t>(i);
    const std::string tag(file.begin() + record, file.begin() + record + 4);
    EXPECT_LT(previous, tag);
    previous = tag;
    const std::size_t offset = word(record + 8), length = word(record + 12);
    if (offset + length > file.size()) {
      ADD_FAILURE() << tag << " lies outside the file";
      continue;
    }
    tables[tag].assign(file.begin() + offset, file.begin() + offset + length);
  }
  return tables;
}

// maxp's maxZones ... maxSizeOfInstructions.
std::vector<int> MaxpLimits(const std::vector<std::uint8_t>& maxp) {
  std::vector<int> limits;
  for (std::size_t at = 14; at + 1 < 28 && at + 1 < maxp.size(); at += 2)
    limits.push_back(maxp[at] << 8 | maxp[at + 1]);
  return limits;
}

std::vector<std::vector<std::uint8_t>> ThreeGlyphs() {
  return {fixture::SimpleGlyph({4}, 0, 1), fixture::SimpleGlyph({5, 3}, 3, 2),
          fixture::SimpleGlyph({6}, 1, 3)};
}

TEST(SymbolFont, FreeTypeMapsBothCodeFormsToTheCopiedGlyphs) {
  Written out;
  SymbolFontContent font("NAME001", 30, 4, 2);
  const auto glyphs = ThreeGlyphs();
  std::vector<std::uint8_t> codes;
  for (const auto& g : glyphs) codes.push_back(font.AddGlyph(g, false).code);
  EXPECT_EQ(codes, (std::vector<std::uint8_t>{0x21, 0x22, 0x23}));
  ASSERT_TRUE(fixture::WriteBytes(out.path, font.FileBytes()));

  const monotest::FreeTypeFont ft = monotest::OpenWithFreeType(out.path);
  ASSERT_TRUE(ft.opened);
  EXPECT_EQ(ft.family, "NAME001");
  EXPECT_EQ(ft.numGlyphs, 225);
  ASSERT_EQ(ft.symbolIndex.size(), 256u);
  ASSERT_EQ(ft.macIndex.size(), 256u);
  for (unsigned c = 0x20; c <= 0xFF; ++c) {
    EXPECT_EQ(ft.symbolIndex[c], c - 0x1F) << std::hex << c;
    EXPECT_EQ(ft.macIndex[c], c - 0x1F) << std::hex << c;
  }
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    const auto loaded = monotest::LoadGlyph(out.path, 2 + static_cast<unsigned>(i));
    const auto source = monotest::Decode(glyphs[i]);
    ASSERT_TRUE(loaded && source);
    EXPECT_EQ(loaded->points, source->points) << i;
    EXPECT_EQ(loaded->advance, 1024);
  }
  // The slots after the last character are empty.
  for (unsigned slot : {5u, 96u, 224u}) {
    const auto empty = monotest::LoadGlyph(out.path, slot);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->points.empty()) << slot;
  }
  EXPECT_EQ(monotest::FcScanFamily(out.path), "NAME001");
}

// HarfBuzz (every GTK, pango, LibreOffice and browser text) reads only a
// cmap subtable whose length holds; through the symbol subtable it maps
// both the bytes 0x20-0xFF and U+F020-U+F0FF.
TEST(SymbolFont, HarfBuzzMapsBytesAndSymbolCodePointsToTheSlots) {
  SymbolFontContent font("NAME001", 30, 4, 2);
  for (const auto& g : ThreeGlyphs()) font.AddGlyph(g, false);
  const auto file = font.FileBytes();
  hb_blob_t* blob =
      hb_blob_create(reinterpret_cast<const char*>(file.data()), static_cast<unsigned>(file.size()),
                     HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* face = hb_face_create(blob, 0);
  hb_font_t* hb = hb_font_create(face);
  for (hb_codepoint_t c = 0x20; c <= 0x7F; ++c) {
    for (hb_codepoint_t asked : {c, 0xF000 + c}) {
      hb_codepoint_t glyph = 0;
      EXPECT_TRUE(hb_font_get_nominal_glyph(hb, asked, &glyph)) << std::hex << asked;
      EXPECT_EQ(glyph, c - 0x1F) << std::hex << asked;
    }
  }
  hb_font_destroy(hb);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
}

TEST(SymbolFont, GlyphDataAreTheSourceBytesInGlyfAndLocaEndsAtTheLastOne) {
  SymbolFontContent font("NAME001", 30, 4, 2);
  const auto glyphs = ThreeGlyphs();
  for (const auto& g : glyphs) font.AddGlyph(g, false);
  const auto file = font.FileBytes();
  EXPECT_TRUE(monocode::IsGeneratedSymbolFont(file));
  // glyf is the last table: the box glyph and then the three glyphs as given.
  std::vector<std::uint8_t> expected;
  for (const auto& g : glyphs) expected.insert(expected.end(), g.begin(), g.end());
  std::size_t glyfLength = 40 + expected.size();
  std::size_t glyfAt = file.size() - ((glyfLength + 3) & ~std::size_t{3});
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), file.begin() + glyfAt + 40));
  // loca precedes glyf: 226 long entries, those after slot 4 all at the end.
  const std::size_t locaAt = glyfAt - 904;
  auto loca = [&](int i) {
    const std::size_t at = locaAt + 4 * i;
    return static_cast<std::uint32_t>(file[at] << 24 | file[at + 1] << 16 | file[at + 2] << 8 | file[at + 3]);
  };
  EXPECT_EQ(loca(2), 40u);
  for (int i = 5; i <= 225; ++i) ASSERT_EQ(loca(i), glyfLength) << i;
}

TEST(SymbolFont, TheSpaceIsTheEmOverTheDivisor) {
  const std::pair<int, long> cases[] = {{2, 512}, {4, 256}, {16, 64}, {64, 16}};
  for (const auto& [divisor, width] : cases) {
    Written out;
    SymbolFontContent font("NAME001", 30, 4, divisor);
    ASSERT_TRUE(fixture::WriteBytes(out.path, font.FileBytes()));
    const auto space = monotest::LoadGlyph(out.path, 1);
    ASSERT_TRUE(space);
    EXPECT_EQ(space->advance, width) << divisor;
  }
}

TEST(SymbolFont, TurnedGlyphsAreTheSourceTurnedAndEmptyOnesStayEmpty) {
  Written out;
  SymbolFontContent font("NAME001", 30, 4, 2);
  const auto glyph = fixture::SimpleGlyph({5, 4}, 1, 7);
  font.AddGlyph(glyph, true);
  font.AddGlyph({}, true);
  ASSERT_TRUE(fixture::WriteBytes(out.path, font.FileBytes()));
  const auto loaded = monotest::LoadGlyph(out.path, 2);
  const auto source = monotest::Decode(glyph);
  ASSERT_TRUE(loaded && source);
  ASSERT_EQ(loaded->points.size(), source->points.size());
  for (std::size_t i = 0; i < source->points.size(); ++i) {
    EXPECT_EQ(loaded->points[i].x, 820 - source->points[i].y);
    EXPECT_EQ(loaded->points[i].y, source->points[i].x - 204);
  }
  const auto empty = monotest::LoadGlyph(out.path, 3);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->points.empty());
}

TEST(SymbolFont, ACompositeGlyphIsRefusedAndItsSlotLeftEmpty) {
  Written out;
  SymbolFontContent font("NAME001", 30, 4, 2);
  const auto added = font.AddGlyph(fixture::CompositeGlyph(5), false);
  EXPECT_EQ(added.code, 0x21);
  ASSERT_TRUE(added.refusal);
  EXPECT_EQ(*added.refusal, monocode::RotateRefusal::CompositeGlyph);
  ASSERT_TRUE(fixture::WriteBytes(out.path, font.FileBytes()));
  const auto slot = monotest::LoadGlyph(out.path, 2);
  ASSERT_TRUE(slot);
  EXPECT_TRUE(slot->points.empty());
}

TEST(SymbolFont, OnlyOurOwnFontsCountAsGenerated) {
  SymbolFontContent font("NAME001", 30, 4, 2);
  const auto ours = font.FileBytes();
  EXPECT_TRUE(monocode::IsGeneratedSymbolFont(ours));
  EXPECT_FALSE(monocode::IsGeneratedSymbolFont(std::vector<std::uint8_t>(ours.begin(), ours.begin() + 600)));
  EXPECT_FALSE(monocode::IsGeneratedSymbolFont(fixture::BuildTrueTypeFont(fixture::BigFiveFace("Other"))));
  EXPECT_FALSE(monocode::IsGeneratedSymbolFont(
      fixture::BuildLibraryFont(monotest::LibraryFontWith(monotest::CommonCodes(3)))));
}

// The library's hinting comes along whole: its fpgm, cvt and gasp, its prep
// in place of ours and maxp's instruction limits (room for the longest
// glyph program); the directory stays in tag order and the font ours.
TEST(SymbolFont, TheLibrarysHintingTablesAndLimitsComeAlong) {
  monocode::LibraryHinting hinting;
  hinting.fpgm = {0xB0, 0x00, 0x2C, 0xB0, 0x00, 0x2D};
  hinting.cvt = {0x00, 0x10, 0x00, 0x20};
  hinting.prep = {0xB0, 0x01, 0x8D};
  hinting.gasp = {0x00, 0x01, 0x00, 0x01, 0xFF, 0xFF, 0x00, 0x03};
  hinting.maxpLimits = {2, 4, 8, 10, 0, 512, 3};
  SymbolFontContent font("NAME001", 30, 4, 2, hinting);
  font.AddGlyph(fixture::SimpleGlyph({4}, 7, 1), false);
  const auto file = font.FileBytes();
  EXPECT_TRUE(monocode::IsGeneratedSymbolFont(file));

  const auto tables = Tables(file);
  ASSERT_EQ(tables.size(), 14u);
  EXPECT_EQ(tables.at("fpgm"), hinting.fpgm);
  EXPECT_EQ(tables.at("cvt "), hinting.cvt);
  EXPECT_EQ(tables.at("prep"), hinting.prep);
  EXPECT_EQ(tables.at("gasp"), hinting.gasp);
  // maxZones ... maxSizeOfInstructions, the last raised to the glyph's 7 bytes.
  EXPECT_EQ(MaxpLimits(tables.at("maxp")), (std::vector<int>{2, 4, 8, 10, 0, 512, 7}));

  // Without the library's hinting: our own tables, and maxp still has room
  // for the glyph's program.
  SymbolFontContent plain("NAME001", 30, 4, 2);
  plain.AddGlyph(fixture::SimpleGlyph({4}, 7, 1), false);
  const auto plainTables = Tables(plain.FileBytes());
  EXPECT_EQ(plainTables.size(), 11u);
  EXPECT_EQ(plainTables.count("fpgm"), 0u);
  EXPECT_EQ(plainTables.at("prep"), (std::vector<std::uint8_t>{0xB9, 0x01, 0xFF, 0x00, 0x00, 0x8D, 0x85}));
  EXPECT_EQ(MaxpLimits(plainTables.at("maxp")), (std::vector<int>{1, 0, 0, 0, 0, 256, 7}));
}

// Fonts installed by earlier versions, whose format 4 length field held 0,
// are still ours to replace and uninstall; any other value is not ours.
TEST(SymbolFont, FontsWrittenWithALengthOfZeroStillCountAsGenerated) {
  SymbolFontContent font("NAME001", 30, 4, 2);
  const auto ours = font.FileBytes();
  const std::size_t cmapRecord = 12 + 16 * 1;  // OS/2, then cmap
  const std::size_t cmapAt = ours[cmapRecord + 8] << 24 | ours[cmapRecord + 9] << 16 |
                             ours[cmapRecord + 10] << 8 | ours[cmapRecord + 11];
  const std::size_t lengthAt = cmapAt + monocode::kNvSymCmapFormat4LengthAt;
  ASSERT_EQ(ours[lengthAt] << 8 | ours[lengthAt + 1], 32);
  const std::pair<std::uint16_t, bool> cases[] = {{0, true}, {32, true}, {16, false}, {0x2000, false}};
  for (const auto& [length, generated] : cases) {
    auto bytes = ours;
    bytes[lengthAt] = static_cast<std::uint8_t>(length >> 8);
    bytes[lengthAt + 1] = static_cast<std::uint8_t>(length & 0xFF);
    EXPECT_EQ(monocode::IsGeneratedSymbolFont(bytes), generated) << length;
  }
}

}  // namespace

namespace {

// Symbol fonts byte for byte as the suite has always written them, with and
// without the library's hinting, turned and plain glyphs.
TEST(SymbolFont, WrittenFontsKeepTheirBytes) {
  if (!fixture::DefaultFontStrings()) GTEST_SKIP() << "digests are taken with the default font strings";
  monocode::LibraryHinting hinting;
  hinting.fpgm = {0xB0, 0x00, 0x2C, 0xB0, 0x00, 0x2D};
  hinting.cvt = {0x00, 0x10, 0x00, 0x20, 0x00};
  hinting.prep = {0xB0, 0x01, 0x8D};
  hinting.gasp = {0x00, 0x01, 0x00, 0x01, 0xFF, 0xFF, 0x00, 0x03};
  hinting.maxpLimits = {2, 4, 8, 10, 0, 512, 3};
  struct Case {
    std::optional<monocode::LibraryHinting> hinting;
    int spaceDivisor;
    const char* digest;
  };
  const Case cases[] = {{std::nullopt, 2, "bcc6c0e25523a9ae"}, {hinting, 4, "0b2cd131ec1c4798"}};
  for (const Case& c : cases) {
    SymbolFontContent font("NAME007", 30, 4, c.spaceDivisor, c.hinting);
    const auto glyphs = ThreeGlyphs();
    font.AddGlyph(glyphs[0], false);
    font.AddGlyph({}, false);
    font.AddGlyph(glyphs[1], true);
    font.AddGlyph(glyphs[2], false);
    EXPECT_EQ(fixture::Digest(font.FileBytes()), c.digest) << c.spaceDivisor;
  }
}

}  // namespace
