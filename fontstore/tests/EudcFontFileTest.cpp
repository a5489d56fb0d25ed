/*
 * Checks the EUDC font image produced by EudcFontFileImage and the file that CreateEudcFontFile
 * writes. The layout tests read the table directory and table bytes directly with the fixture
 * readers. The later tests write into a temporary directory and hand the file to FreeType and,
 * when it is installed, to fc-scan. Every expected offset assumes a 37-character notice;
 * NoticeShift carries any difference into the name table's length and, after 4-byte padding, into
 * every table stored after name.
 */
#include "fontstore/EudcFontFile.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "fontstore/EncodeTable.h"
#include "fontstore/Sfnt.h"
#include "fontstore/tests/FontFixtures.h"
#include "platform/core/tests/FontFixture.h"
#include "suite/BuildSettings.h"

namespace {

namespace fs = std::filesystem;
using namespace fontstore;
using store_fixture::Bytes;
using store_fixture::GetS16;
using store_fixture::GetU16;
using store_fixture::GetU32;

// The layout shifts by the notice's length beyond 37 characters (ASCII in
// the default build setting).
std::int64_t NoticeShift() {
  // Each extra character costs two bytes because the name strings are UTF-16: a 40-character
  // notice gives 2 * 3 = 6, and a shorter notice gives a negative shift.
  return 2 * (static_cast<std::int64_t>(std::strlen(suite::fontNoticeString)) - 37);
}

TEST(EudcFontFileTest, TablesLieWhereTheLayoutPutsThem) {
  const Bytes font = EudcFontFileImage();
  const std::int64_t shift = NoticeShift();
  // The image ends with glyf at 75440 + 40 = 75480, moved by the padded shift. With shift 0, (222
  // + 3) & ~3 = 224 and 224 - 224 = 0. With shift 4, (229 & ~3) - 224 = 4.
  EXPECT_EQ(static_cast<std::int64_t>(font.size()), 75480 + (((222 + shift + 3) & ~std::int64_t{3}) - 224));

  struct Expected {
    const char* tag;
    std::int64_t offset;
    std::uint32_t length;
    bool shifted;
  };
  // The tables are stored in this order, not in directory order. The first, at 252, follows the
  // 12-byte offset table and fifteen 16-byte records (12 + 240). Only name changes length with the
  // notice, and only the tables after it move.
  const Expected expected[] = {
      {"cvt ", 252, 2, false},      {"fpgm", 256, 4, false},   {"prep", 260, 7, false},
      {"name", 268, 222, false},    {"cmap", 492, 44, true},   {"OS/2", 536, 78, true},
      {"post", 616, 32, true},      {"hhea", 648, 36, true},   {"vhea", 684, 36, true},
      {"vmtx", 720, 24876, true},   {"head", 25596, 54, true}, {"hmtx", 25652, 24876, true},
      {"loca", 50528, 24880, true}, {"maxp", 75408, 32, true}, {"glyf", 75440, 40, true},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.tag);
    // RecordOf takes a NUL-terminated tag, so the four characters are copied into a five-byte
    // buffer.
    char tag[5] = {e.tag[0], e.tag[1], e.tag[2], e.tag[3], 0};
    const auto record = store_fixture::RecordOf(font, tag);
    ASSERT_TRUE(record);
    const std::uint32_t length =
        std::strcmp(e.tag, "name") == 0 ? static_cast<std::uint32_t>(222 + shift) : e.length;
    // Offsets move by the padded growth of name, not by the raw shift: name at 268 ends at 490 and
    // is padded to 492, where cmap starts.
    const std::int64_t paddedShift = ((222 + shift + 3) & ~std::int64_t{3}) - 224;
    EXPECT_EQ(record->offset, e.offset + (e.shifted ? paddedShift : 0));
    EXPECT_EQ(record->length, length);
    const Bytes table(font.begin() + record->offset, font.begin() + record->offset + record->length);
    // The store writes 0 as glyf's checksum, so that entry is compared against 0 rather than a
    // computed sum.
    EXPECT_EQ(record->checksum, std::strcmp(e.tag, "glyf") == 0 ? 0u : TableChecksum(table, table.size()));
  }

  // Offset table and a directory in ascending tag order.
  EXPECT_EQ(GetU32(font, 0), 0x00010000u);
  // numTables is 15, then searchRange is 128 (16 times 8, the largest power of two not above 15),
  // entrySelector is 3 (log2 of 8) and rangeShift is 112 (15 * 16 - 128).
  EXPECT_EQ(GetU16(font, 4), 15);
  EXPECT_EQ(GetU16(font, 6), 128);
  EXPECT_EQ(GetU16(font, 8), 3);
  EXPECT_EQ(GetU16(font, 10), 112);
  // Strictly ascending tags also rule out a duplicate entry.
  for (int i = 0; i + 1 < 15; ++i) {
    EXPECT_LT(std::memcmp(&font[12 + 16 * i], &font[12 + 16 * (i + 1)], 4), 0);
  }
  // Pad bytes are zero and the file ends with glyf.
  const auto glyf = store_fixture::RecordOf(font, "glyf");
  EXPECT_EQ(glyf->offset + glyf->length, font.size());
  // prep ends at 267 and name starts at 268, so byte 267 is the only pad byte between them.
  EXPECT_EQ(font[260 + 7], 0);
}

// The created file byte for byte, as the suite has always written it; store
// quirks (glyf's checksum 0, no checkSumAdjustment, glyf unpadded at the end)
// and the fixture's rewritten fonts included.
TEST(EudcFontFileTest, CreatedFilesKeepTheirBytes) {
  // The notice is stored in the name table, so the digests hold only for the default strings.
  if (!fixture::DefaultFontStrings()) GTEST_SKIP() << "digests are taken with the default font strings";
  EXPECT_EQ(fixture::Digest(EudcFontFileImage()), "0aea870b32b1f9d1");
  EXPECT_EQ(fixture::Digest(store_fixture::WithShortLoca(EudcFontFileImage())), "f3a12baa98320eb9");
  EXPECT_EQ(fixture::Digest(store_fixture::WithUnitsPerEm(EudcFontFileImage(), 2048)), "680f8ddb392ae525");
}

TEST(EudcFontFileTest, TableContentsAreTheFixedValues) {
  const Bytes font = EudcFontFileImage();
  // In head, unitsPerEm is at 18, yMin at 38 and indexToLocFormat at 50. A value of 1 there
  // selects long loca offsets, which is why loca is read with 32-bit values below.
  const Bytes head = store_fixture::TableOf(font, "head");
  EXPECT_EQ(GetU32(head, 8), 0u);  // checkSumAdjustment
  EXPECT_EQ(GetU32(head, 12), 0x5F0F3CF5u);
  EXPECT_EQ(GetU16(head, 18), 1024);
  EXPECT_EQ(GetS16(head, 38), -204);
  EXPECT_EQ(GetS16(head, 50), 1);

  const Bytes os2 = store_fixture::TableOf(font, "OS/2");
  // achVendID at offset 58 holds the four vendor bytes. Offsets 74 and 76 are usWinAscent and
  // usWinDescent, which sum to the em: 820 + 204 = 1024.
  EXPECT_EQ(std::string(os2.begin() + 58, os2.begin() + 62), std::string(suite::libraryVendorId, 4));
  EXPECT_EQ(GetU16(os2, 74), 820);
  EXPECT_EQ(GetU16(os2, 76), 204);
  EXPECT_EQ(GetU32(os2, 46), 0x31u);

  const Bytes cmap = store_fixture::TableOf(font, "cmap");
  // cmap is copied verbatim from EncodeTable, and its 44-byte length also appears little-endian in
  // the first two bytes of EncodeTableResource.
  const auto encodeTable = EncodeTable();
  EXPECT_EQ(cmap, Bytes(encodeTable.begin(), encodeTable.end()));
  const auto resource = EncodeTableResource();
  EXPECT_EQ(resource[0] | (resource[1] << 8), 44);

  const Bytes loca = store_fixture::TableOf(font, "loca");
  // 6219 glyphs need 6220 long offsets, which is 24880 bytes. Glyph 0 spans 0 to 40, the whole
  // glyf table, and every later offset is 40, so glyphs 1 and up are empty.
  EXPECT_EQ(GetU32(loca, 0), 0u);
  for (std::size_t i = 1; i <= 6219; ++i) ASSERT_EQ(GetU32(loca, 4 * i), 40u) << i;

  const Bytes hmtx = store_fixture::TableOf(font, "hmtx");
  const Bytes vmtx = store_fixture::TableOf(font, "vmtx");
  // Only the first metric pair is set (advance 1024, side bearing 32). hmtx is 6219 * 4 = 24876
  // bytes, and every byte after the first four is zero.
  EXPECT_EQ(GetU16(hmtx, 0), 1024);
  EXPECT_EQ(GetS16(hmtx, 2), 32);
  EXPECT_EQ(GetU16(vmtx, 0), 1024);
  EXPECT_EQ(GetS16(vmtx, 2), 32);
  EXPECT_EQ(std::count(hmtx.begin() + 4, hmtx.end(), 0), static_cast<std::ptrdiff_t>(hmtx.size() - 4));

  const Bytes maxp = store_fixture::TableOf(font, "maxp");
  // numGlyphs comes first, then maxPoints 8 and maxContours 2, which match the outline of glyph 0
  // checked with FreeType below.
  EXPECT_EQ(GetU16(maxp, 4), 6219);
  EXPECT_EQ(GetU16(maxp, 6), 8);
  EXPECT_EQ(GetU16(maxp, 8), 2);

  // The name strings, UTF-16 big-endian, nameID 0 first.
  const Bytes name = store_fixture::TableOf(font, "name");
  // Eight 12-byte records after the 6-byte header put the string storage at 6 + 96 = 102.
  EXPECT_EQ(GetU16(name, 2), 8);
  EXPECT_EQ(GetU16(name, 4), 102);
  auto nameString = [&](int id) {
    // Record i is expected to hold nameID i, so the id doubles as the record index.
    const std::size_t record = 6 + 12 * static_cast<std::size_t>(id);
    EXPECT_EQ(GetU16(name, record), 3);
    EXPECT_EQ(GetU16(name, record + 4), 0x0404);
    std::string text;
    // Each record stores its length at +8 and its offset into storage at +10. The loop keeps only
    // the low byte of each UTF-16 unit, which is enough for the ASCII strings compared here.
    const std::size_t at = 102 + GetU16(name, record + 10);
    for (std::size_t i = 0; i < GetU16(name, record + 8); i += 2)
      text += static_cast<char>(GetU16(name, at + i));
    return text;
  };
  EXPECT_EQ(nameString(0), suite::fontNoticeString);
  EXPECT_EQ(nameString(1), "EUDC");
  EXPECT_EQ(nameString(2), "Regular");
  EXPECT_EQ(nameString(7), "00");
}

TEST(EudcFontFileTest, CreateWritesTheImageAndReplacesAnExistingFileWhole) {
  store_fixture::TempDir dir;
  const std::string path = dir.File("EUDC.tte");
  // The 200000-byte filler is larger than the image, so equality also proves the old file was cut
  // to the new length rather than overwritten in place.
  store_fixture::WriteFileBytes(path, Bytes(200000, 0x55));
  ASSERT_TRUE(CreateEudcFontFile(path));
  EXPECT_EQ(store_fixture::ReadFileBytes(path), EudcFontFileImage());
  EXPECT_TRUE(IsValidFontFile(path));
  // The listing shows that no temporary file remains beside the target.
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"EUDC.tte"});  // no copy left behind

  // When the parent directory does not exist, creation fails instead of creating folders.
  EXPECT_FALSE(CreateEudcFontFile(dir.File("missing/EUDC.tte")));
}

TEST(EudcFontFileTest, CreatingThroughASymbolicLinkWritesItsTarget) {
  store_fixture::TempDir dir;
  fs::create_directory(dir.File("fonts"));
  const std::string target = dir.File("fonts/real.tte");
  store_fixture::WriteFileBytes(target, Bytes(10, 1));
  // The link is relative, so it resolves against the temporary directory that holds it.
  fs::create_symlink("fonts/real.tte", dir.File("link.tte"));
  ASSERT_TRUE(CreateEudcFontFile(dir.File("link.tte")));
  // The link itself survives, and the bytes land in its target.
  EXPECT_TRUE(fs::is_symlink(dir.File("link.tte")));
  EXPECT_EQ(store_fixture::ReadFileBytes(target), EudcFontFileImage());
}

TEST(EudcFontFileTest, AFileAnotherCopyOfTheSuiteHasOpenIsNotReplaced) {
  store_fixture::TempDir dir;
  const std::string path = dir.File("EUDC.tte");
  const Bytes before(1000, 7);
  store_fixture::WriteFileBytes(path, before);
  core::File reader;
  // The reader's DenyWrite share keeps the file busy. Creation must fail and leave both the bytes
  // and the directory as they were.
  ASSERT_TRUE(reader.Open(path, core::FileAccess::Read, core::FileShare::DenyWrite));
  EXPECT_FALSE(CreateEudcFontFile(path));
  reader.Close();
  EXPECT_EQ(store_fixture::ReadFileBytes(path), before);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"EUDC.tte"});
}

// Owns a FreeType library and one face opened from a path, and releases the face before the
// library. Face() is null when opening failed, so callers check it before use.
class FreeTypeFace {
 public:
  explicit FreeTypeFace(const std::string& path) {
    if (FT_Init_FreeType(&library_) != 0) return;
    // On failure the face is reset to null, so the destructor does not release it.
    if (FT_New_Face(library_, path.c_str(), 0, &face_) != 0) face_ = nullptr;
  }
  ~FreeTypeFace() {
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
  }
  FT_Face Face() const { return face_; }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

TEST(EudcFontFileTest, FreeTypeOpensTheFileAndLoadsEveryGlyph) {
  store_fixture::TempDir dir;
  const std::string path = dir.File("EUDC.tte");
  ASSERT_TRUE(CreateEudcFontFile(path));
  FreeTypeFace ft(path);
  FT_Face face = ft.Face();
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->num_glyphs, 6219);
  EXPECT_EQ(face->units_per_EM, 1024);
  EXPECT_TRUE(FT_IS_SFNT(face));
  EXPECT_STREQ(face->family_name, "EUDC");
  // Unscaled, unhinted loading returns outlines in font units, so the points compare directly with
  // the 1024-unit em. Only glyph 0 has contours.
  for (FT_UInt id = 0; id < 6219; ++id) {
    ASSERT_EQ(FT_Load_Glyph(face, id, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0) << id;
    const FT_Outline& outline = face->glyph->outline;
    ASSERT_EQ(outline.n_contours, id == 0 ? 2 : 0) << id;
    if (id == 0) {
      EXPECT_EQ(outline.n_points, 8);
      EXPECT_EQ(outline.points[0].x, 32);
      EXPECT_EQ(outline.points[0].y, -172);
      EXPECT_EQ(outline.points[2].x, 992);
    }
  }
  // Hinted loading at a pixel size runs the font's programs too.
  ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, 24), 0);
  EXPECT_EQ(FT_Load_Glyph(face, 0, FT_LOAD_DEFAULT), 0);
  // The cmap maps 0xE000 to glyph 2 and continues consecutively: 0xF848 - 0xE000 = 6216, plus 2
  // gives 6218, the last glyph. A code outside the mapped range, such as 0x4E00, gives glyph 0.
  EXPECT_EQ(FT_Get_Char_Index(face, 0xE000), 2u);
  EXPECT_EQ(FT_Get_Char_Index(face, 0xF848), 6218u);
  EXPECT_EQ(FT_Get_Char_Index(face, 0x4E00), 0u);
}

TEST(EudcFontFileTest, FontconfigScansTheFileAsTrueType) {
  const char* candidates[] = {"/usr/bin/fc-scan", "/usr/local/bin/fc-scan", "/bin/fc-scan"};
  std::string fcScan;
  // The loop does not break, so the last candidate that exists is the one used.
  for (const char* c : candidates) {
    if (fs::exists(c)) fcScan = c;
  }
  if (fcScan.empty()) GTEST_SKIP() << "fc-scan is not installed";
  store_fixture::TempDir dir;
  const std::string path = dir.File("EUDC.tte");
  ASSERT_TRUE(CreateEudcFontFile(path));
  // Single quotes wrap the path for the shell, and stderr is dropped so that only the formatted
  // result is read.
  const std::string command = fcScan + " --format '%{fontformat}|%{family}' '" + path + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[256] = {};
  // One byte is held back so the buffer stays NUL-terminated, and the comparison uses the count
  // actually read.
  const std::size_t n = fread(buffer, 1, sizeof buffer - 1, pipe);
  pclose(pipe);
  EXPECT_EQ(std::string(buffer, n), "TrueType|EUDC");
}

}  // namespace
