/*
 * Checks that FontFile opens, picks faces from, maps codes through and reads loca and glyf from
 * library fonts the fixture builds, and that WriteEudcFromLibrary turns them into a readable EUDC
 * file. Each test builds a LibraryFontSpec, writes it with LibraryFontTest::Write into a temporary
 * folder, opens it with FontFile and compares what comes back with the spec's own glyph bytes.
 * EudcCopies and OnePass build the reference extraction: the missing glyph plus each mapped EUDC
 * code, copied raw so bytes can be compared. Record reads the table directory straight from the
 * bytes, so table contents are checked without FontFile. The last tests repeat the reads on
 * installed system fonts against FreeType and skip when those fonts are absent.
 */
#include "fontstore/FontFile.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>

#include "fontstore/BigEndian.h"
#include "fontstore/EudcCodeSpace.h"
#include "fontstore/EudcFromLibrary.h"
#include "fontstore/tests/LibraryFontFixture.h"
#include "platform/core/tests/FontFixture.h"
#include "platform/core/tests/OutlineFontBuilder.h"
#include "platform/core/tests/SuiteFixture.h"

namespace {

using fontstore::FontFile;
using fontstore::StoreError;
using fontstore::GlyphCopy;
using Bytes = std::vector<std::uint8_t>;

// Reads the whole file. A path that cannot be opened leaves the stream failed, so the iterator
// starts at end and the result is empty.
Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The glyph id a Big5 code gets in the derived file: the code goes to its PUA code point, and that
// point to a glyph id.
std::uint16_t TargetOf(std::uint16_t code) { return fontstore::GlyphIdOfPua(fontstore::Big5ToPua(code)); }

// The copies an extraction makes: the missing glyph, then every EUDC code
// the library maps, in the order given.
std::vector<GlyphCopy> EudcCopies(FontFile& library, const std::vector<std::uint16_t>& codes) {
  // Glyph 0 goes to glyph 0 first, so every extraction carries the missing glyph.
  std::vector<GlyphCopy> copies{{0, 0}};
  for (std::uint16_t code : codes) {
    // A code the library leaves unmapped gives glyph id 0 and is skipped, so the list can be
    // shorter than codes plus one.
    if (const std::uint16_t source = library.CodeToGlyphId(code)) copies.push_back({source, TargetOf(code)});
  }
  return copies;
}

// The new file's table of that tag, from its bytes.
struct TableView {
  // A directory record's three 32-bit fields. All stay 0 when the tag is absent.
  std::uint32_t checksum = 0, offset = 0, length = 0;
};
// Walks the sfnt directory: numTables at byte 4, then 16-byte records from byte 12 (tag, checksum,
// offset, length). The third record, for instance, starts at 12 + 32 = 44, with its offset read at
// 52 and its length at 56. A file too short for a count reads as no tables.
TableView Record(const Bytes& file, const char (&tag)[5]) {
  const std::uint16_t n = fontstore::ReadU16(file, 4).value_or(0);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t r = 12 + 16 * i;
    if (std::equal(tag, tag + 4, file.begin() + static_cast<std::ptrdiff_t>(r))) {
      return {*fontstore::ReadU32(file, r + 4), *fontstore::ReadU32(file, r + 8),
              *fontstore::ReadU32(file, r + 12)};
    }
  }
  return {};
}

// Each test gets its own TempFolder. Write and OnePass put their files in it, so tests can check
// the folder's contents.
class LibraryFontTest : public ::testing::Test {
 protected:
  // The write is a non-fatal expectation, so the path comes back even if the bytes were not
  // written.
  std::string Write(const std::string& name, const fixture::LibraryFontSpec& spec) {
    const std::string path = folder_.File(name);
    EXPECT_TRUE(fixture::WriteBytes(path, fixture::BuildLibraryFont(spec)));
    return path;
  }

  // The raw, unscreened extraction that other outputs are compared against. It always writes
  // onepass.tte, so a second call overwrites the first.
  Bytes OnePass(const std::string& libraryPath, const std::vector<GlyphCopy>& copies) {
    const std::string newPath = folder_.File("onepass.tte");
    FontFile library;
    // The third argument requires the library's vendor ID. The empty braces on the next call leave
    // the other options at their defaults.
    EXPECT_TRUE(library.Open(libraryPath, core::FileAccess::Read, true)) << library.LastError().detail;
    // The layout alone: every glyph byte for byte, unscreened.
    const auto result =
        fontstore::WriteEudcFromLibrary(library, copies, newPath, {}, fontstore::GlyphScreening::CopyRaw);
    EXPECT_TRUE(result.Ok()) << result.detail;
    return ReadFile(newPath);
  }

  fixture::TempFolder folder_{"fontfile"};
};

// ---- Open and the reads ------------------------------------------------------

TEST_F(LibraryFontTest, OpenAcceptsOnlyWhatItCanRead) {
  // Only the vendor ID differs from a good font, so the vendor check alone must reject it.
  fixture::LibraryFontSpec foreign = fixture::FullSetLibraryFont("AR PL Foreign");
  foreign.vendorId = "ZZZZ";
  const std::string good = Write("good.ttf", fixture::FullSetLibraryFont("AR PL Good"));
  const std::string other = Write("foreign.ttf", foreign);
  Bytes cut = fixture::BuildLibraryFont(fixture::FullSetLibraryFont("AR PL Cut"));
  // Half the bytes keep the header and directory but lose tables past the cut, which Open reports
  // as MissingTable rather than NotAFont.
  cut.resize(cut.size() / 2);
  ASSERT_TRUE(fixture::WriteBytes(folder_.File("cut.ttf"), cut));
  ASSERT_TRUE(fixture::WriteBytes(folder_.File("text.ttf"), Bytes{'h', 'e', 'l', 'l', 'o'}));
  // A directory with a font's name must fail at the open, not at parsing.
  std::filesystem::create_directory(folder_.File("folder.ttf"));

  struct Case {
    std::string path;
    bool requireVendor;
    fontstore::FontFileScope scope;
    StoreError expected;
  };
  using fontstore::FontFileScope;
  // Foreign vendors are refused under both scopes and only accepted when the vendor check is off.
  // Each failure kind gets its own file.
  const Case cases[] = {
      {good, true, FontFileScope::Full, StoreError::None},
      {good, true, FontFileScope::Reduced, StoreError::None},
      {other, true, FontFileScope::Full, StoreError::ForeignVendor},
      {other, true, FontFileScope::Reduced, StoreError::ForeignVendor},
      {other, false, FontFileScope::Full, StoreError::None},
      {folder_.File("missing.ttf"), false, FontFileScope::Full, StoreError::CannotOpenRead},
      {folder_.File("folder.ttf"), false, FontFileScope::Full, StoreError::CannotOpenRead},
      {folder_.File("text.ttf"), false, FontFileScope::Full, StoreError::NotAFont},
      {folder_.File("cut.ttf"), false, FontFileScope::Full, StoreError::MissingTable},
  };
  for (const Case& c : cases) {
    FontFile font;
    // Open's result, LastError and IsOpen must all agree on success.
    EXPECT_EQ(font.Open(c.path, core::FileAccess::Read, c.requireVendor, c.scope),
              c.expected == StoreError::None)
        << c.path;
    EXPECT_EQ(font.LastError(), c.expected) << c.path << ": " << font.LastError().detail;
    EXPECT_EQ(font.IsOpen(), c.expected == StoreError::None);
  }
}

// Each face of a collection reads as the font it was before it went into
// the collection, and an EUDC file built from a face is the one built from
// that font alone.
TEST_F(LibraryFontTest, CollectionFacesReadLikeTheirFonts) {
  fixture::LibraryFontSpec first = fixture::FullSetLibraryFont("AR PL First");
  // The two faces differ in glyph count, loca format, cmap format and glyph order, so a face read
  // with the other face's settings would fail.
  fixture::AddEudcGlyphs(first, fixture::EudcCodes(40), 1);
  fixture::LibraryFontSpec second = fixture::CommonOnlyLibraryFont("AR PL Second");
  fixture::AddEudcGlyphs(second, fixture::EudcCodes(60), 2);
  second.shortLoca = true;
  second.cmapFormat = fixture::LibraryCmapFormat::Format2;
  second.glyphOrderSeed = 3;
  const std::vector<fixture::LibraryFontSpec> specs{first, second};
  const std::string ttc = folder_.File("pair.ttc");
  ASSERT_TRUE(fixture::WriteBytes(
      ttc, fixture::CollectFonts({fixture::BuildLibraryFont(first), fixture::BuildLibraryFont(second)})));

  for (std::uint32_t face = 0; face < specs.size(); ++face) {
    SCOPED_TRACE(face);
    const std::string alone = Write("alone.ttf", specs[face]);
    FontFile font;
    ASSERT_TRUE(font.Open(ttc, core::FileAccess::Read, true, fontstore::FontFileScope::Full, face))
        << font.LastError().detail;
    EXPECT_EQ(font.FaceIndex(), face);
    EXPECT_EQ(font.FaceCount(), 2u);
    // Face 0 keeps the default long loca (1). Face 1 asks for short loca (0).
    EXPECT_EQ(font.IndexToLocFormat(), face == 0 ? 1 : 0);
    for (const fixture::LibraryGlyph& g : specs[face].glyphs) {
      const auto data = font.ReadGlyphData(font.CodeToGlyphId(g.code));
      ASSERT_TRUE(data) << std::hex << g.code;
      Bytes expected = g.data;
      // Short loca stores offsets halved, so glyph data is padded to even length. Odd-length data
      // reads back with one trailing zero.
      if (specs[face].shortLoca && expected.size() % 2 != 0) expected.push_back(0);
      EXPECT_EQ(*data, expected) << std::hex << g.code;
    }
    // Sixty codes are asked for on both faces. EudcCopies drops those a face does not map, so each
    // face yields its own copy list.
    const auto copies = EudcCopies(font, fixture::EudcCodes(60));
    // This uses the default screening, and the comparison expects the same bytes as OnePass's raw
    // copy of the stand-alone font.
    ASSERT_TRUE(fontstore::WriteEudcFromLibrary(font, copies, folder_.File("from-face.tte")).Ok());
    font.Close();
    EXPECT_EQ(ReadFile(folder_.File("from-face.tte")), OnePass(alone, copies));

    FontFile reduced;
    ASSERT_TRUE(reduced.Open(ttc, core::FileAccess::Read, true, fontstore::FontFileScope::Reduced, face));
    // Under Reduced scope cmap and loca still work: the full-set code's glyph has data only in the
    // first face.
    const auto probe = reduced.ReadLocaPair(reduced.CodeToGlyphId(fixture::kFullSetCode));
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->start < probe->end, face == 0);  // full set, then common characters only
  }
}

// A face the file does not hold, and collection headers that cannot be right.
TEST_F(LibraryFontTest, CollectionFacesThatAreNotThereAreRefused) {
  const Bytes font = fixture::BuildLibraryFont(fixture::FullSetLibraryFont("AR PL Face"));
  // The same font twice, so the two faces differ only in where they sit. The header holds numFonts
  // at byte 8 and face offsets from byte 12: face 0's at 12, face 1's at 16.
  const Bytes pair = fixture::CollectFonts({font, font});
  auto variant = [&](auto change) {
    Bytes bytes = pair;
    change(bytes);
    return bytes;
  };
  // Cut just after the second face's directory: its tables are gone.
  const Bytes secondCut = variant([](Bytes& b) { b.resize(*fontstore::ReadU32(b, 16) + 200); });
  struct Case {
    const char* what;
    Bytes file;
    std::uint32_t face;
    StoreError expected;
    std::uint32_t faceCount;
  };
  // FaceCount must come from the header even when Open fails. A plain font counts as one face.
  // With a count of 0x40000000 the offset table alone would need 4 GiB, so any face is refused.
  const Case cases[] = {
      {"a font file's second face", font, 1, StoreError::NotAFont, 1},
      {"a third face of two", pair, 2, StoreError::NotAFont, 2},
      {"a face far beyond the count", pair, 0xFFFFFFFF, StoreError::NotAFont, 2},
      {"the header alone", Bytes(pair.begin(), pair.begin() + 12), 0, StoreError::NotAFont, 2},
      {"offsets past the file's end", variant([](Bytes& b) { fontstore::WriteU32(b, 8, 0x40000000); }),
       0x3FFFFFFF, StoreError::NotAFont, 0x40000000},
      {"a face offset past the end", variant([](Bytes& b) { fontstore::WriteU32(b, 16, 0xFFFFFFF0); }), 1,
       StoreError::NotAFont, 2},
      {"a face pointing at the header", variant([](Bytes& b) { fontstore::WriteU32(b, 12, 0); }), 0,
       StoreError::NotAFont, 2},
      {"tables cut off at the end", secondCut, 1, StoreError::MissingTable, 2},
      {"the face before them", secondCut, 0, StoreError::None, 2},
  };
  // Every case reuses case.ttc, overwriting the previous bytes.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = folder_.File("case.ttc");
    ASSERT_TRUE(fixture::WriteBytes(path, c.file));
    FontFile opened;
    EXPECT_EQ(opened.Open(path, core::FileAccess::Read, true, fontstore::FontFileScope::Full, c.face),
              c.expected == StoreError::None);
    EXPECT_EQ(opened.LastError(), c.expected) << opened.LastError().detail;
    EXPECT_EQ(opened.FaceCount(), c.faceCount);
  }
}

TEST_F(LibraryFontTest, AnOpenFontDeniesWritingToOthersUntilClosed) {
  const std::string path = Write("lib.ttf", fixture::FullSetLibraryFont("AR PL Lock"));
  FontFile font;
  ASSERT_TRUE(font.Open(path, core::FileAccess::Read, true));
  core::File writer;
  // While a FontFile holds the file, a read-write open fails even with DenyNone sharing.
  EXPECT_FALSE(writer.Open(path, core::FileAccess::ReadWrite, core::FileShare::DenyNone));
  FontFile reader;
  // A second read-only FontFile still opens, so reads are shared and only writes are denied.
  EXPECT_TRUE(reader.Open(path, core::FileAccess::Read, true));
  reader.Close();
  font.Close();
  // Writing is allowed again once both holders have closed.
  EXPECT_TRUE(writer.Open(path, core::FileAccess::ReadWrite, core::FileShare::DenyNone));
}

// Every mapped code reaches its own glyph data, whatever the glyph order,
// cmap format or loca format.
TEST_F(LibraryFontTest, CodesReachTheirGlyphData) {
  // Both loca formats with both cmap formats, four fonts in all, each with shuffled glyph order.
  for (const bool shortLoca : {false, true}) {
    for (const auto format : {fixture::LibraryCmapFormat::Format4, fixture::LibraryCmapFormat::Format2}) {
      fixture::LibraryFontSpec spec = fixture::FullSetLibraryFont("AR PL Codes");
      fixture::AddEudcGlyphs(spec, fixture::EudcCodes(300));
      // An empty glyph still needs a nonzero id and must read back as zero bytes, not as a
      // failure.
      spec.glyphs.push_back({0xC6A1, {}});  // an empty glyph
      spec.glyphOrderSeed = 7;
      spec.shortLoca = shortLoca;
      spec.cmapFormat = format;
      FontFile font;
      ASSERT_TRUE(font.Open(Write("codes.ttf", spec), core::FileAccess::Read, true))
          << font.LastError().detail;
      EXPECT_EQ(font.IndexToLocFormat(), shortLoca ? 0 : 1);
      for (const fixture::LibraryGlyph& g : spec.glyphs) {
        const std::uint16_t id = font.CodeToGlyphId(g.code);
        ASSERT_NE(id, 0) << std::hex << g.code;
        const auto data = font.ReadGlyphData(id);
        ASSERT_TRUE(data);
        Bytes expected = g.data;
        if (shortLoca && expected.size() % 2 != 0) expected.push_back(0);
        EXPECT_EQ(*data, expected) << std::hex << g.code;
      }
      // Codes outside the font's cmap map to the missing glyph.
      EXPECT_EQ(font.CodeToGlyphId(0xA441), 0);
      EXPECT_EQ(font.CodeToGlyphId(0x0041), 0);
    }
  }
}

TEST_F(LibraryFontTest, LocaReadsStayInsideLocaAndGlyf) {
  fixture::LibraryFontSpec spec = fixture::FullSetLibraryFont("AR PL Loca");
  Bytes bytes = fixture::BuildLibraryFont(spec);
  const std::string path = folder_.File("loca.ttf");
  ASSERT_TRUE(fixture::WriteBytes(path, bytes));
  FontFile font;
  ASSERT_TRUE(font.Open(path, core::FileAccess::Read, true));
  // loca has NumGlyphs + 1 entries and a pair reads entries id and id + 1, so NumGlyphs - 1 is the
  // last readable id.
  EXPECT_TRUE(font.ReadLocaPair(font.NumGlyphs() - 1));
  EXPECT_FALSE(font.ReadLocaPair(font.NumGlyphs()));  // no entry numGlyphs + 1
  EXPECT_FALSE(font.ReadLocaPair(0xFFFF));
  font.Close();

  // The last entry pointing past glyf's end makes that glyph unreadable.
  const TableView loca = Record(bytes, "loca");
  // In long loca the last four bytes are the final end offset. Moving it far past glyf damages
  // only the last glyph's range, so glyph 0 still reads.
  fontstore::WriteU32(bytes, loca.offset + loca.length - 4, 0x7FFFFFF0);
  ASSERT_TRUE(fixture::WriteBytes(path, bytes));
  ASSERT_TRUE(font.Open(path, core::FileAccess::Read, true));
  EXPECT_TRUE(font.ReadLocaPair(0));
  EXPECT_FALSE(font.ReadLocaPair(font.NumGlyphs() - 1));
  EXPECT_EQ(font.LastError(), StoreError::DamagedFile);
  EXPECT_FALSE(font.ReadGlyphData(font.NumGlyphs() - 1));
}

// ---- the EUDC file built from a library font ----------------------------------

TEST_F(LibraryFontTest, CopiesLandInGlyphIdOrderWithPaddedData) {
  fixture::LibraryFontSpec spec = fixture::FullSetLibraryFont("AR PL Order");
  const Bytes odd = fixture::SimpleGlyph({3}, 0, 5);  // 29 bytes
  const Bytes big = fixture::SimpleGlyph({5, 6, 7}, 2, 6);
  ASSERT_EQ(odd.size() % 2, 1u);
  spec.glyphs.push_back({0xFA40, odd});
  spec.glyphs.push_back({0xFA41, big});
  const std::string path = Write("order.ttf", spec);
  FontFile library;
  ASSERT_TRUE(library.Open(path, core::FileAccess::Read, true));
  const std::uint16_t oddId = library.CodeToGlyphId(0xFA40), bigId = library.CodeToGlyphId(0xFA41);
  const auto missing = library.ReadGlyphData(0);
  library.Close();

  // Targets are given out of order, 3770 before 100, to show that data is laid out by target id
  // and not by list order.
  const Bytes file = OnePass(path, {{0, 0}, {bigId, 3770}, {oddId, 100}});
  const TableView glyf = Record(file, "glyf"), loca = Record(file, "loca"), maxp = Record(file, "maxp");
  // The new file uses long loca, so entry id sits at 4 × id.
  auto entry = [&](std::size_t id) { return *fontstore::ReadU32(file, loca.offset + 4 * id); };
  for (std::size_t id = 0; id < fontstore::kDerivedGlyphCount; ++id)
    ASSERT_LE(entry(id), entry(id + 1)) << id;
  // Glyph 0 holds the missing glyph and ids 1 to 99 are empty, so entries 1 and 100 both equal its
  // size.
  EXPECT_EQ(entry(1), missing->size());
  EXPECT_EQ(entry(100), missing->size());
  EXPECT_EQ(entry(101) - entry(100), odd.size() + 1);  // padded to even
  EXPECT_EQ(entry(3770), entry(101));                  // 100's data before 3770's
  EXPECT_EQ(entry(3771) - entry(3770), big.size());
  // glyf ends at the final loca entry. Its length is missing + 30 + big: 29 bytes padded to 30 for
  // the odd glyph.
  EXPECT_EQ(entry(6219), glyf.length);
  EXPECT_EQ(glyf.length, missing->size() + odd.size() + 1 + big.size());
  EXPECT_EQ(file.size(), std::size_t{glyf.offset} + glyf.length);  // the file ends at glyf's end
  const auto at = [&](std::uint32_t offset, std::size_t n) {
    return Bytes(file.begin() + glyf.offset + offset, file.begin() + glyf.offset + offset + n);
  };
  EXPECT_EQ(at(entry(100), odd.size()), odd);
  EXPECT_EQ(file[glyf.offset + entry(100) + odd.size()], 0);
  EXPECT_EQ(at(entry(3770), big.size()), big);
  // maxPoints (byte 6) and maxContours (byte 8) come from big, whose three contours hold 18
  // points. The odd glyph has one contour of 3.
  EXPECT_EQ(fontstore::ReadU16(file, maxp.offset + 6), 18);  // 5 + 6 + 7 points
  EXPECT_EQ(fontstore::ReadU16(file, maxp.offset + 8), 3);
  // Advances of copied glyphs only; head keeps the library's values but revision and loca format.
  const TableView hmtx = Record(file, "hmtx"), head = Record(file, "head");
  // Each hmtx record is 4 bytes. Glyph 100 gets the library's advance, and the uncopied glyph 101
  // gets 0.
  EXPECT_EQ(fontstore::ReadU16(file, hmtx.offset + 4 * 100), 1024);
  EXPECT_EQ(fontstore::ReadU16(file, hmtx.offset + 4 * 101), 0);
  // Byte 4 of head is fontRevision, set to 1.0. Byte 50 is indexToLocFormat, set to 1 (long).
  EXPECT_EQ(fontstore::ReadU32(file, head.offset + 4), 0x00010000u);
  EXPECT_EQ(fontstore::ReadS16(file, head.offset + 50), 1);
  for (const char* tag : {"loca", "hmtx", "vmtx", "maxp", "OS/2", "head", "cmap"}) {
    // Each tag literal is four characters plus a NUL, so it can be viewed as the char[5] that
    // Record takes.
    const TableView t = Record(file, *reinterpret_cast<const char(*)[5]>(tag));
    EXPECT_EQ(t.checksum, fontstore::TableChecksum(std::span(file).subspan(t.offset), t.length)) << tag;
  }
}

// The library fonts the fixture builds and the EUDC files built from them,
// byte for byte as the suite has always written them: many glyphs copied out
// of order, a target written twice, a composite glyph, short and long loca.
TEST_F(LibraryFontTest, BuiltFilesKeepTheirBytes) {
  if (!fixture::DefaultFontStrings()) GTEST_SKIP() << "digests are taken with the default font strings";
  // Keyed by shortLoca: the library font's digest, then the EUDC file's. The EUDC digest is the
  // same for both keys, so the output must not depend on the source's loca format or its vertical
  // metrics.
  const std::map<bool, std::pair<std::string, std::string>> expected = {
      {false, {"063ccd2d8250f678", "2a7a553f764b0153"}},
      {true, {"86c08727fb59314f", "2a7a553f764b0153"}},
  };
  for (const bool shortLoca : {false, true}) {
    fixture::LibraryFontSpec spec = fixture::FullSetLibraryFont("AR PL Same");
    const auto codes = fixture::EudcCodes(300);
    fixture::AddEudcGlyphs(spec, codes, 3);
    spec.glyphs.push_back({0xFEFE, fixture::CompositeGlyph(1)});
    spec.glyphOrderSeed = 11;
    spec.shortLoca = shortLoca;
    spec.withVerticalMetrics = shortLoca;
    spec.postLength = 45;
    const Bytes font = fixture::BuildLibraryFont(spec);
    EXPECT_EQ(fixture::Digest(font), expected.at(shortLoca).first) << "short loca " << shortLoca;
    const std::string path = Write("pinned.ttf", spec);
    FontFile library;
    ASSERT_TRUE(library.Open(path, core::FileAccess::Read, true));
    auto shuffled = codes;
    shuffled.push_back(0xFEFE);
    // A fixed seed keeps the shuffled copy order, and with it the digest, repeatable.
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(5));
    auto copies = EudcCopies(library, shuffled);
    // codes[7]'s target was already filled by EudcCopies. This copy writes it a second time, with
    // the full-set glyph.
    copies.push_back({library.CodeToGlyphId(fixture::kFullSetCode), TargetOf(codes[7])});
    library.Close();
    EXPECT_EQ(fixture::Digest(OnePass(path, copies)), expected.at(shortLoca).second) << "short loca " << shortLoca;
  }
}

TEST_F(LibraryFontTest, CompositeGlyphsCountNothingIntoMaxp) {
  fixture::LibraryFontSpec spec = fixture::FullSetLibraryFont("AR PL Composite");
  spec.missingGlyph = fixture::SimpleGlyph({3});
  spec.glyphs.push_back({0xFA40, fixture::CompositeGlyph(1)});
  const std::string path = Write("composite.ttf", spec);
  FontFile library;
  ASSERT_TRUE(library.Open(path, core::FileAccess::Read, true));
  const auto copies = EudcCopies(library, {0xFA40});
  library.Close();
  const Bytes file = OnePass(path, copies);
  const TableView maxp = Record(file, "maxp");
  // Only the simple missing glyph counts: one contour of 3 points. The composite adds nothing.
  EXPECT_EQ(fontstore::ReadU16(file, maxp.offset + 6), 3);
  EXPECT_EQ(fontstore::ReadU16(file, maxp.offset + 8), 1);
  EXPECT_EQ(Record(file, "glyf").length, 30u + 18u);  // both copied, the first padded
}

TEST_F(LibraryFontTest, BadTargetsAndWriteFailuresAreReported) {
  const std::string path = Write("lib.ttf", fixture::FullSetLibraryFont("AR PL Fail"));
  FontFile library;
  ASSERT_TRUE(library.Open(path, core::FileAccess::Read, true));
  // kDerivedGlyphCount is one past the last valid target id.
  const std::vector<GlyphCopy> bad{{0, 0}, {1, fontstore::kDerivedGlyphCount}};
  EXPECT_EQ(fontstore::WriteEudcFromLibrary(library, bad, folder_.File("bad.tte")).error,
            fontstore::EudcBuildError::BadTarget);
  // A copy list holding only the missing glyph. The output path's folder does not exist.
  const auto result =
      fontstore::WriteEudcFromLibrary(library, {{{0, 0}}}, folder_.File("no/such/folder/x.tte"));
  EXPECT_EQ(result.error, fontstore::EudcBuildError::WriteFailed);
  EXPECT_FALSE(result.detail.empty());
  // Neither failed call left a file or a partial file behind.
  EXPECT_EQ(folder_.Names(), std::vector<std::string>{"lib.ttf"});  // nothing half written
}

// FreeType loads every glyph of the new file, fc-scan reads it, and the EUDC
// document opens it.
TEST_F(LibraryFontTest, TheNewFileIsAFontOthersRead) {
  fixture::LibraryFontSpec spec = fixture::FullSetLibraryFont("AR PL Clients");
  const auto codes = fixture::EudcCodes(200);
  fixture::AddEudcGlyphs(spec, codes, 9);
  spec.shortLoca = true;  // the new file says long loca all the same
  spec.glyphOrderSeed = 3;
  const std::string path = Write("clients.ttf", spec);
  FontFile library;
  ASSERT_TRUE(library.Open(path, core::FileAccess::Read, true));
  const std::string newPath = folder_.File("clients.tte");
  ASSERT_TRUE(fontstore::WriteEudcFromLibrary(library, EudcCopies(library, codes), newPath).Ok());

  FT_Library ft = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&ft), 0);
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Face(ft, newPath.c_str(), 0, &face), 0);
  // Every glyph id of the derived layout must be present, mapped or not.
  EXPECT_EQ(face->num_glyphs, fontstore::kDerivedGlyphCount);
  int withOutline = 0;
  for (FT_Long id = 0; id < face->num_glyphs; ++id) {
    // Each glyph, including empty targets, must load unscaled and unhinted.
    ASSERT_EQ(FT_Load_Glyph(face, static_cast<FT_UInt>(id), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0) << id;
    if (face->glyph->outline.n_points > 0) ++withOutline;
  }
  // Only the missing glyph and one glyph per code have points. Every code was added to the spec,
  // so all of them are copied.
  EXPECT_EQ(withOutline, 1 + static_cast<int>(codes.size()));
  FT_Done_Face(face);
  FT_Done_FreeType(ft);

  // Prints family and font format with no newline. stderr is dropped so that only this line is
  // read.
  const std::string command = "fc-scan --format '%{family}|%{fontformat}' '" + newPath + "' 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char line[256] = {};
  const std::string out = std::fgets(line, sizeof line, pipe) ? line : "";
  ::pclose(pipe);
  EXPECT_EQ(out, "EUDC|TrueType");
}

// ---- the Debian library fonts ---------------------------------------------------

TEST(DebianLibraryFonts, OpenAsLibraryFontsWithTheirEudcCharacters) {
  const char* paths[] = {"/usr/share/fonts/truetype/arphic-bsmi00lp/bsmi00lp.ttf",
                         "/usr/share/fonts/truetype/arphic-bkai00mp/bkai00mp.ttf"};
  for (const char* path : paths) {
    if (!std::filesystem::exists(path)) {
      GTEST_SKIP() << path
                   << " is missing: install fonts-arphic-bsmi00lp and fonts-arphic-bkai00mp (make deps)";
    }
    FontFile font;
    ASSERT_TRUE(font.Open(path, core::FileAccess::Read, true)) << path << ": " << font.LastError().detail;
    // The full-set code must map to a glyph with nonempty data.
    const std::uint16_t full = font.CodeToGlyphId(fixture::kFullSetCode);
    ASSERT_NE(full, 0) << path;
    const auto range = font.ReadLocaPair(full);
    ASSERT_TRUE(range);
    EXPECT_LT(range->start, range->end) << path << ": the full set";
    int eudc = 0;
    // Counts how many EUDC codes each installed font maps, and expects 366 for each of the two
    // fonts.
    for (std::uint16_t code : fixture::AllEudcCodes()) {
      if (font.CodeToGlyphId(code) != 0) ++eudc;
    }
    EXPECT_EQ(eudc, 366) << path;
  }
}

// Debian's UMing and UKai are collections: every face FreeType sees opens,
// and a character reaches the glyph FreeType gives it in that face.
TEST(DebianLibraryFonts, CollectionFacesAgreeWithFreeType) {
  const char* paths[] = {"/usr/share/fonts/truetype/arphic/uming.ttc",
                         "/usr/share/fonts/truetype/arphic/ukai.ttc"};
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  for (const char* path : paths) {
    if (!std::filesystem::exists(path)) {
      FT_Done_FreeType(library);
      GTEST_SKIP() << path << " is missing: install fonts-arphic-uming and fonts-arphic-ukai (make deps)";
    }
    FT_Face first = nullptr;
    ASSERT_EQ(FT_New_Face(library, path, 0, &first), 0) << path;
    // The face count is taken from face 0 as FreeType sees it.
    const auto faces = static_cast<std::uint32_t>(first->num_faces);
    FT_Done_Face(first);
    ASSERT_GT(faces, 1u) << path;
    // Runs one index past the last face, to check that Open refuses it while still reporting the
    // count.
    for (std::uint32_t index = 0; index <= faces; ++index) {
      FontFile font;
      // The vendor check is off, so only face parsing decides the result.
      const bool opened =
          font.Open(path, core::FileAccess::Read, false, fontstore::FontFileScope::Full, index);
      EXPECT_EQ(font.FaceCount(), faces) << path;
      if (index == faces) {
        EXPECT_FALSE(opened) << path << ": a face past the last";
        continue;
      }
      ASSERT_TRUE(opened) << path << " face " << index << ": " << font.LastError().detail;
      FT_Face face = nullptr;
      ASSERT_EQ(FT_New_Face(library, path, index, &face), 0);
      EXPECT_EQ(font.NumGlyphs(), face->num_glyphs) << path << " face " << index;
      // Each pair is a Big5 code and the Unicode value it is checked against. FontFile's Big5 cmap
      // and FreeType's Unicode lookup must give the same glyph id.
      for (const auto& [code, unicode] : {std::pair{0xA440, 0x4E00}, std::pair{0xA5C3, 0x6C38}})
        EXPECT_EQ(font.CodeToGlyphId(static_cast<std::uint16_t>(code)), FT_Get_Char_Index(face, unicode))
            << path << " face " << index << " code " << std::hex << code;
      FT_Done_Face(face);
    }
  }
  FT_Done_FreeType(library);
}

}  // namespace
