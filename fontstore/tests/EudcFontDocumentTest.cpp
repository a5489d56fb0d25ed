#include "fontstore/EudcFontDocument.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "fontstore/EudcCodeSpace.h"
#include "fontstore/EudcFontFile.h"
#include "fontstore/EudcLink.h"
#include "fontstore/tests/FontFixtures.h"
#include "platform/core/tests/SuiteFixture.h"

namespace {

namespace fs = std::filesystem;
using namespace fontstore;
using store_fixture::Bytes;
using store_fixture::GetS16;
using store_fixture::GetU16;
using store_fixture::GetU32;
using store_fixture::MakeContour;
using store_fixture::SimplePoint;

const FontEmValues kEm1024{1024, 0, -203, 1023, 820};

std::uint16_t GlyphIdOfCode(Code code) { return GlyphIdOfPua(Big5ToPua(code)); }

// A square running counter-clockwise: a hole.
std::unique_ptr<outline::Contour> Hole(int left, int bottom, int size) {
  const double l = left, b = bottom, r = left + size, t = bottom + size;
  return MakeContour({{l, b}, {r, b}, {r, t}, {l, t}});
}

outline::GlyphOutline Outline(std::vector<std::unique_ptr<outline::Contour>> contours) {
  return store_fixture::MakeOutline(std::move(contours));
}

template <typename... C>
std::vector<std::unique_ptr<outline::Contour>> Contours(C... c) {
  std::vector<std::unique_ptr<outline::Contour>> list;
  (list.push_back(std::move(c)), ...);
  return list;
}

// Glyphs whose contours already run the right way, so saving keeps them as they are.
outline::GlyphOutline SquareWithHole() {
  return Outline(Contours(store_fixture::Square(100, 0, 600), Hole(250, 150, 300)));
}
outline::GlyphOutline TwentyPointsInThreeContours() {
  return Outline(Contours(store_fixture::Polygon(250, 300, 150, 8),
                          store_fixture::Polygon(700, 300, 150, 8, true),
                          store_fixture::Square(300, 600, 100)));
}
outline::GlyphOutline TwelvePointCurve() {
  return Outline(Contours(store_fixture::Polygon(500, 300, 300, 12, true)));
}
outline::GlyphOutline SmallSquare() { return Outline(Contours(store_fixture::Square(10, 10, 50))); }
outline::GlyphOutline NoContours() { return Outline({}); }

Bytes Encoded(const outline::GlyphOutline& glyph) { return EncodeGlyph(glyph, kEm1024).data; }

ino_t InodeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

class EudcFontDocumentTest : public ::testing::Test {
 protected:
  std::string Put(const Bytes& font, const std::string& name = "EUDC.tte") {
    const std::string path = dir_.File(name);
    store_fixture::WriteFileBytes(path, font);
    return path;
  }
  std::string Created() { return Put(store_fixture::CreatedFont()); }
  bool Write(EudcFontDocument& doc, Code code, outline::GlyphOutline glyph) {
    return doc.WriteGlyph(code, glyph);
  }

  store_fixture::TempDir dir_;
  fixture::PrefixScope prefix_{dir_.File("prefix")};
};

TEST_F(EudcFontDocumentTest, OpensACreatedFileWithItsEmAndCmap) {
  EudcFontDocument doc;
  ASSERT_TRUE(doc.Open("新細明體", Created()));
  EXPECT_EQ(doc.LastError(), StoreError::None);
  EXPECT_EQ(doc.NumGlyphs(), 6219);
  EXPECT_EQ(doc.UnitsPerEm(), 1024);
  EXPECT_EQ(doc.IndexToLocFormat(), 1);
  EXPECT_EQ(doc.NumberOfHMetrics(), 6219);
  EXPECT_EQ(doc.NumOfLongVerMetrics(), 6219);
  const FontEmValues em = doc.EmValues();
  EXPECT_EQ(em.emLeft, 0);
  EXPECT_EQ(em.emBottom, -203);
  EXPECT_EQ(em.emRight, 1023);
  EXPECT_EQ(em.emTop, 820);
  const outline::EmGeometry g = doc.Geometry();
  EXPECT_EQ(g.emBox, (outline::EmBox{0, -203, 1023, 820}));
  EXPECT_EQ(g.workingEm, 1024);
  const CmapSubtableChoice cmap = doc.CmapInUse();
  EXPECT_EQ(cmap.encodingId, 1);
  EXPECT_EQ(cmap.format, 4);
  EXPECT_EQ(doc.FaceName(), "新細明體");
}

TEST_F(EudcFontDocumentTest, CodesMapThroughTheChosenSubtable) {
  struct Case {
    const char* name;
    Bytes font;
    Code code;
    std::uint16_t glyphId;
  };
  const Bytes created = store_fixture::CreatedFont();
  const Bytes big5Format4 = store_fixture::FontWithCmap(
      store_fixture::CmapTable({{4, store_fixture::Format4Subtable(0xFA40, 0xFA50, 100)}}));
  const Bytes big5Format2 = store_fixture::FontWithCmap(
      store_fixture::CmapTable({{4, store_fixture::Format2Subtable(0xFA, 0xFB, 0x40, 0x7E, 10)}}));
  const Bytes both = store_fixture::FontWithCmap(
      store_fixture::CmapTable({{4, store_fixture::Format2Subtable(0xFA, 0xFA, 0x40, 0x7E, 10)},
                                {4, store_fixture::Format4Subtable(0xFA40, 0xFA50, 100)}}));
  const Case cases[] = {
      {"unicode: first code", created, 0xFA40, 2},
      {"unicode: last code", created, 0xC8FE, 6218},
      {"unicode: range 2", created, 0x8140, GlyphIdOfCode(0x8140)},
      {"unicode: not an EUDC code", created, 0xA140, 0},
      {"big5 format 4", big5Format4, 0xFA45, 105},
      {"big5 format 4, past the segment", big5Format4, 0xFA51, 0},
      {"big5 format 2", big5Format2, 0xFA41, 11},
      {"big5 format 2, second lead byte", big5Format2, 0xFB40, 10 + 63},
      {"big5 format 2, trail past entryCount", big5Format2, 0xFAA1, 0},
      {"big5 format 2, unmapped lead byte", big5Format2, 0xFC40, 0},
      {"format 2 wins over format 4", both, 0xFA41, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EudcFontDocument doc;
    ASSERT_TRUE(doc.Open(kSystemDefaultEudcFont, Put(c.font)));
    EXPECT_EQ(doc.CodeToGlyphId(c.code), c.glyphId);
  }
}

TEST_F(EudcFontDocumentTest, ANewFileReadsEmptyGlyphs) {
  EudcFontDocument doc;
  ASSERT_TRUE(doc.Open(kSystemDefaultEudcFont, Created()));
  for (Code code : {Code{0xFA40}, Code{0x8E40}, Code{0xC8FE}}) {
    outline::GlyphOutline glyph;
    ASSERT_TRUE(doc.ReadGlyph(code, glyph));
    EXPECT_TRUE(glyph.HasGlyph());
    EXPECT_EQ(glyph.ContourCount(), 0u);
  }
}

TEST_F(EudcFontDocumentTest, CodesTheFileDoesNotDefineFailForReadingAndWriting) {
  const std::string path = Put(store_fixture::FontWithCmap(
      store_fixture::CmapTable({{4, store_fixture::Format4Subtable(0xFA40, 0xFA50, 100)}})));
  const Bytes before = store_fixture::ReadFileBytes(path);
  EudcFontDocument doc;
  ASSERT_TRUE(doc.Open(kSystemDefaultEudcFont, path));
  for (Code code : {Code{0x00FA}, Code{0xFA51}}) {
    outline::GlyphOutline glyph;
    EXPECT_FALSE(doc.ReadGlyph(code, glyph));
    EXPECT_EQ(doc.LastError(), StoreError::CodeNotDefined);
    EXPECT_FALSE(Write(doc, code, SmallSquare()));
    EXPECT_EQ(doc.LastError(), StoreError::CodeNotDefined);
  }
  EXPECT_EQ(store_fixture::ReadFileBytes(path), before);
}

TEST_F(EudcFontDocumentTest, AWrittenGlyphReadsBackAndFreeTypeSeesTheSamePoints) {
  const std::string path = Created();
  EudcFontDocument doc;
  ASSERT_TRUE(doc.Open(kSystemDefaultEudcFont, path));
  const auto written = store_fixture::PointsOf(TwentyPointsInThreeContours());
  ASSERT_TRUE(Write(doc, 0xFA41, TwentyPointsInThreeContours()));

  outline::GlyphOutline back;
  ASSERT_TRUE(doc.ReadGlyph(0xFA41, back));
  EXPECT_EQ(store_fixture::PointsOf(back), written);

  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Face(library, path.c_str(), 0, &face), 0);
  ASSERT_EQ(FT_Load_Glyph(face, GlyphIdOfCode(0xFA41), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
  const FT_Outline& ft = face->glyph->outline;
  ASSERT_EQ(ft.n_contours, 3);
  std::vector<std::vector<SimplePoint>> seen(3);
  int point = 0;
  for (int c = 0; c < ft.n_contours; ++c) {
    for (; point <= ft.contours[c]; ++point) {
      seen[c].push_back({static_cast<int>(ft.points[point].x), static_cast<int>(ft.points[point].y),
                         (FT_CURVE_TAG(ft.tags[point]) == FT_CURVE_TAG_ON)});
    }
  }
  EXPECT_EQ(seen, written);
  EXPECT_EQ(face->glyph->metrics.horiAdvance, 1024);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

TEST_F(EudcFontDocumentTest, ContoursAreSavedRunningTheWayTrueTypeFills) {
  EudcFontDocument doc;
  ASSERT_TRUE(doc.Open(kSystemDefaultEudcFont, Created()));
  // Outer counter-clockwise, hole clockwise: both the wrong way round.
  auto glyph = Outline(Contours(Hole(100, 0, 600), store_fixture::Square(250, 150, 300)));
  ASSERT_TRUE(doc.WriteGlyph(0xFA40, glyph));
  EXPECT_EQ(store_fixture::PointsOf(glyph),
            store_fixture::PointsOf(SquareWithHole()));  // the window shows what was saved
  outline::GlyphOutline back;
  ASSERT_TRUE(doc.ReadGlyph(0xFA40, back));
  EXPECT_EQ(store_fixture::PointsOf(back), store_fixture::PointsOf(SquareWithHole()));
}

TEST_F(EudcFontDocumentTest, WritingAGlyphMovesWhatFollowsAndPatchesTheTables) {
  const std::string path = Created();
  const Bytes before = store_fixture::ReadFileBytes(path);
  EudcFontDocument doc;
  ASSERT_TRUE(doc.Open(kSystemDefaultEudcFont, path));
  const Code code = 0x8E40;  // glyph 787, in the middle of the file
  const std::uint16_t id = GlyphIdOfCode(code);
  const Bytes data = Encoded(TwentyPointsInThreeContours());
  ASSERT_TRUE(Write(doc, code, TwentyPointsInThreeContours()));
  const Bytes after = store_fixture::ReadFileBytes(path);

  EXPECT_EQ(after.size(), before.size() + data.size());
  const Bytes loca = store_fixture::TableOf(after, "loca");
  for (std::size_t i = 0; i <= 6219; ++i) {
    const std::uint32_t expected = i <= id ? (i == 0 ? 0 : 40) : 40 + static_cast<std::uint32_t>(data.size());
    ASSERT_EQ(GetU32(loca, 4 * i), expected) << i;
  }
  const auto glyf = *store_fixture::RecordOf(after, "glyf");
  EXPECT_EQ(glyf.length, 40 + data.size());
  EXPECT_EQ(glyf.checksum, 0u);
  EXPECT_EQ(Bytes(after.begin() + glyf.offset + 40, after.end()), data);

  const Bytes hmtx = store_fixture::TableOf(after, "hmtx");
  const Bytes vmtx = store_fixture::TableOf(after, "vmtx");
  EXPECT_EQ(GetU16(hmtx, 4 * id), 1024);
  EXPECT_EQ(GetS16(hmtx, 4 * id + 2), GetS16(data, 2));  // xMin - emLeft
  EXPECT_EQ(GetU16(vmtx, 4 * id), 1024);
  EXPECT_EQ(GetS16(vmtx, 4 * id + 2), 820 - GetS16(data, 8));  // emTop - yMax
  for (const char* tag : {"hmtx", "vmtx", "loca", "maxp"}) {
    char t[5] = {tag[0], tag[1], tag[2], tag[3], 0};
    const Bytes table = store_fixture::TableOf(after, t);
    EXPECT_EQ(store_fixture::RecordOf(after, t)->checksum, TableChecksum(table, table.size())) << tag;
  }
  const Bytes maxp = store_fixture::TableOf(after, "maxp");
  EXPECT_EQ(GetU16(maxp, 6), 20);
  EXPECT_EQ(GetU16(maxp, 8), 3);

  // A smaller glyph never lowers maxp.
  ASSERT_TRUE(Write(doc, 0xFA40, SmallSquare()));
  const Bytes maxpAfter = store_fixture::TableOf(store_fixture::ReadFileBytes(path), "maxp");
  EXPECT_EQ(GetU16(maxpAfter, 6), 20);
  EXPECT_EQ(GetU16(maxpAfter, 8), 3);
}

TEST_F(EudcFontDocumentTest, WritingGlyphsOneByOneGivesTheFileBuiltWithThem) {
  const std::string path = Created();
  EudcFontDocument doc;
  ASSERT_TRUE(doc.Open(kSystemDefaultEudcFont, path));
  // Grow, write before and after, shrink, and delete.
  ASSERT_TRUE(Write(doc, 0xFA41, SquareWithHole()));
  ASSERT_TRUE(Write(doc, 0xFA40, TwelvePointCurve()));
  ASSERT_TRUE(Write(doc, 0xC8FE, TwentyPointsInThreeContours()));
  ASSERT_TRUE(Write(doc, 0x8140, SquareWithHole()));
  ASSERT_TRUE(Write(doc, 0xFA41, SmallSquare()));
  ASSERT_TRUE(Write(doc, 0xFA40, NoContours()));

  std::vector<Bytes> glyphs(kEudcCodeCount);
  glyphs[GlyphIdOfCode(0xFA41) - 2] = Encoded(SmallSquare());
  glyphs[GlyphIdOfCode(0xC8FE) - 2] = Encoded(TwentyPointsInThreeContours());
  glyphs[GlyphIdOfCode(0x8140) - 2] = Encoded(SquareWithHole());
  EXPECT_EQ(store_fixture::ReadFileBytes(path), EudcFontFileImage(glyphs));
}

TEST_F(EudcFontDocumentTest, AnOutlineWithNothingInTheEmStoresTheEmptyGlyph) {
  const std::string path = Created();
  const Bytes created = store_fixture::ReadFileBytes(path);
  EudcFontDocument doc;
  ASSERT_TRUE(doc.Open(kSystemDefaultEudcFont, path));
  ASSERT_TRUE(Write(doc, 0xFA40, SquareWithHole()));
  ASSERT_TRUE(Write(doc, 0xFA40, Outline(Contours(store_fixture::Square(-500, 0, 100)))));
  const Bytes after = store_fixture::ReadFileBytes(path);
  EXPECT_EQ(after, created);  // range empty, data gone, metrics 0, maxp raised by the first write only
  EXPECT_EQ(GetU32(store_fixture::TableOf(after, "loca"), 4 * 3), 40u);
}

TEST_F(EudcFontDocumentTest, HoldingNoOutlineWritesNothing) {
  const std::string path = Created();
  EudcFontDocument doc;
  ASSERT_TRUE(doc.Open(kSystemDefaultEudcFont, path));
  // A glyph at the code, so that writing an empty one in its place would show.
  ASSERT_TRUE(Write(doc, 0xFA40, SquareWithHole()));
  const Bytes before = store_fixture::ReadFileBytes(path);
  const ino_t inode = InodeOf(path);
  const std::vector<std::string> names = dir_.Names();
  outline::GlyphOutline nothing;
  EXPECT_TRUE(doc.WriteGlyph(0xFA40, nothing));
  EXPECT_EQ(store_fixture::ReadFileBytes(path), before);
  EXPECT_EQ(InodeOf(path), inode);  // not even replaced by an equal copy
  EXPECT_EQ(dir_.Names(), names);
}

TEST_F(EudcFontDocumentTest, ShortLocaFilesAreReadAndWrittenWithHalvedOffsets) {
  const std::string path = Put(store_fixture::WithShortLoca(store_fixture::CreatedFont()));
  EudcFontDocument doc;
  ASSERT_TRUE(doc.Open(kSystemDefaultEudcFont, path));
  EXPECT_EQ(doc.IndexToLocFormat(), 0);
  ASSERT_TRUE(Write(doc, 0xFA41, TwelvePointCurve()));
  ASSERT_TRUE(Write(doc, 0xFA40, SquareWithHole()));
  std::vector<Bytes> glyphs(kEudcCodeCount);
  glyphs[0] = Encoded(SquareWithHole());
  glyphs[1] = Encoded(TwelvePointCurve());
  EXPECT_EQ(store_fixture::ReadFileBytes(path), store_fixture::WithShortLoca(EudcFontFileImage(glyphs)));
  outline::GlyphOutline back;
  ASSERT_TRUE(doc.ReadGlyph(0xFA41, back));
  EXPECT_EQ(store_fixture::PointsOf(back), store_fixture::PointsOf(TwelvePointCurve()));
}

TEST_F(EudcFontDocumentTest, ShortLocaRefusesAGlyphWhoseOffsetsWouldNotFit) {
  const std::string path = Put(store_fixture::WithShortLoca(store_fixture::CreatedFont()));
  EudcFontDocument doc;
  ASSERT_TRUE(doc.Open(kSystemDefaultEudcFont, path));
  // About 50000 bytes each: two fit below 131070, the third does not.
  auto big = [] {
    std::vector<store_fixture::P> pts;
    for (int i = 0; i < 10000; ++i) pts.push_back({i % 2 ? 0.0 : 1000.0, i % 2 ? -200.0 : 800.0});
    return Outline(Contours(MakeContour(pts)));
  };
  ASSERT_TRUE(Write(doc, 0xFA40, big()));
  ASSERT_TRUE(Write(doc, 0xFA41, big()));
  const Bytes before = store_fixture::ReadFileBytes(path);
  EXPECT_FALSE(Write(doc, 0xFA42, big()));
  EXPECT_EQ(doc.LastError(), StoreError::GlyphTooLarge);
  EXPECT_EQ(store_fixture::ReadFileBytes(path), before);
  EXPECT_TRUE(Write(doc, 0xFA42, SmallSquare()));  // a small one still fits
}

TEST_F(EudcFontDocumentTest, AGlyphTooLargeForTheFormatIsRefusedAndTheFileKept) {
  const std::string path = Created();
  const Bytes before = store_fixture::ReadFileBytes(path);
  EudcFontDocument doc;
  ASSERT_TRUE(doc.Open(kSystemDefaultEudcFont, path));
  std::vector<store_fixture::P> pts;
  for (int i = 0; i < 14000; ++i) pts.push_back({i % 2 ? 0.0 : 1000.0, i % 2 ? -200.0 : 800.0});
  EXPECT_FALSE(Write(doc, 0xFA40, Outline(Contours(MakeContour(pts)))));
  EXPECT_EQ(doc.LastError(), StoreError::GlyphTooLarge);
  EXPECT_EQ(store_fixture::ReadFileBytes(path), before);
}

TEST_F(EudcFontDocumentTest, SmallEmsAreEditedInScaledWorkingUnits) {
  const std::string path = Put(store_fixture::WithUnitsPerEm(store_fixture::CreatedFont(), 256));
  EudcFontDocument doc;
  ASSERT_TRUE(doc.Open(kSystemDefaultEudcFont, path));
  EXPECT_EQ(doc.Geometry().emScale, 4);
  EXPECT_EQ(doc.Geometry().workingEm, 1024);
  ASSERT_TRUE(Write(doc, 0xFA40, Outline(Contours(store_fixture::Square(43, 40, 400)))));
  const Bytes font = store_fixture::ReadFileBytes(path);
  const Bytes glyph(font.begin() + store_fixture::RecordOf(font, "glyf")->offset + 40, font.end());
  EXPECT_EQ(GetS16(glyph, 2), 10);                                  // xMin: 43 / 4
  EXPECT_EQ(GetS16(glyph, 6), 110);                                 // xMax: 443 / 4
  EXPECT_EQ(GetU16(store_fixture::TableOf(font, "hmtx"), 8), 256);  // advance = unitsPerEm
  outline::GlyphOutline back;
  ASSERT_TRUE(doc.ReadGlyph(0xFA40, back));
  EXPECT_EQ(store_fixture::PointsOf(back)[0][0], (SimplePoint{40, 40, true}));
}

TEST_F(EudcFontDocumentTest, AFileWithoutVheaGetsNoVerticalMetrics) {
  auto tables = store_fixture::SplitTables(store_fixture::CreatedFont());
  store_fixture::RemoveTable(tables, "vhea");
  const std::string path = Put(store_fixture::JoinTables(tables));
  const Bytes vmtxBefore = store_fixture::TableOf(store_fixture::ReadFileBytes(path), "vmtx");
  EudcFontDocument doc;
  ASSERT_TRUE(doc.Open(kSystemDefaultEudcFont, path));
  EXPECT_EQ(doc.NumOfLongVerMetrics(), 0);
  ASSERT_TRUE(Write(doc, 0xFA40, SquareWithHole()));
  const Bytes after = store_fixture::ReadFileBytes(path);
  EXPECT_EQ(store_fixture::TableOf(after, "vmtx"), vmtxBefore);
  EXPECT_EQ(GetU16(store_fixture::TableOf(after, "hmtx"), 8), 1024);
}

TEST_F(EudcFontDocumentTest, TablesLargerThan64KBAreWritten) {
  const std::string path = Put(store_fixture::WithGlyphCount(store_fixture::CreatedFont(), 20000));
  EudcFontDocument doc;
  ASSERT_TRUE(doc.Open(kSystemDefaultEudcFont, path));
  ASSERT_TRUE(Write(doc, 0xFA40, SquareWithHole()));
  const Bytes after = store_fixture::ReadFileBytes(path);
  const Bytes data = Encoded(SquareWithHole());
  const Bytes loca = store_fixture::TableOf(after, "loca");
  ASSERT_EQ(loca.size(), 4u * 20001);
  EXPECT_EQ(GetU32(loca, 4 * 2), 40u);
  EXPECT_EQ(GetU32(loca, 4 * 3), 40u + data.size());
  EXPECT_EQ(GetU32(loca, 4 * 20000), 40u + data.size());
  for (const char* tag : {"hmtx", "vmtx", "loca"}) {
    char t[5] = {tag[0], tag[1], tag[2], tag[3], 0};
    const Bytes table = store_fixture::TableOf(after, t);
    EXPECT_GT(table.size(), 65536u);
    EXPECT_EQ(store_fixture::RecordOf(after, t)->checksum, TableChecksum(table, table.size())) << tag;
  }
  outline::GlyphOutline back;
  ASSERT_TRUE(doc.ReadGlyph(0xFA40, back));
  EXPECT_EQ(store_fixture::PointsOf(back), store_fixture::PointsOf(SquareWithHole()));
}

TEST_F(EudcFontDocumentTest, AChangeAnotherProgramSavedMeanwhileIsKept) {
  const std::string path = Created();
  EudcFontDocument first;
  EudcFontDocument second;
  ASSERT_TRUE(first.Open(kSystemDefaultEudcFont, path));
  ASSERT_TRUE(second.Open(kSystemDefaultEudcFont, path));
  ASSERT_TRUE(Write(first, 0xFA40, SquareWithHole()));
  ASSERT_TRUE(Write(second, 0xFA41, TwelvePointCurve()));
  std::vector<Bytes> glyphs(2);
  glyphs[0] = Encoded(SquareWithHole());
  glyphs[1] = Encoded(TwelvePointCurve());
  EXPECT_EQ(store_fixture::ReadFileBytes(path), EudcFontFileImage(glyphs));
}

// Files that Open must refuse, each with the reason it gives.
TEST_F(EudcFontDocumentTest, OpenRefusesFilesItCannotEditWithTheirReason) {
  const Bytes created = store_fixture::CreatedFont();
  auto withTableRemoved = [&](const char(&tag)[5]) {
    auto tables = store_fixture::SplitTables(created);
    store_fixture::RemoveTable(tables, tag);
    return store_fixture::JoinTables(tables);
  };
  auto patched = [&](auto change) {
    Bytes font = created;
    change(font);
    return font;
  };
  auto field = [&](const char(&tag)[5], std::size_t at, std::uint16_t value) {
    return patched(
        [&](Bytes& f) { store_fixture::PutU16(f, store_fixture::RecordOf(f, tag)->offset + at, value); });
  };
  auto recordField = [&](const char(&tag)[5], std::size_t at, std::uint32_t value) {
    return patched(
        [&](Bytes& f) { store_fixture::PutU32(f, store_fixture::RecordPosition(f, tag) + at, value); });
  };
  auto hmtxBehindGlyf = [&] {
    auto tables = store_fixture::SplitTables(created);
    auto hmtx = *store_fixture::FindTable(tables, "hmtx");
    store_fixture::RemoveTable(tables, "hmtx");
    tables.push_back(hmtx);
    return store_fixture::JoinTables(tables);
  };
  struct Case {
    const char* name;
    Bytes font;
    StoreError error;
  };
  const Case cases[] = {
      {"no OS/2", withTableRemoved("OS/2"), StoreError::MissingTable},
      {"no head", withTableRemoved("head"), StoreError::MissingTable},
      {"no cmap", withTableRemoved("cmap"), StoreError::MissingTable},
      {"no hhea", withTableRemoved("hhea"), StoreError::MissingTable},
      {"no hmtx", withTableRemoved("hmtx"), StoreError::MissingTable},
      {"no maxp", withTableRemoved("maxp"), StoreError::MissingTable},
      {"no loca", withTableRemoved("loca"), StoreError::MissingTable},
      {"no glyf", withTableRemoved("glyf"), StoreError::MissingTable},
      {"no usable cmap subtable", store_fixture::FontWithCmap(store_fixture::CmapTable({})),
       StoreError::NoUsableCmap},
      {"hmtx behind glyf", hmtxBehindGlyf(), StoreError::GlyfNotLast},
      {"directory cut off", Bytes(created.begin(), created.begin() + 100), StoreError::DamagedFile},
      {"shorter than an offset table", Bytes(created.begin(), created.begin() + 8), StoreError::DamagedFile},
      {"loca offset past the end", recordField("loca", 8, 0x7FFFFFF0), StoreError::DamagedFile},
      {"glyf length past the end", recordField("glyf", 12, 100000), StoreError::DamagedFile},
      {"cmap subtable offset past the table", field("cmap", 8, 0x0100), StoreError::DamagedFile},
      {"cmap format 4 arrays past the table", field("cmap", 12 + 6, 0x4000), StoreError::DamagedFile},
      {"unitsPerEm 0", store_fixture::WithUnitsPerEm(created, 0), StoreError::DamagedFile},
      {"unitsPerEm 40000", store_fixture::WithUnitsPerEm(created, 40000), StoreError::DamagedFile},
      {"usWinAscent absurd", field("OS/2", 74, 40000), StoreError::DamagedFile},
      {"no em height", patched([](Bytes& f) {
         const auto os2 = store_fixture::RecordOf(f, "OS/2")->offset;
         store_fixture::PutU16(f, os2 + 74, 0);
         store_fixture::PutU16(f, os2 + 76, 0);
       }),
       StoreError::DamagedFile},
      {"indexToLocFormat 7", field("head", 50, 7), StoreError::DamagedFile},
      {"loca too short for numGlyphs", field("maxp", 4, 9000), StoreError::DamagedFile},
      {"OS/2 too short", recordField("OS/2", 12, 60), StoreError::DamagedFile},
      {"hmtx shorter than numberOfHMetrics", field("hhea", 34, 9000), StoreError::DamagedFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EudcFontDocument doc;
    EXPECT_FALSE(doc.Open(kSystemDefaultEudcFont, Put(c.font)));
    EXPECT_EQ(doc.LastError(), c.error);
    EXPECT_FALSE(doc.LastError().detail.empty());
    EXPECT_FALSE(StoreErrorText(doc.LastError().kind).empty());
  }
  EudcFontDocument doc;
  EXPECT_FALSE(doc.Open(kSystemDefaultEudcFont, dir_.File("missing.tte")));
  EXPECT_EQ(doc.LastError(), StoreError::CannotOpenRead);
}

TEST_F(EudcFontDocumentTest, AFileCutAnywhereIsRefused) {
  const Bytes created = store_fixture::CreatedFont();
  for (std::size_t length = 0; length < created.size(); length += length < 300 ? 1 : 97) {
    EudcFontDocument doc;
    EXPECT_FALSE(doc.Open(kSystemDefaultEudcFont, Put(Bytes(created.begin(), created.begin() + length))))
        << length;
  }
}

// Glyph data that is damaged inside an otherwise good file.
TEST_F(EudcFontDocumentTest, DamagedGlyphsGiveAnErrorAndAreNotWrittenOver) {
  Bytes good;
  {
    const std::string path = Created();
    EudcFontDocument doc;
    ASSERT_TRUE(doc.Open(kSystemDefaultEudcFont, path));
    ASSERT_TRUE(Write(doc, 0xFA40, SquareWithHole()));
    good = store_fixture::ReadFileBytes(path);
  }
  const std::size_t glyph = store_fixture::RecordOf(good, "glyf")->offset + 40;  // glyph 2's data
  const std::size_t loca = store_fixture::RecordOf(good, "loca")->offset;
  auto patched = [&](auto change) {
    Bytes font = good;
    change(font);
    return font;
  };
  struct Case {
    const char* name;
    Bytes font;
  };
  const Case cases[] = {
      {"loca points past glyf", patched([&](Bytes& f) { store_fixture::PutU32(f, loca + 4 * 3, 900000); })},
      {"loca entries decrease",
       patched([&](Bytes& f) { store_fixture::PutU32(f, loca + 4 * 2, GetU32(f, loca + 4 * 3) + 2); })},
      {"endPtsOfContours decreasing", patched([&](Bytes& f) { store_fixture::PutU16(f, glyph + 10, 9); })},
      {"flags run past the glyph", patched([&](Bytes& f) { store_fixture::PutU16(f, glyph + 12, 900); })},
      {"coordinates run past the glyph", patched([&](Bytes& f) {
         for (std::size_t i = 0; i < 8; ++i) f[glyph + 16 + i] = 0x01;  // every coordinate two bytes long
       })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Put(c.font);
    EudcFontDocument doc;
    ASSERT_TRUE(doc.Open(kSystemDefaultEudcFont, path));
    outline::GlyphOutline back;
    EXPECT_FALSE(doc.ReadGlyph(0xFA40, back));
    EXPECT_EQ(doc.LastError(), StoreError::DamagedFile);
    EXPECT_FALSE(back.HasGlyph());
  }
  // Writing where loca is out of order refuses before anything changes.
  const Bytes broken = patched([&](Bytes& f) { store_fixture::PutU32(f, loca + 4 * 5, 10); });
  const std::string path = Put(broken);
  EudcFontDocument doc;
  ASSERT_TRUE(doc.Open(kSystemDefaultEudcFont, path));
  EXPECT_FALSE(Write(doc, 0xFA41, TwelvePointCurve()));
  EXPECT_EQ(doc.LastError(), StoreError::DamagedFile);
  EXPECT_EQ(store_fixture::ReadFileBytes(path), broken);
}

TEST_F(EudcFontDocumentTest, ACmapPointingPastTheGlyphsIsAnError) {
  const std::string path = Put(store_fixture::FontWithCmap(
      store_fixture::CmapTable({{4, store_fixture::Format4Subtable(0xFA40, 0xFA50, 7000)}})));
  EudcFontDocument doc;
  ASSERT_TRUE(doc.Open(kSystemDefaultEudcFont, path));
  outline::GlyphOutline back;
  EXPECT_FALSE(doc.ReadGlyph(0xFA40, back));
  EXPECT_EQ(doc.LastError(), StoreError::DamagedFile);
}

TEST_F(EudcFontDocumentTest, TheFileIsNotHeldOpenBetweenOperations) {
  const std::string path = Created();
  EudcFontDocument doc;
  ASSERT_TRUE(doc.Open(kSystemDefaultEudcFont, path));
  outline::GlyphOutline glyph;
  ASSERT_TRUE(doc.ReadGlyph(0xFA40, glyph));
  core::File other;
  EXPECT_TRUE(other.Open(path, core::FileAccess::ReadWrite, core::FileShare::DenyAll));
}

TEST_F(EudcFontDocumentTest, GlyphExtentsListTheDataOfEveryGlyph) {
  const std::string path = Created();
  EudcFontDocument doc;
  ASSERT_TRUE(doc.Open(kSystemDefaultEudcFont, path));
  ASSERT_TRUE(Write(doc, 0xFA41, SquareWithHole()));
  const auto extents = doc.ReadGlyphExtents();
  ASSERT_TRUE(extents);
  ASSERT_EQ(extents->size(), 6219u);
  EXPECT_EQ((*extents)[0].Length(), 40u);
  EXPECT_EQ((*extents)[2].Length(), 0u);
  EXPECT_EQ((*extents)[3].Length(), Encoded(SquareWithHole()).size());
}

}  // namespace
