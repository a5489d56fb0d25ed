/*
 * Tests glyphsplit's extraction of EUDC glyphs from Big5 library fonts into new files, and the
 * face checks that decide which faces a run can take. The first tests cover the pieces: the file
 * name rule, the lead-byte sweep and the mapping from code to glyph id. Later tests drive
 * RunExtraction end to end against fonts built in code, through the existing-link question and its
 * three answers, failed writes and deletes, and the suspension held for the whole run. The new
 * files are checked by reading their table directory, loca, glyf and maxp directly, and by
 * FreeType, fontconfig and the editor. Each test builds its own Environment, so fonts, links and
 * output never carry over between tests.
 */
#include "glyphsplit/Extraction.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include "fontstore/BigEndian.h"
#include "fontstore/EudcCodeSpace.h"
#include "fontstore/EudcLink.h"
#include "fontstore/tests/DamagedGlyphs.h"
#include "glyphsplit/tests/DocumentCheck.h"
#include "glyphsplit/tests/ExtractionFixture.h"
#include "platform/core/Directories.h"

namespace glyphsplit {
namespace {

namespace fs = std::filesystem;
using gstest::Bytes;
using gstest::Environment;
using gstest::RecordingObserver;

// Both names carry the prefix that InstalledLibraryFaces requires; kOtherFace has a font only in
// tests that add one, so elsewhere it stands for a face that is not installed.
constexpr char kFace[] = "AR PL Test Big5";
constexpr char kOtherFace[] = "AR PL Other Big5";

// Codes from every EUDC range, the ends of the ranges among them.
const std::vector<std::uint16_t> kSomeCodes = {0xFA40, 0xFA7E, 0xFAA1, 0xFEFE, 0x8E40, 0xA0FE,
                                               0x8140, 0x8DFE, 0xC6A1, 0xC740, 0xC8FE, 0x9A5C};

// ---- reading the new file the way a font client does -------------------------

struct Directory {
  // Records keyed by their four-character tag; if a tag appears twice, the later record wins.
  std::map<std::string, fontstore::TableRecord> tables;
  // at() throws for a missing tag, so a file that lacks a table fails the test instead of yielding
  // a zeroed record.
  const fontstore::TableRecord& operator[](const std::string& tag) const { return tables.at(tag); }
};

// Follows the OpenType offset table: numTables is a u16 at byte 4, and 16-byte records (tag,
// checksum, offset, length) start at byte 12, so record 2 sits at 12 + 32 = 44. A file too short
// to hold the count gives no tables at all.
Directory ReadDirectory(const Bytes& font) {
  Directory directory;
  const std::uint16_t count = fontstore::ReadU16(font, 4).value_or(0);
  for (std::uint16_t i = 0; i < count; ++i) {
    const std::size_t at = 12 + 16 * i;
    // A truncated directory stops the loop, which is why the dereferenced reads below stay inside
    // the file.
    if (at + 16 > font.size()) break;
    fontstore::TableRecord record;
    std::copy_n(font.begin() + static_cast<std::ptrdiff_t>(at), 4, record.tag.begin());
    record.checksum = *fontstore::ReadU32(font, at + 4);
    record.offset = *fontstore::ReadU32(font, at + 8);
    record.length = *fontstore::ReadU32(font, at + 12);
    directory.tables[std::string(record.tag.begin(), record.tag.end())] = record;
  }
  return directory;
}

std::string Quoted(const std::string& path) {
  std::string quoted = "'";
  // Each embedded quote closes the quoted run, adds an escaped quote and reopens it, so a'b
  // becomes 'a'\''b' for the shell.
  for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string FcScanFamily(const std::string& path) {
  std::string output;
  // stderr is discarded; if popen fails, the empty result makes the caller's search for EUDC fail.
  if (FILE* pipe = popen(("fc-scan --format '%{family}' " + Quoted(path) + " 2>/dev/null").c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    pclose(pipe);
  }
  return output;
}

// Checks the new EUDC file against the library font it came from: every
// glyph the library has for an EUDC code is there byte for byte (padded to
// even length), and fontstore, FreeType and fontconfig read the file.
// Returns the number of copied EUDC glyphs.
std::size_t VerifyExtractedFile(const std::string& newPath, const std::string& libraryPath,
                                const std::string& face) {
  SCOPED_TRACE(newPath);
  const Bytes font = gstest::ReadBytes(newPath);
  const Directory dir = ReadDirectory(font);
  // The new file is expected to hold exactly fifteen tables.
  EXPECT_EQ(dir.tables.size(), 15u);
  const auto& glyf = dir["glyf"];
  const auto& loca = dir["loca"];
  const auto& maxp = dir["maxp"];
  // glyf must be the last table in the file, with nothing after it.
  EXPECT_EQ(font.size(), glyf.offset + glyf.length) << "the file ends at glyf's end";

  fontstore::FontFile library;
  EXPECT_TRUE(library.Open(libraryPath, core::FileAccess::Read, true)) << library.LastError().detail;
  std::vector<std::uint32_t> offsets;
  // Every entry is read as 32 bits: the new file is expected to use long loca offsets even when
  // the library's loca is short.
  for (std::uint32_t i = 0; i < fontstore::kDerivedLocaEntries; ++i) {
    offsets.push_back(*fontstore::ReadU32(font, loca.offset + 4 * i));
  }
  // Offsets must never decrease, and the last one must close glyf exactly, so each glyph's bytes
  // are the span between two neighbouring entries.
  for (std::size_t i = 1; i < offsets.size(); ++i) {
    EXPECT_LE(offsets[i - 1], offsets[i]) << "loca decreases at glyph " << i;
  }
  EXPECT_EQ(offsets.back(), glyf.length);

  std::size_t copied = 0;
  std::uint16_t maxPoints = 0, maxContours = 0;
  // Reads numberOfContours at byte 0 and the last endPtsOfContours entry at byte 10 + 2 ×
  // (contours − 1); for two contours whose last end point is 17, that gives 18 points. Empty and
  // composite glyphs (contours ≤ 0) are left out of the maxima.
  const auto count = [&](const Bytes& data) {
    const std::int16_t contours = *fontstore::ReadS16(data, 0);
    if (contours <= 0) return;
    maxContours = std::max<std::uint16_t>(maxContours, contours);
    maxPoints = std::max<std::uint16_t>(maxPoints, *fontstore::ReadU16(data, 10 + 2 * (contours - 1)) + 1);
  };
  // Missing library data counts as an empty glyph; an odd length gets one zero byte before the
  // comparison, matching the new file's even padding. Returns whether the glyph had data, so empty
  // glyphs are not counted as copied.
  const auto expectGlyph = [&](std::uint16_t sourceId, std::uint16_t targetId) {
    Bytes expected = library.ReadGlyphData(sourceId).value_or(Bytes{});
    if (!expected.empty()) count(expected);
    if (expected.size() % 2) expected.push_back(0);
    const Bytes actual(font.begin() + glyf.offset + offsets[targetId],
                       font.begin() + glyf.offset + offsets[targetId + 1]);
    EXPECT_EQ(actual, expected) << "glyph " << targetId;
    return !expected.empty();
  };
  // Glyph 0 is compared first and also feeds the maxima, though it is not counted among the
  // copies.
  expectGlyph(0, 0);
  for (const std::uint16_t code : fixture::AllEudcCodes()) {
    const std::uint16_t source = library.CodeToGlyphId(code);
    const std::uint16_t target = EudcFileGlyphId(code);
    // A code the library has no glyph for must leave an empty slot: two equal loca entries.
    if (source == 0) {
      EXPECT_EQ(offsets[target], offsets[target + 1]) << "code " << fontstore::FormatCodeHex(code);
      continue;
    }
    if (expectGlyph(source, target)) ++copied;
  }
  // In maxp, maxPoints sits at byte 6 and maxContours at byte 8; both must equal the maxima over
  // the glyphs compared above.
  EXPECT_EQ(*fontstore::ReadU16(font, maxp.offset + 6), maxPoints) << "maxp.maxPoints";
  EXPECT_EQ(*fontstore::ReadU16(font, maxp.offset + 8), maxContours) << "maxp.maxContours";

  // The editor opens it and reads a copied glyph.
  std::string why;
  EXPECT_TRUE(gstest::OpensAsEudcDocument(face, newPath, why)) << why;

  // FreeType loads every glyph.
  FT_Library freetype = nullptr;
  FT_Face ftFace = nullptr;
  EXPECT_EQ(FT_Init_FreeType(&freetype), 0);
  // The checks after this one run only if a face was created, so a failed load reports once
  // instead of crashing.
  EXPECT_EQ(FT_New_Face(freetype, newPath.c_str(), 0, &ftFace), 0);
  if (ftFace) {
    EXPECT_EQ(ftFace->num_glyphs, fontstore::kDerivedGlyphCount);
    for (FT_Long g = 0; g < ftFace->num_glyphs; ++g) {
      // Unscaled and unhinted loading parses each glyph's outline as it is stored.
      EXPECT_EQ(FT_Load_Glyph(ftFace, static_cast<FT_UInt>(g), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0)
          << "glyph " << g;
    }
    // Face and library are released on both branches, so a failing check leaks nothing into later
    // tests.
    FT_Done_Face(ftFace);
  }
  FT_Done_FreeType(freetype);

  // fontconfig reads it as a font.
  EXPECT_NE(FcScanFamily(newPath).find("EUDC"), std::string::npos);
  return copied;
}

// ---- the pieces --------------------------------------------------------------

TEST(ExtractionNamingTest, TheEudcFileTakesTheFontsNameWithTteInTheSameCase) {
  // Only an exact .ttf extension, in any letter case, gives a name, and each letter keeps its own
  // case (TtF becomes TtE). Collections, OpenType files, trailing suffixes, a folder named .ttf, a
  // bare .ttf and .ttff give none.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"/usr/share/fonts/ABC.TTF", "ABC.TTE"}, {"/usr/share/fonts/abc.ttf", "abc.tte"},
      {"/fonts/bsmi00lp.ttf", "bsmi00lp.tte"}, {"/fonts/Mixed.TtF", "Mixed.TtE"},
      {"/fonts/a.b.ttf", "a.b.tte"},           {"/fonts/uming.ttc", std::nullopt},
      {"/fonts/abc.otf", std::nullopt},        {"/fonts/abc.ttf.bak", std::nullopt},
      {"/fonts.ttf/abc", std::nullopt},        {"/fonts/.ttf", std::nullopt},
      {"/fonts/abc.ttff", std::nullopt},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(EudcFileNameFor(path), expected) << path;
  // A trailing slash on the folder is not doubled, and a relative folder still yields an absolute
  // path.
  EXPECT_EQ(JoinOutputPath("/out/", "abc.tte"), "/out/abc.tte");
  EXPECT_EQ(JoinOutputPath("/out", "abc.tte"), "/out/abc.tte");
  EXPECT_TRUE(fs::path(JoinOutputPath("relative", "abc.tte")).is_absolute());
}

TEST(ExtractionSweepTest, SweepsFortyLeadBytesAndCopiesOnlyEudcCodes) {
  // Forty lead bytes: indices 0–31 are 0x81–0xA0, 32–34 are 0xC6–0xC8, and 35–39 are 0xFA–0xFE.
  const std::vector<std::uint8_t> leads = SweptLeadBytes();
  ASSERT_EQ(leads.size(), static_cast<std::size_t>(kLeadBytesPerFace));
  EXPECT_EQ(leads.front(), 0x81);
  EXPECT_EQ(leads[31], 0xA0);
  EXPECT_EQ(leads[32], 0xC6);
  EXPECT_EQ(leads[35], 0xFA);
  EXPECT_EQ(leads.back(), 0xFE);

  Environment env;
  // Codes in swept lead bytes that are no EUDC codes, and one outside.
  auto spec = gstest::LibraryFace(kFace, {0x8140, 0xC6A1, 0xFEFE});
  // These codes fall under swept lead bytes, but none of them may be copied; the expected four
  // copies are glyph 0 plus the three codes given to LibraryFace.
  fixture::AddEudcGlyphs(spec, {0xC640, 0xC6A0, 0x817F}, 7);
  const std::string path = env.AddFont("test.ttf", spec);
  fontstore::FontFile library;
  ASSERT_TRUE(library.Open(path, core::FileAccess::Read, true));
  std::vector<std::size_t> ends;
  // ends receives one running total per lead byte: 2 after 0x81 (glyph 0 and 8140), still 2
  // through 0xA0 at index 31, 3 after 0xC6 adds C6A1, and 4 after 0xFE adds FEFE.
  const auto copies = EudcGlyphCopies(library, &ends);
  ASSERT_EQ(copies.size(), 4u);
  EXPECT_EQ(copies[0], (fontstore::GlyphCopy{0, 0}));
  // Code order of the sweep: 8140, C6A1, FEFE.
  EXPECT_EQ(copies[1].targetId, EudcFileGlyphId(0x8140));
  EXPECT_EQ(copies[2].targetId, EudcFileGlyphId(0xC6A1));
  EXPECT_EQ(copies[3].targetId, EudcFileGlyphId(0xFEFE));
  EXPECT_EQ(copies[1].sourceId, library.CodeToGlyphId(0x8140));
  ASSERT_EQ(ends.size(), 40u);
  EXPECT_EQ(ends.front(), 2u);
  EXPECT_EQ(ends[31], 2u);
  EXPECT_EQ(ends[32], 3u);
  EXPECT_EQ(ends.back(), 4u);
  // Ids in the new file follow the code, not the library's order; a code outside the EUDC ranges
  // maps to id 0.
  EXPECT_EQ(EudcFileGlyphId(0xFA40), 2);
  EXPECT_EQ(EudcFileGlyphId(0xC8FE), 6218);
  EXPECT_EQ(EudcFileGlyphId(0xC6A0), 0);
}

// ---- one face ------------------------------------------------------------------

TEST(ExtractionTest, CopiesEveryEudcGlyphAndLinksTheNewFile) {
  Environment env;
  auto spec = gstest::LibraryFace(kFace, kSomeCodes);
  spec.glyphOrderSeed = 5;  // glyph ids not in code order
  const std::string fontPath = env.AddFont("TEST.TTF", spec);
  RecordingObserver observer;
  // An output folder with nothing linked gives one report per face and asks no question.
  const RunReport run = RunExtraction(observer, {kFace}, env.Output());
  ASSERT_TRUE(run.suspended);
  ASSERT_EQ(run.faces.size(), 1u);
  const ExtractionReport& report = run.faces[0];
  EXPECT_EQ(report.result, ExtractResult::Handled);
  EXPECT_EQ(report.outcome, ExtractOutcome::Extracted) << report.detail;
  // TEST.TTF becomes TEST.TTE in the output folder, keeping its upper case.
  EXPECT_EQ(report.newPath, env.Output() + "/TEST.TTE");
  EXPECT_EQ(report.glyphsCopied, kSomeCodes.size());
  EXPECT_TRUE(observer.questions.empty());
  EXPECT_EQ(observer.started, std::vector<std::string>{kFace});
  // One LeadByteDone step per swept lead byte, and one start and one end for the run.
  EXPECT_EQ(observer.leadSteps, kLeadBytesPerFace);
  EXPECT_EQ(observer.runsStarted, 1);
  EXPECT_EQ(observer.runsEnded, 1);

  // After extraction the face's EUDC link names the new file.
  EXPECT_EQ(fontstore::ReadEudcLink(kFace), report.newPath);
  EXPECT_EQ(VerifyExtractedFile(report.newPath, fontPath, kFace), kSomeCodes.size());
  EXPECT_EQ(env.Output() + "/TEST.TTE", report.newPath);
  // Nothing else is left in the output folder (no temporary file).
  EXPECT_EQ(std::distance(fs::directory_iterator(env.Output()), fs::directory_iterator()), 1);

  // The editor maps the codes to the copied glyphs.
  EXPECT_GT(gstest::DocumentContourCount(kFace, report.newPath, 0xC8FE), 0);
  EXPECT_EQ(gstest::DocumentContourCount(kFace, report.newPath, 0xFA41), 0);
}

TEST(ExtractionTest, EveryEudcCodeAndShortLocaGiveTheLibrarysGlyphs) {
  struct Case {
    const char* name;
    std::vector<std::uint16_t> codes;
    bool shortLoca;
  };
  // Short loca reaches 128 KB of glyph data at most: a smaller font.
  const Case cases[] = {{"all 6217 codes", fixture::AllEudcCodes(), false},
                        {"short loca", fixture::EudcCodes(400), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Environment env;
    auto spec = gstest::LibraryFace(kFace, c.codes, 3);
    spec.shortLoca = c.shortLoca;
    const std::string fontPath = env.AddFont("full.ttf", spec);
    RecordingObserver observer;
    const RunReport run = RunExtraction(observer, {kFace}, env.Output());
    ASSERT_EQ(run.faces.size(), 1u);
    ASSERT_EQ(run.faces[0].outcome, ExtractOutcome::Extracted) << run.faces[0].detail;
    // full.ttf is lower case, so the new name is too.
    EXPECT_EQ(run.faces[0].newPath, env.Output() + "/full.tte");
    EXPECT_EQ(run.faces[0].glyphsCopied, c.codes.size());
    EXPECT_EQ(VerifyExtractedFile(run.faces[0].newPath, fontPath, kFace), c.codes.size());
  }
}

// ---- damaged library glyphs ----------------------------------------------------

// One damaged glyph among sound ones: it is left out and named, every other
// glyph is extracted, and the new file opens in the editor.
TEST(ExtractionTest, ADamagedGlyphIsLeftOutAndNamed) {
  constexpr std::uint16_t kDamagedCode = 0xFA41;  // not among kSomeCodes
  // Extraction copies no composite glyph, sound or not.
  std::vector<fixture::GlyphDamage> cases(fixture::DamagedGlyphs().begin(), fixture::DamagedGlyphs().end());
  cases.push_back({"a composite glyph", [](Bytes& g) { g = fixture::CompositeGlyph(1); }});
  for (const fixture::GlyphDamage& c : cases) {
    SCOPED_TRACE(c.name);
    Environment env;
    auto spec = gstest::LibraryFace(kFace, kSomeCodes);
    Bytes glyph = fixture::TwoContourGlyph();
    c.damage(glyph);
    spec.glyphs.push_back({kDamagedCode, glyph});  // the last glyph id
    const std::string fontPath = env.AddFont("damaged.ttf", spec);
    // Some damage lies in loca rather than in the glyph bytes; it is applied to the written file,
    // and it hits the damaged glyph because that glyph has the last id.
    if (c.locaPastGlyf) {
      Bytes font = gstest::ReadBytes(fontPath);
      fixture::PointLastGlyphPastGlyf(font);
      ASSERT_TRUE(gstest::WriteFileBytes(fontPath, font));
    }

    RecordingObserver observer;
    const RunReport run = RunExtraction(observer, {kFace}, env.Output());
    ASSERT_EQ(run.faces.size(), 1u);
    const ExtractionReport& report = run.faces[0];
    // One bad glyph does not fail the face: exactly one skip, naming the code with a reason, and
    // every sound glyph copied.
    ASSERT_EQ(report.outcome, ExtractOutcome::Extracted) << report.detail;
    ASSERT_EQ(report.glyphsSkipped.size(), 1u);
    EXPECT_EQ(report.glyphsSkipped[0].code, kDamagedCode);
    EXPECT_FALSE(report.glyphsSkipped[0].reason.empty());
    EXPECT_EQ(report.glyphsCopied, kSomeCodes.size());

    const Bytes font = gstest::ReadBytes(report.newPath);
    const Directory dir = ReadDirectory(font);
    const auto locaEntry = [&](std::uint32_t id) { return *fontstore::ReadU32(font, dir["loca"].offset + 4 * id); };
    const std::uint16_t target = EudcFileGlyphId(kDamagedCode);
    EXPECT_EQ(locaEntry(target), locaEntry(target + 1)) << "the damaged glyph is empty in the new file";
    std::string why;
    EXPECT_TRUE(gstest::OpensAsEudcDocument(kFace, report.newPath, why)) << why;
    fontstore::FontFile library;
    ASSERT_TRUE(library.Open(fontPath, core::FileAccess::Read, true));
    // Each sound glyph must appear byte for byte, padded to even length as in VerifyExtractedFile.
    for (const std::uint16_t code : kSomeCodes) {
      Bytes expected = *library.ReadGlyphData(library.CodeToGlyphId(code));
      if (expected.size() % 2) expected.push_back(0);
      const std::uint16_t id = EudcFileGlyphId(code);
      EXPECT_EQ(Bytes(font.begin() + dir["glyf"].offset + locaEntry(id),
                      font.begin() + dir["glyf"].offset + locaEntry(id + 1)),
                expected)
          << fontstore::FormatCodeHex(code);
    }
  }
}

TEST(ExtractionTest, FacesThatCannotBeExtractedChangeNothing) {
  struct Case {
    const char* name;
    std::string file;  // empty: the face is not installed at all
    std::string vendor;
    ExtractResult result;
    ExtractOutcome outcome;
    std::uint16_t unitsPerEm = 1024;  // the editor takes 16-16384
  };
  // Faces with no usable font file end as NotFound; fonts that are found but refused end as
  // Handled with LibraryFontUnusable.
  const Case cases[] = {
      {"not installed", "", "", ExtractResult::NotFound, ExtractOutcome::FontFileNotFound},
      {"a collection", "coll.ttc", "", ExtractResult::NotFound, ExtractOutcome::UnusableFileName},
      {"no extension", "noext", "", ExtractResult::NotFound, ExtractOutcome::UnusableFileName},
      {"foreign vendor", "other.ttf", "XXXX", ExtractResult::Handled, ExtractOutcome::LibraryFontUnusable},
      {"unitsPerEm 0", "zero.ttf", "", ExtractResult::Handled, ExtractOutcome::LibraryFontUnusable, 0},
      {"unitsPerEm 8", "small.ttf", "", ExtractResult::Handled, ExtractOutcome::LibraryFontUnusable, 8},
      {"unitsPerEm 20000", "big.ttf", "", ExtractResult::Handled, ExtractOutcome::LibraryFontUnusable, 20000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Environment env;
    if (!c.file.empty()) {
      auto spec = gstest::LibraryFace(kFace, kSomeCodes);
      spec.vendorId = c.vendor;
      spec.unitsPerEm = c.unitsPerEm;
      env.AddFont(c.file, spec);
    }
    // The face's link and file are those of an earlier extraction.
    const std::string oldFile = env.Root() + "/old.tte";
    gstest::WriteFileBytes(oldFile, Bytes{1, 2, 3});
    EXPECT_TRUE(fontstore::WriteEudcLink(kFace, oldFile));

    // Replace would delete the old file if the run got that far, so finding the old file intact
    // shows that the face stopped before the question.
    RecordingObserver observer(LinkAnswer::Replace);
    const RunReport run = RunExtraction(observer, {kFace}, env.Output());
    ASSERT_EQ(run.faces.size(), 1u);
    EXPECT_EQ(run.faces[0].result, c.result);
    EXPECT_EQ(run.faces[0].outcome, c.outcome);
    // Cases with the default unitsPerEm expect no FaceStarted call; the unitsPerEm cases instead
    // require the detail to name the field.
    if (c.unitsPerEm == 1024) {
      EXPECT_TRUE(observer.started.empty());
    } else {
      EXPECT_NE(run.faces[0].detail.find("unitsPerEm"), std::string::npos) << run.faces[0].detail;
    }
    // Nothing is written, and the earlier link and file stay exactly as they were.
    EXPECT_TRUE(fs::is_empty(env.Output()));
    EXPECT_EQ(fontstore::ReadEudcLink(kFace), oldFile);
    EXPECT_EQ(gstest::ReadBytes(oldFile), (Bytes{1, 2, 3}));
  }
}

// The old file lies where the new one goes: a library font the editor
// would refuse leaves it byte for byte.
TEST(ExtractionTest, ARefusedLibraryFontLeavesAnOldFileAtTheNewPath) {
  Environment env;
  auto spec = gstest::LibraryFace(kFace, kSomeCodes);
  spec.unitsPerEm = 0;
  env.AddFont("zero.ttf", spec);
  // The old file sits exactly where zero.ttf's new file would go.
  const std::string old = env.Output() + "/zero.tte";
  const Bytes oldBytes = {0, 1, 0, 0, 5, 5};
  gstest::WriteFileBytes(old, oldBytes);
  EXPECT_TRUE(fontstore::WriteEudcLink(kFace, old));
  RecordingObserver observer(LinkAnswer::Replace);
  const RunReport run = RunExtraction(observer, {kFace}, env.Output());
  ASSERT_EQ(run.faces.size(), 1u);
  EXPECT_EQ(run.faces[0].outcome, ExtractOutcome::LibraryFontUnusable);
  EXPECT_EQ(gstest::ReadBytes(old), oldBytes);
  EXPECT_EQ(fontstore::ReadEudcLink(kFace), old);
  // The only entry left in the output folder is the old file.
  EXPECT_EQ(std::distance(fs::directory_iterator(env.Output()), fs::directory_iterator()), 1);
}

// ---- the existing-link question ------------------------------------------------

class ExistingLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // test.ttf gives the expected new path test.tte in the output folder.
    fontPath_ = env_.AddFont("test.ttf", gstest::LibraryFace(kFace, kSomeCodes));
    newPath_ = env_.Output() + "/test.tte";
  }
  // Links the face to a file of these bytes at path.
  void LinkOld(const std::string& path, const Bytes& bytes = {7, 7, 7, 7}) {
    gstest::WriteFileBytes(path, bytes);
    EXPECT_TRUE(fontstore::WriteEudcLink(kFace, path));
  }
  // Runs one face with a fixed answer and copies the recorded questions out before the observer
  // goes away; at(0) throws if the run reported no face.
  ExtractionReport Extract(LinkAnswer answer) {
    RecordingObserver observer(answer);
    const RunReport run = RunExtraction(observer, {kFace}, env_.Output());
    questions_ = observer.questions;
    return run.faces.at(0);
  }

  Environment env_;
  std::string fontPath_;
  std::string newPath_;
  std::vector<std::pair<std::string, std::string>> questions_;
};

TEST_F(ExistingLinkTest, KeepLeavesTheOldFileAndLinksTheNewOne) {
  const std::string old = env_.Root() + "/old.tte";
  LinkOld(old);
  const ExtractionReport report = Extract(LinkAnswer::Keep);
  EXPECT_EQ(report.outcome, ExtractOutcome::Extracted);
  // The question is asked once, with the face and the linked path exactly as stored.
  EXPECT_EQ(questions_, (std::vector<std::pair<std::string, std::string>>{{kFace, old}}));
  EXPECT_EQ(gstest::ReadBytes(old), (Bytes{7, 7, 7, 7}));
  EXPECT_EQ(fontstore::ReadEudcLink(kFace), newPath_);
}

TEST_F(ExistingLinkTest, ReplaceDeletesTheOldFileOnceTheNewOneIsLinked) {
  const std::string old = env_.Root() + "/old.tte";
  LinkOld(old);
  const ExtractionReport report = Extract(LinkAnswer::Replace);
  EXPECT_EQ(report.outcome, ExtractOutcome::Extracted);
  EXPECT_FALSE(fs::exists(old));
  EXPECT_EQ(fontstore::ReadEudcLink(kFace), newPath_);
  VerifyExtractedFile(newPath_, fontPath_, kFace);
}

// A linked name without a folder is resolved in core::FontsDirectory(), though the question still
// shows the bare name.
TEST_F(ExistingLinkTest, ABareLinkedNameIsAFileInTheFontsFolder) {
  const std::string fonts = core::FontsDirectory();
  fs::create_directories(fonts);
  gstest::WriteFileBytes(fonts + "/bare.tte", {1});
  EXPECT_TRUE(fontstore::WriteEudcLink(kFace, "bare.tte"));
  EXPECT_EQ(Extract(LinkAnswer::Replace).outcome, ExtractOutcome::Extracted);
  EXPECT_EQ(questions_.at(0).second, "bare.tte");
  EXPECT_FALSE(fs::exists(fonts + "/bare.tte"));
}

TEST_F(ExistingLinkTest, ReplaceOfTheSameFileLeavesTheNewFileInItsPlace) {
  // The old link already names the new path, so Replace must not delete the file it has just
  // written.
  LinkOld(newPath_);
  EXPECT_EQ(Extract(LinkAnswer::Replace).outcome, ExtractOutcome::Extracted);
  ASSERT_TRUE(fs::exists(newPath_));
  EXPECT_EQ(fontstore::ReadEudcLink(kFace), newPath_);
  VerifyExtractedFile(newPath_, fontPath_, kFace);
}

TEST_F(ExistingLinkTest, CancelChangesNothingAndStopsTheRun) {
  const std::string old = env_.Root() + "/old.tte";
  LinkOld(old);
  env_.AddFont("other.ttf", gstest::LibraryFace(kOtherFace, kSomeCodes));
  RecordingObserver observer(LinkAnswer::Cancel);
  // Cancel on the first face ends the run: only one report comes back, and the second face is
  // never extracted or linked.
  const RunReport run = RunExtraction(observer, {kFace, kOtherFace}, env_.Output());
  ASSERT_EQ(run.faces.size(), 1u);
  EXPECT_EQ(run.faces[0].result, ExtractResult::Cancelled);
  EXPECT_TRUE(run.faces[0].StopsRun());
  EXPECT_EQ(fontstore::ReadEudcLink(kFace), old);
  EXPECT_EQ(gstest::ReadBytes(old), (Bytes{7, 7, 7, 7}));
  EXPECT_TRUE(fontstore::ReadEudcLink(kOtherFace).empty());
  EXPECT_TRUE(fs::is_empty(env_.Output()));
}

// The user's characters survive a No whose extraction then fails.
TEST_F(ExistingLinkTest, ReplaceKeepsTheOldFileWhenTheNewOneCannotBeMade) {
  const std::string old = env_.Root() + "/old.tte";
  LinkOld(old);
  // A folder where the new file would go: the write fails, as a full disk would.
  fs::create_directories(newPath_ + "/in-the-way");
  const ExtractionReport report = Extract(LinkAnswer::Replace);
  EXPECT_EQ(report.result, ExtractResult::Handled);
  EXPECT_EQ(report.outcome, ExtractOutcome::WriteFailed);
  // A failed write affects only this face; the run may go on.
  EXPECT_FALSE(report.StopsRun());
  EXPECT_EQ(gstest::ReadBytes(old), (Bytes{7, 7, 7, 7}));
  EXPECT_EQ(fontstore::ReadEudcLink(kFace), old);
  EXPECT_TRUE(fs::is_directory(newPath_));
  // No temporary file is left beside the target.
  EXPECT_EQ(std::distance(fs::directory_iterator(env_.Output()), fs::directory_iterator()), 1);
}

TEST_F(ExistingLinkTest, AFifoWhereTheNewFileGoesIsRefusedAndTheOldFileKept) {
  const std::string old = env_.Root() + "/old.tte";
  LinkOld(old);
  // A FIFO takes the new path's place; the report must say so, and the FIFO stays as it was.
  ASSERT_EQ(::mkfifo(newPath_.c_str(), 0644), 0);
  const ExtractionReport report = Extract(LinkAnswer::Replace);
  EXPECT_EQ(report.outcome, ExtractOutcome::WriteFailed);
  EXPECT_NE(report.detail.find("is a FIFO, not a regular file"), std::string::npos) << report.detail;
  EXPECT_TRUE(fs::is_fifo(newPath_));
  EXPECT_EQ(gstest::ReadBytes(old), (Bytes{7, 7, 7, 7}));
  EXPECT_EQ(fontstore::ReadEudcLink(kFace), old);
}

TEST_F(ExistingLinkTest, AKeptFileWhereTheNewOneWouldGoIsNeverWrittenOver) {
  const Bytes kept = {0, 1, 0, 0, 9, 9, 9};
  // The linked file is the new path itself, so keeping it leaves no place for the new file.
  LinkOld(newPath_, kept);
  const ExtractionReport report = Extract(LinkAnswer::Keep);
  EXPECT_EQ(report.result, ExtractResult::Handled);
  EXPECT_EQ(report.outcome, ExtractOutcome::KeptFileInTheWay);
  EXPECT_EQ(report.oldPath, newPath_);
  EXPECT_EQ(gstest::ReadBytes(newPath_), kept);
  EXPECT_EQ(fontstore::ReadEudcLink(kFace), newPath_);

  // The same file under another spelling is still the same file.
  fs::create_symlink(env_.Output(), env_.Root() + "/alias");
  EXPECT_TRUE(fontstore::WriteEudcLink(kFace, env_.Root() + "/alias/test.tte"));
  EXPECT_EQ(Extract(LinkAnswer::Keep).outcome, ExtractOutcome::KeptFileInTheWay);
  EXPECT_EQ(gstest::ReadBytes(newPath_), kept);
}

// The question is told beforehand whether keeping the file would leave the
// face unprocessed, and the report says what became of the old file.
TEST_F(ExistingLinkTest, TheQuestionKnowsWhenKeepingLeavesTheFaceUndone) {
  // Overrides the structured question to record each ExistingLink, then defers to the recording
  // base.
  struct Observer : RecordingObserver {
    using RecordingObserver::RecordingObserver;
    LinkAnswer AskAboutExistingLink(const ExistingLink& link) override {
      asked.push_back(link);
      return RecordingObserver::AskAboutExistingLink(link);
    }
    std::vector<ExistingLink> asked;
  };
  struct Case {
    const char* what;
    std::string linked;
    bool linkedExists;
    LinkAnswer answer;
    bool undone;
    ExtractOutcome outcome;
  };
  // keepLeavesFaceUndone is true only when the linked file exists at the new path;
  // oldFileAtNewPath follows the path alone, even when that file is gone.
  const Case cases[] = {
      {"elsewhere", env_.Root() + "/old.tte", true, LinkAnswer::Keep, false, ExtractOutcome::Extracted},
      {"at the new path", newPath_, true, LinkAnswer::Keep, true, ExtractOutcome::KeptFileInTheWay},
      {"at the new path, replaced", newPath_, true, LinkAnswer::Replace, true, ExtractOutcome::Extracted},
      {"at the new path but gone", newPath_, false, LinkAnswer::Keep, false, ExtractOutcome::Extracted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the previous case's new file so that each case starts from its own setup.
    fs::remove(newPath_);
    if (c.linkedExists) gstest::WriteFileBytes(c.linked, {7, 7});
    EXPECT_TRUE(fontstore::WriteEudcLink(kFace, c.linked));
    Observer observer(c.answer);
    const RunReport run = RunExtraction(observer, {kFace}, env_.Output());
    ASSERT_EQ(observer.asked.size(), 1u);
    EXPECT_EQ(observer.asked[0].face, kFace);
    EXPECT_EQ(observer.asked[0].linkedFile, c.linked);
    EXPECT_EQ(observer.asked[0].newPath, newPath_);
    EXPECT_EQ(observer.asked[0].keepLeavesFaceUndone, c.undone);
    ASSERT_EQ(run.faces.size(), 1u);
    EXPECT_EQ(run.faces[0].outcome, c.outcome);
    EXPECT_EQ(run.faces[0].oldFileKept, c.answer == LinkAnswer::Keep);
    EXPECT_EQ(run.faces[0].oldFileAtNewPath, c.linked == newPath_);
  }
}

TEST_F(ExistingLinkTest, AFailedDeleteIsReportedAfterTheNewFileIsLinkedAndStopsTheRun) {
  // A folder in place of the old file: it cannot be deleted as a file.
  const std::string old = env_.Root() + "/old.tte";
  // A folder with content in it stands at the old file's path, so deleting it as a file fails.
  fs::create_directories(old + "/inside");
  EXPECT_TRUE(fontstore::WriteEudcLink(kFace, old));
  env_.AddFont("other.ttf", gstest::LibraryFace(kOtherFace, kSomeCodes));
  RecordingObserver observer(LinkAnswer::Replace);
  const RunReport run = RunExtraction(observer, {kFace, kOtherFace}, env_.Output());
  ASSERT_EQ(run.faces.size(), 1u);
  EXPECT_EQ(run.faces[0].outcome, ExtractOutcome::OldFileNotDeleted);
  EXPECT_TRUE(run.faces[0].StopsRun());
  EXPECT_TRUE(fs::is_directory(old + "/inside"));
  // The new file is linked before the failed delete is reported, and the second face is never
  // reached.
  EXPECT_EQ(fontstore::ReadEudcLink(kFace), newPath_);
  VerifyExtractedFile(newPath_, fontPath_, kFace);
  EXPECT_TRUE(fontstore::ReadEudcLink(kOtherFace).empty());
}

// ---- the suspension ------------------------------------------------------------

TEST(ExtractionSuspensionTest, OneSuspensionHoldsTheWholeRunAndIsReleasedOnEveryPath) {
  enum class Path { Extracted, Cancelled, WriteFails, DeleteFails, KeptInTheWay };
  for (const Path path :
       {Path::Extracted, Path::Cancelled, Path::WriteFails, Path::DeleteFails, Path::KeptInTheWay}) {
    SCOPED_TRACE(static_cast<int>(path));
    Environment env;
    env.AddFont("test.ttf", gstest::LibraryFace(kFace, kSomeCodes));
    env.AddFont("other.ttf", gstest::LibraryFace(kOtherFace, kSomeCodes, 2));
    const std::string newPath = env.Output() + "/test.tte";
    // KeptInTheWay puts the old file at the new path, and DeleteFails makes it a folder; the
    // others link a plain file elsewhere.
    const std::string old = path == Path::KeptInTheWay ? newPath : env.Root() + "/old.tte";
    if (path == Path::DeleteFails) {
      fs::create_directories(old + "/inside");
    } else {
      gstest::WriteFileBytes(old, {5});
    }
    // A folder at the new path makes the write fail.
    if (path == Path::WriteFails) fs::create_directories(newPath + "/x");
    EXPECT_TRUE(fontstore::WriteEudcLink(kFace, old));

    const LinkAnswer answer = path == Path::Cancelled      ? LinkAnswer::Cancel
                              : path == Path::KeptInTheWay ? LinkAnswer::Keep
                                                           : LinkAnswer::Replace;
    RecordingObserver observer(answer);
    bool heldDuringRun = false;
    // A second holder is tried from inside the question; failing to get the suspension there shows
    // that the run holds it.
    observer.duringQuestion = [&] { heldDuringRun = !fixture::SuspensionHeldElsewhere().Held(); };
    const RunReport run = RunExtraction(observer, {kFace, kOtherFace}, env.Output());
    EXPECT_TRUE(run.suspended);
    EXPECT_TRUE(heldDuringRun) << "another program could suspend during the run";
    EXPECT_EQ(observer.runsEnded, 1);
    // Once the run returns, another holder can take the suspension on every path.
    EXPECT_TRUE(fixture::SuspensionHeldElsewhere().Held()) << "the suspension outlived the run";
  }
}

TEST(ExtractionSuspensionTest, NothingHappensWhileAnotherProgramHoldsTheSuspension) {
  Environment env;
  env.AddFont("test.ttf", gstest::LibraryFace(kFace, kSomeCodes));
  fixture::SuspensionHeldElsewhere other;
  ASSERT_TRUE(other.Held());
  RecordingObserver observer;
  const RunReport run = RunExtraction(observer, {kFace}, env.Output());
  // With the suspension held elsewhere, the run reports no faces, never starts, and writes or
  // links nothing.
  EXPECT_FALSE(run.suspended);
  EXPECT_TRUE(run.faces.empty());
  EXPECT_EQ(observer.runsStarted, 0);
  EXPECT_TRUE(fs::is_empty(env.Output()));
  EXPECT_TRUE(fontstore::ReadEudcLink(kFace).empty());
}

// ---- the real library fonts of Debian -------------------------------------------

TEST(ExtractionRealFontTest, DebianLibraryFontsGiveTheirEudcCharacters) {
  const std::pair<const char*, const char*> faces[] = {
      {"AR PL Mingti2L Big5", "/usr/share/fonts/truetype/arphic-bsmi00lp/bsmi00lp.ttf"},
      {"AR PL KaitiM Big5", "/usr/share/fonts/truetype/arphic-bkai00mp/bkai00mp.ttf"},
  };
  Environment env;
  std::vector<std::string> installed;
  for (const auto& [face, path] : faces) {
    if (!fs::exists(path)) {
      std::printf("skipped %s: %s is not installed (fonts-arphic-*)\n", face, path);
      continue;
    }
    ASSERT_TRUE(env.AddExistingFont(face, path));
    installed.push_back(face);
  }
  // The test is skipped only when neither font is present; one font alone still runs.
  if (installed.empty()) GTEST_SKIP() << "no Debian AR PL Big5 font installed";
  // Every present real font counts as an installed library face.
  EXPECT_EQ(InstalledLibraryFaces(installed), std::vector<bool>(installed.size(), true));
  RecordingObserver observer;
  const RunReport run = RunExtraction(observer, installed, env.Output());
  ASSERT_EQ(run.faces.size(), installed.size());
  for (const ExtractionReport& report : run.faces) {
    SCOPED_TRACE(report.face);
    ASSERT_EQ(report.outcome, ExtractOutcome::Extracted) << report.detail;
    // Both listed fonts are expected to give the same number of copied glyphs, both in the report
    // and in the count from VerifyExtractedFile.
    EXPECT_EQ(report.glyphsCopied, 366u);
    EXPECT_EQ(fontstore::ReadEudcLink(report.face), report.newPath);
    EXPECT_EQ(VerifyExtractedFile(report.newPath, report.fontPath, report.face), 366u);
  }
}

TEST(InstalledLibraryFacesTest, OnlyInstalledBig5FacesWithTheLibraryPrefixCount) {
  Environment env;
  env.AddFont("test.ttf", gstest::LibraryFace(kFace, kSomeCodes));
  auto unprefixed = gstest::LibraryFace("Plain Big5 Face", kSomeCodes);
  env.AddFont("plain.ttf", unprefixed);
  // A Big5 face without the library prefix, and a face with no font, do not count.
  EXPECT_EQ(InstalledLibraryFaces({kFace, "Plain Big5 Face", kOtherFace}),
            (std::vector<bool>{true, false, false}));
}

// Which faces of the table a run can extract, and why the others cannot.
TEST(CheckLibraryFacesTest, OnlyInstalledTtfFontsOfTheLibrarysMakerCanRun) {
  Environment env;
  const std::string ok = env.AddFont("ok.ttf", gstest::LibraryFace(kFace, kSomeCodes));
  const std::string collection = env.AddFont("coll.ttc", gstest::LibraryFace("AR PL Collected", kSomeCodes));
  fixture::LibraryFontSpec foreign = gstest::LibraryFace("AR PL Foreign", kSomeCodes);
  foreign.vendorId = "PfEd";
  const std::string foreignFont = env.AddFont("foreign.ttf", foreign);
  fixture::LibraryFontSpec both = gstest::LibraryFace("AR PL Both", kSomeCodes);
  both.vendorId = "PfEd";
  // The upper-case .TTC still counts as a non-ttf file, and its problems are listed in this order.
  const std::string bothFont = env.AddFont("both.TTC", both);

  const std::vector<FaceCheck> checks =
      CheckLibraryFaces({kFace, "AR PL Collected", "AR PL Foreign", "AR PL Both", kOtherFace});
  ASSERT_EQ(checks.size(), 5u);
  EXPECT_TRUE(checks[0].CanExtract());
  EXPECT_EQ(checks[0].fontPath, ok);
  EXPECT_EQ(checks[1].problems, std::vector<FaceProblem>{FaceProblem::NotTtfFile});
  EXPECT_EQ(checks[1].fontPath, collection);
  EXPECT_EQ(checks[2].problems, std::vector<FaceProblem>{FaceProblem::ForeignVendor});
  EXPECT_EQ(checks[2].vendorId, "PfEd");
  EXPECT_EQ(checks[3].problems,
            (std::vector<FaceProblem>{FaceProblem::NotTtfFile, FaceProblem::ForeignVendor}));
  EXPECT_EQ(checks[4].problems, std::vector<FaceProblem>{FaceProblem::NotInstalled});
  // A face that is not installed has no font path.
  EXPECT_TRUE(checks[4].fontPath.empty());

  // A run agrees: what the check lets through is extracted, nothing else.
  RecordingObserver observer;
  // The faces that the check refuses do not end as Extracted in a run either.
  const RunReport run = RunExtraction(observer, {kFace, "AR PL Collected", "AR PL Foreign"}, env.Output());
  ASSERT_EQ(run.faces.size(), 3u);
  EXPECT_EQ(run.faces[0].outcome, ExtractOutcome::Extracted);
  EXPECT_NE(run.faces[1].outcome, ExtractOutcome::Extracted);
  EXPECT_NE(run.faces[2].outcome, ExtractOutcome::Extracted);
}

// The Unicode AR PL faces come in collections of another maker: none can run.
TEST(CheckLibraryFacesTest, DebianCollectionsCannotRun) {
  const std::pair<const char*, const char*> faces[] = {
      {"AR PL UMing TW", "/usr/share/fonts/truetype/arphic/uming.ttc"},
      {"AR PL UKai TW", "/usr/share/fonts/truetype/arphic/ukai.ttc"},
  };
  Environment env;
  std::vector<std::string> installed;
  for (const auto& [face, path] : faces)
    if (fs::exists(path) && env.AddExistingFont(face, path)) installed.push_back(face);
  if (installed.empty()) GTEST_SKIP() << "fonts-arphic-uming and fonts-arphic-ukai are not installed";
  for (const FaceCheck& check : CheckLibraryFaces(installed)) {
    SCOPED_TRACE(check.fontPath);
    EXPECT_FALSE(check.CanExtract());
    // Every collection has NotTtfFile among its problems, whatever else is listed.
    EXPECT_NE(std::find(check.problems.begin(), check.problems.end(), FaceProblem::NotTtfFile),
              check.problems.end());
  }
}

}  // namespace
}  // namespace glyphsplit
