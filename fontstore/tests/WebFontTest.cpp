// The web font of the drawn characters: the CSS names exactly the drawn code
// points, the WOFF 2.0 file decodes to a font that FreeType reads with the
// EUDC file's outlines, and fontTools reads it without a complaint.
#include "fontstore/WebFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <woff2/decode.h>

#include <array>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "fontstore/EudcCodeSpace.h"
#include "fontstore/EudcFontDocument.h"
#include "fontstore/EudcFontFile.h"
#include "fontstore/EudcLink.h"
#include "fontstore/Sfnt.h"
#include "fontstore/tests/FontFixtures.h"
#include "platform/core/tests/FontFixture.h"
#include "platform/core/tests/SuiteFixture.h"

namespace {

using fontstore::DrawnGlyphs;
using fontstore::EudcFontDocument;
using store_fixture::Bytes;

// Reads the whole file in binary. A missing file gives an empty string, which the find checks then
// report.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Glyph data for PUA index i: a square and a polygon, different per glyph.
Bytes DrawnData(int i) {
  // The outline varies with i. For i = 100 the square starts at x 40 + 7 × 0 = 40, and the polygon
  // gets 150 + 10 = 160 and 5 + 2 = 7 as its third and fourth arguments. The polygon's last
  // argument alternates with parity.
  std::vector<std::unique_ptr<outline::Contour>> contours;
  contours.push_back(store_fixture::Square(40 + 7 * (i % 50), 20, 300));
  contours.push_back(store_fixture::Polygon(600, 400, 150 + i % 90, 5 + i % 7, i % 2 == 1));
  const auto outline = store_fixture::MakeOutline(std::move(contours));
  auto encoded = fontstore::EncodeGlyph(outline, fontstore::FontEmValues{});
  EXPECT_EQ(encoded.status, fontstore::CodecStatus::Ok);
  return encoded.data;
}

// An EUDC file image whose glyphs at these PUA indices are drawn.
Bytes EudcImageWith(const std::vector<int>& drawnIndices) {
  // Sized to the largest index plus one, and unlisted slots hold empty data. With {3} there are
  // four slots and only slot 3 is drawn.
  int last = 0;
  for (int i : drawnIndices) last = std::max(last, i);
  std::vector<Bytes> glyphs(last + 1);
  for (int i : drawnIndices) glyphs[i] = DrawnData(i);
  return fontstore::EudcFontFileImage(glyphs);
}

// The outline of a glyph as FreeType loads it unscaled: points with their
// on-curve flags, contour ends.
struct FtOutline {
  // Each point is x, y and its FreeType curve tag, and ends holds each contour's last point index.
  // The defaulted == compares all of it.
  std::vector<std::array<long, 3>> points;
  std::vector<short> ends;
  bool operator==(const FtOutline&) const = default;
};

class FtFace {
 public:
  // bytes_ keeps its own copy because FreeType reads a memory face from that buffer for as long as
  // the face lives. It is declared first, so it is filled before the body uses it.
  explicit FtFace(const Bytes& bytes) : bytes_(bytes) {
    FT_Init_FreeType(&library_);
    ok_ = FT_New_Memory_Face(library_, bytes_.data(), static_cast<FT_Long>(bytes_.size()), 0, &face_) == 0;
  }
  ~FtFace() {
    // The face is released only if it opened, and before the library it belongs to.
    if (ok_) FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }
  bool Ok() const { return ok_; }
  FT_UInt GlyphOf(char32_t cp) const { return FT_Get_Char_Index(face_, cp); }
  FtOutline OutlineOfGlyph(FT_UInt glyph) const {
    FtOutline o;
    // Loaded unscaled and unhinted, so points come out in font units and compare directly between
    // the web font and the EUDC file. A failed load yields an empty outline.
    if (FT_Load_Glyph(face_, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) return o;
    const FT_Outline& out = face_->glyph->outline;
    for (int k = 0; k < out.n_points; ++k)
      o.points.push_back({out.points[k].x, out.points[k].y, FT_CURVE_TAG(out.tags[k])});
    for (int k = 0; k < out.n_contours; ++k) o.ends.push_back(out.contours[k]);
    return o;
  }
  FT_Face Face() const { return face_; }

 private:
  Bytes bytes_;
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  bool ok_ = false;
};

Bytes DecodeWoff2(const std::string& woff2) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(woff2.data());
  // A size of 0, for input that cannot be sized, returns empty just like a failed conversion.
  // Callers treat empty as failure.
  Bytes ttf(woff2::ComputeWOFF2FinalSize(data, woff2.size()));
  if (ttf.empty() || !woff2::ConvertWOFF2ToTTF(ttf.data(), ttf.size(), data, woff2.size())) return {};
  return ttf;
}

// What fontTools prints (stdout and stderr together) reading every table of
// the font with its checksums checked; "OK" at the end when it got through.
std::string FontToolsReport(const std::string& fontPath) {
  const std::string command =
      "/usr/bin/python3 -c 'import sys, logging\n"
      "logging.basicConfig(level=logging.WARNING)\n"
      "from fontTools.ttLib import TTFont\n"
      "f = TTFont(sys.argv[1], checkChecksums=1)\n"
      "[f[t] for t in f.keys() if t != \"GlyphOrder\"]\n"
      "[f[\"glyf\"][g].recalcBounds(f[\"glyf\"]) for g in f.getGlyphOrder()]\n"
      "print(\"OK\")' '" + fontPath + "' 2>&1";
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "cannot run python3";
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  pclose(pipe);
  return output;
}

// When quirk is set, it rewrites the EUDC image before the image is written, as WithShortLoca and
// WithUnitsPerEm do in the cases below.
struct WebFontCase {
  const char* name;
  std::vector<int> drawn;            // PUA indices with outlines
  std::string range;                 // the unicode-range expected
  std::function<Bytes(Bytes)> quirk;  // what the EUDC file carries besides
};

// Lets gtest print a case by its name rather than its bytes.
void PrintTo(const WebFontCase& c, std::ostream* out) { *out << c.name; }

class WebFontFiles : public ::testing::TestWithParam<WebFontCase> {};

TEST_P(WebFontFiles, HoldExactlyTheDrawnCharactersWithTheirOutlines) {
  const WebFontCase& c = GetParam();
  fixture::TempFolder folder;
  const std::string eudcPath = folder.Path() + "/eudc.tte";
  Bytes eudc = EudcImageWith(c.drawn);
  if (c.quirk) eudc = c.quirk(eudc);
  store_fixture::WriteFileBytes(eudcPath, eudc);

  EudcFontDocument doc;
  ASSERT_TRUE(doc.Open(fontstore::kSystemDefaultEudcFont, eudcPath)) << doc.LastError().detail;
  const auto drawn = fontstore::ReadDrawnGlyphs(doc);
  ASSERT_TRUE(drawn);
  EXPECT_TRUE(drawn->leftOut.empty());
  std::string error;
  ASSERT_TRUE(fontstore::WriteWebFontFiles(folder.Path(), "My Eudc", *drawn, error)) << error;

  const std::string css = ReadText(folder.Path() + "/My Eudc.css");
  // The range must appear with its semicolon and newline. For RunsAndGaps, indices 0, 1, 2, 5, 7,
  // 8 and 100 become U+E000-E002, U+E005, U+E007-E008, U+E064.
  EXPECT_NE(css.find("unicode-range: " + c.range + ";\n"), std::string::npos) << css;
  EXPECT_NE(css.find("font-display: swap;"), std::string::npos);
  EXPECT_NE(css.find("font-family: \"My Eudc\";"), std::string::npos);
  const std::string html = ReadText(folder.Path() + "/index.html");
  EXPECT_NE(html.find("href=\"My Eudc.css\""), std::string::npos);

  const Bytes ttf = DecodeWoff2(ReadText(folder.Path() + "/My Eudc.woff2"));
  ASSERT_FALSE(ttf.empty());
  FtFace web(ttf);
  FtFace source(eudc);
  ASSERT_TRUE(web.Ok());
  ASSERT_TRUE(source.Ok());
  // The web font holds one glyph beyond the drawn ones. A 0 from GlyphOf is FreeType's answer for
  // an unmapped code point.
  EXPECT_EQ(web.Face()->num_glyphs, static_cast<long>(c.drawn.size()) + 1);
  EXPECT_STREQ(web.Face()->family_name, "My Eudc");
  // Runs two code points past the last listed index, which is the largest since each case lists
  // indices in ascending order. For RunsAndGaps this is U+E000 to U+E066, so gaps and codes after
  // the end must stay unmapped.
  for (int i = 0; i <= c.drawn.back() + 2; ++i) {
    const char32_t cp = fontstore::kFirstEudcPua + i;
    const bool isDrawn = std::find(c.drawn.begin(), c.drawn.end(), i) != c.drawn.end();
    const FT_UInt glyph = web.GlyphOf(cp);
    EXPECT_EQ(glyph != 0, isDrawn) << std::hex << static_cast<unsigned>(cp);
    if (!isDrawn || glyph == 0) continue;
    const FtOutline expected = source.OutlineOfGlyph(source.GlyphOf(cp));
    ASSERT_FALSE(expected.points.empty());
    EXPECT_EQ(web.OutlineOfGlyph(glyph), expected) << std::hex << static_cast<unsigned>(cp);
    // OutlineOfGlyph has just loaded this glyph unscaled, so the advance is in font units. Each
    // drawn glyph must be one em wide in the EUDC file's own em, for example 2048 in LargeEm.
    EXPECT_EQ(web.Face()->glyph->metrics.horiAdvance, web.Face()->units_per_EM);
    EXPECT_EQ(web.Face()->units_per_EM, source.Face()->units_per_EM);
  }

  // The font itself, as a browser's sanitizer and fontTools see it.
  const std::string ttfPath = folder.Path() + "/decoded.ttf";
  store_fixture::WriteFileBytes(ttfPath, ttf);
  EXPECT_EQ(FontToolsReport(ttfPath), "OK\n");
  const std::string sfntPath = folder.Path() + "/built.ttf";
  // The sfnt that BuildWebSfnt makes is checked directly, besides the one decoded from WOFF2.
  const Bytes built = fontstore::BuildWebSfnt(*drawn, "My Eudc");
  store_fixture::WriteFileBytes(sfntPath, built);
  // Every table's checksum, and the whole file's sum that checkSumAdjustment makes.
  ASSERT_EQ(built.size() % 4, 0u);
  const std::uint16_t numTables = store_fixture::GetU16(built, 4);
  EXPECT_EQ(numTables, 10);
  for (std::size_t i = 0; i < numTables; ++i) {
    // The table directory follows the 12-byte header at 16 bytes a record (tag, checksum, offset,
    // length), so table 2's record starts at 12 + 32 = 44.
    const std::size_t record = 12 + 16 * i;
    const std::uint32_t offset = store_fixture::GetU32(built, record + 8);
    const std::uint32_t length = store_fixture::GetU32(built, record + 12);
    ASSERT_LE(offset + length, built.size());
    Bytes bytes(built.begin() + offset, built.begin() + offset + length);
    const std::string tag(built.begin() + record, built.begin() + record + 4);
    // head's own checksum counts checkSumAdjustment, at byte 8 of the table, as zero, so the copy
    // is zeroed there first.
    if (tag == "head") store_fixture::PutU32(bytes, 8, 0);
    EXPECT_EQ(store_fixture::GetU32(built, record + 4), fontstore::TableChecksum(bytes, bytes.size())) << tag;
  }
  // checkSumAdjustment is set so that the sum over the whole file comes to this fixed sfnt value.
  EXPECT_EQ(fontstore::TableChecksum(built, built.size()), 0xB1B0AFBAu);
  EXPECT_EQ(FontToolsReport(sfntPath), "OK\n");
}

INSTANTIATE_TEST_SUITE_P(
    Eudc, WebFontFiles,
    ::testing::Values(
        WebFontCase{"RunsAndGaps", {0, 1, 2, 5, 7, 8, 100}, "U+E000-E002, U+E005, U+E007-E008, U+E064", {}},
        WebFontCase{"One", {3}, "U+E003", {}},
        WebFontCase{"ShortLoca", {1, 2, 4}, "U+E001-E002, U+E004", store_fixture::WithShortLoca},
        WebFontCase{"LargeEm", {0, 9, 10, 11}, "U+E000, U+E009-E00B",
                    [](Bytes b) { return store_fixture::WithUnitsPerEm(b, 2048); }},
        WebFontCase{"SmallEm", {6, 7}, "U+E006-E007",
                    [](Bytes b) { return store_fixture::WithUnitsPerEm(b, 256); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The font byte for byte as the suite has always built it. head's dates are
// the time of the build, so they, head's checksum and checkSumAdjustment are
// zeroed before the digest (the checksum test above covers those).
TEST(WebSfnt, KeepsItsBytes) {
  if (!fixture::DefaultFontStrings()) GTEST_SKIP() << "digests are taken with the default font strings";
  fixture::TempFolder folder;
  const std::string eudcPath = folder.Path() + "/eudc.tte";
  store_fixture::WriteFileBytes(eudcPath, EudcImageWith({0, 1, 2, 5, 7, 8, 100}));
  EudcFontDocument doc;
  ASSERT_TRUE(doc.Open(fontstore::kSystemDefaultEudcFont, eudcPath)) << doc.LastError().detail;
  const auto drawn = fontstore::ReadDrawnGlyphs(doc);
  ASSERT_TRUE(drawn);
  Bytes built = fontstore::BuildWebSfnt(*drawn, "My Eudc");
  // headRecord + 4 is head's checksum in the table directory. head->offset + 8 and + 20 are
  // checkSumAdjustment and the two 8-byte dates within the table.
  const std::size_t headRecord = store_fixture::RecordPosition(built, "head");
  const auto head = store_fixture::RecordOf(built, "head");
  ASSERT_TRUE(head);
  std::fill_n(built.begin() + static_cast<std::ptrdiff_t>(headRecord + 4), 4, 0);
  std::fill_n(built.begin() + head->offset + 8, 4, 0);    // checkSumAdjustment
  std::fill_n(built.begin() + head->offset + 20, 16, 0);  // created, modified
  EXPECT_EQ(fixture::Digest(built), "c7b8e1c5f1d108fe");
}

TEST(UnicodeRangeText, JoinsRunsOnly) {
  // Consecutive code points join into one run and single ones stay alone. An empty list gives an
  // empty string.
  EXPECT_EQ(fontstore::UnicodeRangeText({}), "");
  EXPECT_EQ(fontstore::UnicodeRangeText({0xE000}), "U+E000");
  EXPECT_EQ(fontstore::UnicodeRangeText({0xE000, 0xE002, 0xE003, 0xE004, 0xF848}), "U+E000, U+E002-E004, U+F848");
}

TEST(FamilyName, OnlyNamesSafeAsFileStemAndCss) {
  // Spaces are accepted only inside a name. Slashes, quotes, semicolons, braces, non-ASCII
  // letters, empty names and a 64-character name are refused.
  for (const char* good : {"EUDC", "My Eudc", "a-b_c 9"}) EXPECT_TRUE(fontstore::IsValidFamilyName(good)) << good;
  for (const char* bad : {"", " x", "x ", "a/b", "a\"b", "../x", "字型", "a;b", "a}b"})
    EXPECT_FALSE(fontstore::IsValidFamilyName(bad)) << bad;
  EXPECT_FALSE(fontstore::IsValidFamilyName(std::string(64, 'a')));
}

TEST(WebFontFiles, NeedADrawnGlyph) {
  fixture::TempFolder folder;
  std::string error;
  // An empty DrawnGlyphs fails with that message and leaves the folder empty.
  EXPECT_FALSE(fontstore::WriteWebFontFiles(folder.Path(), "EUDC", DrawnGlyphs{}, error));
  EXPECT_NE(error.find("no code has a drawn glyph"), std::string::npos) << error;
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST(WebFontFiles, RefuseAFolderInPlaceOfAFile) {
  fixture::TempFolder folder;
  DrawnGlyphs drawn;
  // One drawn glyph makes the input valid, so the failure can come only from the directory
  // standing where index.html goes. That directory must survive.
  drawn.glyphs.push_back({0xFA40, 0xE000, DrawnData(0)});
  ASSERT_EQ(mkdir((folder.Path() + "/index.html").c_str(), 0755), 0);
  std::string error;
  EXPECT_FALSE(fontstore::WriteWebFontFiles(folder.Path(), "EUDC", drawn, error));
  EXPECT_NE(error.find("index.html"), std::string::npos) << error;
  struct stat st {};
  ASSERT_EQ(stat((folder.Path() + "/index.html").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
}

}  // namespace
