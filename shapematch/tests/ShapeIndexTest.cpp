// The shape index: nearest shapes found across fonts, the cache file reused
// while the fonts stay as they were and rebuilt when one changes or the file
// is damaged, and builds that report progress and can be cancelled.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/tests/SuiteFixture.h"
#include "shapematch/Ideographs.h"
#include "shapematch/IndexFile.h"
#include "shapematch/ReferenceFonts.h"
#include "shapematch/ShapeIndex.h"
#include "shapematch/tests/ReferenceGlyphs.h"

namespace {

namespace fs = std::filesystem;
using namespace shapematch;
using shapematch_fixture::kExtensionBCharacter;
using shapematch_fixture::RequireFont;

// A missing file reads as an empty string.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates, so shorter damaged bytes fully replace the good cache.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Sixty Ext B characters around the planted one: enough neighbours that a
// wrong feature puts another first.
std::vector<char32_t> SmallSet() {
  // 60 consecutive code points, 0x20B99 to 0x20BD4. Every build made with Options uses this same
  // list and so the same selection key.
  std::vector<char32_t> set;
  for (char32_t c = kExtensionBCharacter - 30; c < kExtensionBCharacter + 30; ++c) set.push_back(c);
  return set;
}

class ShapeIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sung_ = RequireFont("TW-Sung-Ext-B");
    // Stops the test when RequireFont has already recorded a missing font.
    ASSERT_FALSE(HasFailure());
  }

  BuildOptions Options(std::vector<ReferenceFont> fonts) const {
    BuildOptions options;
    options.fonts = std::move(fonts);
    options.codePoints = SmallSet();
    options.cachePath = cache_;
    return options;
  }

  // A copy of the Sung font in the test's folder, whose time a test may change.
  ReferenceFont CopyOfSung(const std::string& name = "sung.ttf") const {
    // Overwrites any earlier copy, so the copy's time is that of this copy, not of the installed
    // file.
    const std::string path = folder_.File(name);
    fs::copy_file(sung_.path, path, fs::copy_options::overwrite_existing);
    return {path, 0};
  }

  fixture::TempFolder folder_{"shapeindextest"};
  // The cache sits in a subfolder that does not exist yet, so Build must create it.
  std::string cache_ = folder_.File("cache/shape-index.bin");
  ReferenceFont sung_;
};

// Only the Sung font is indexed. The same character drawn in Sung and in Hanazono must both find
// it first, with Sung as the font.
TEST_F(ShapeIndexTest, FindsTheCharacterFirstFromItsOwnGlyphAndFromAnotherFaces) {
  const ReferenceFont hanazono = RequireFont("HanaMinB");
  ShapeIndex index;
  BuildReport report;
  ASSERT_EQ(ShapeIndex::Build(Options({sung_}), index, report), BuildStatus::Ok);
  EXPECT_EQ(index.CodePointCount(), SmallSet().size());
  for (const ReferenceFont& drawn : {sung_, hanazono}) {
    const auto features = FeaturesOfOutline(GlyphOutlineOf(drawn, kExtensionBCharacter));
    ASSERT_TRUE(features) << drawn.path;
    const auto found = index.Query(*features, 5);
    ASSERT_EQ(found.size(), 5u);
    EXPECT_EQ(found[0].codePoint, kExtensionBCharacter) << drawn.path;
    EXPECT_EQ(found[0].family, "TW-Sung-Ext-B");
    EXPECT_EQ(found[0].font, sung_);
    for (std::size_t i = 1; i < found.size(); ++i) {
      EXPECT_LE(found[i].similarity, found[i - 1].similarity);
      EXPECT_NE(found[i].codePoint, found[0].codePoint);
    }
    // Strictly greater: the winner must not tie with the runner-up.
    EXPECT_GT(found[0].similarity, found[1].similarity);
  }
  // The same glyph compared with itself should score near 1.
  const auto exact = index.Query(*FeaturesOfOutline(GlyphOutlineOf(sung_, kExtensionBCharacter)), 1);
  EXPECT_GT(exact.at(0).similarity, 0.99);
}

TEST_F(ShapeIndexTest, OneResultPerCodePointTheBestOverTheFonts) {
  const ReferenceFont hanazono = RequireFont("HanaMinB");
  ShapeIndex index;
  BuildReport report;
  ASSERT_EQ(ShapeIndex::Build(Options({sung_, hanazono}), index, report), BuildStatus::Ok);
  // Each of the two fonts contributes all 60 glyphs.
  EXPECT_EQ(index.GlyphCount(), 2 * SmallSet().size());
  const auto found = index.Query(*FeaturesOfOutline(GlyphOutlineOf(hanazono, kExtensionBCharacter)), 20);
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found[0].codePoint, kExtensionBCharacter);
  // The Hanazono glyph matches itself, so it beats Sung's glyph of the same code point.
  EXPECT_EQ(found[0].family, "HanaMinB");
  EXPECT_GT(found[0].similarity, 0.99);
  std::vector<char32_t> codes;
  for (const auto& c : found) codes.push_back(c.codePoint);
  std::sort(codes.begin(), codes.end());
  // After sorting, no two equal neighbours means no code point was returned twice.
  EXPECT_EQ(std::adjacent_find(codes.begin(), codes.end()), codes.end());
}

TEST_F(ShapeIndexTest, ReusesTheCacheUntilAFontChangesAndDropsFontsNoLongerGiven) {
  // A copy, so the test can change its time without touching the installed font.
  const ReferenceFont copy = CopyOfSung();
  const ReferenceFont hanazono = RequireFont("HanaMinB");
  ShapeIndex index;
  BuildReport report;
  ASSERT_EQ(ShapeIndex::Build(Options({copy, hanazono}), index, report), BuildStatus::Ok);
  EXPECT_EQ(report.fontsIndexed, 2);
  EXPECT_TRUE(report.cacheWritten);
  const std::string first = ReadBytes(cache_);

  // The report is cleared by each build, so these counts describe only this build.
  ASSERT_EQ(ShapeIndex::Build(Options({copy, hanazono}), index, report), BuildStatus::Ok);
  EXPECT_EQ(report.fontsReused, 2);
  EXPECT_EQ(report.fontsIndexed, 0);
  EXPECT_EQ(report.glyphsIndexed, 0u);
  // Nothing was indexed, dropped or damaged, so the cache is left as it was.
  EXPECT_FALSE(report.cacheWritten);
  EXPECT_EQ(index.GlyphCount(), 2 * SmallSet().size());

  // The same bytes with a new time: indexed again, the other font reused.
  struct timeval times[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimes(copy.path.c_str(), times), 0);
  ASSERT_EQ(ShapeIndex::Build(Options({copy, hanazono}), index, report), BuildStatus::Ok);
  EXPECT_EQ(report.fontsIndexed, 1);
  EXPECT_EQ(report.fontsReused, 1);
  EXPECT_EQ(report.glyphsIndexed, SmallSet().size());

  // Another selection of code points is another index.
  BuildOptions fewer = Options({copy, hanazono});
  // A new selection key means neither section matches, even though both fonts are unchanged.
  fewer.codePoints = std::vector<char32_t>{kExtensionBCharacter};
  ASSERT_EQ(ShapeIndex::Build(fewer, index, report), BuildStatus::Ok);
  EXPECT_EQ(report.fontsIndexed, 2);
  EXPECT_EQ(index.GlyphCount(), 2u);

  // A font no longer given leaves the cache.
  ASSERT_EQ(ShapeIndex::Build(Options({hanazono}), index, report), BuildStatus::Ok);
  ASSERT_EQ(ShapeIndex::Build(Options({hanazono}), index, report), BuildStatus::Ok);
  EXPECT_EQ(report.fontsReused, 1);
  const auto sections = detail::ParseIndex(ReadBytes(cache_));
  ASSERT_TRUE(sections);
  ASSERT_EQ(sections->size(), 1u);
  EXPECT_EQ((*sections)[0].font, hanazono);
  // The cache now holds one section instead of two.
  EXPECT_NE(first, ReadBytes(cache_));
}

TEST_F(ShapeIndexTest, ADamagedOrForeignCacheIsRebuiltNotTrusted) {
  ShapeIndex index;
  BuildReport report;
  ASSERT_EQ(ShapeIndex::Build(Options({sung_}), index, report), BuildStatus::Ok);
  const std::string good = ReadBytes(cache_);
  ASSERT_GT(good.size(), 1000u);

  // Vectors swapped between two glyphs keep every length right: only the
  // checksum tells.
  std::string swapped = good;
  // The test takes the file to end with the 60 coarse vectors followed by an 8-byte checksum. With
  // kCoarseLength = 128, the vectors start 8 + 7680 bytes before the end.
  const std::size_t vectors = good.size() - 8 - SmallSet().size() * kCoarseLength;
  // Swaps the first two vectors.
  std::swap_ranges(swapped.begin() + vectors, swapped.begin() + vectors + kCoarseLength,
                   swapped.begin() + vectors + kCoarseLength);
  std::string flipped = good;
  flipped[good.size() / 2] ^= 0x40;
  std::string otherVersion = good;
  otherVersion[8] ^= 0x7F;
  const std::vector<std::pair<const char*, std::string>> damages{
      {"truncated", good.substr(0, good.size() / 2)},
      {"one bit flipped", flipped},
      {"two vectors swapped", swapped},
      {"another version", otherVersion},
      {"empty", ""},
      {"foreign", "U+E000\tU+20BB7\n"},
      {"only the checksum", good.substr(good.size() - 8)},
  };
  for (const auto& [name, bytes] : damages) {
    WriteBytes(cache_, bytes);
    ASSERT_EQ(ShapeIndex::Build(Options({sung_}), index, report), BuildStatus::Ok) << name;
    EXPECT_TRUE(report.cacheDiscarded) << name;
    EXPECT_EQ(report.fontsIndexed, 1) << name;
    // The rewritten file must match the good one byte for byte, so building from the same fonts
    // serialises the same way.
    EXPECT_EQ(ReadBytes(cache_), good) << name;
    const auto found = index.Query(*FeaturesOfOutline(GlyphOutlineOf(sung_, kExtensionBCharacter)), 1);
    ASSERT_EQ(found.size(), 1u) << name;
    EXPECT_EQ(found[0].codePoint, kExtensionBCharacter) << name;
  }
}

TEST_F(ShapeIndexTest, EveryCutOfAnIndexFileIsRefused) {
  ShapeIndex index;
  BuildReport report;
  BuildOptions options = Options({sung_});
  // Two code points keep the file small, so parsing every prefix stays quick.
  options.codePoints = std::vector<char32_t>{kExtensionBCharacter, kExtensionBCharacter + 1};
  ASSERT_EQ(ShapeIndex::Build(options, index, report), BuildStatus::Ok);
  const std::string good = ReadBytes(cache_);
  ASSERT_TRUE(detail::ParseIndex(good));
  for (std::size_t length = 0; length < good.size(); ++length) {
    EXPECT_FALSE(detail::ParseIndex(std::string_view(good).substr(0, length))) << length;
  }
  // One extra trailing byte must also be refused.
  EXPECT_FALSE(detail::ParseIndex(good + '\0'));
}

TEST_F(ShapeIndexTest, ReportsProgressAndACancelledBuildWritesNothing) {
  std::vector<double> shares;
  BuildOptions options = Options({sung_, RequireFont("HanaMinB")});
  options.progress = [&](double share) {
    shares.push_back(share);
    return true;
  };
  // Two threads, so some batches are done by a helper while the calling thread reports.
  options.threads = 2;
  ShapeIndex index;
  BuildReport report;
  ASSERT_EQ(ShapeIndex::Build(options, index, report), BuildStatus::Ok);
  ASSERT_FALSE(shares.empty());
  EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
  // The final share is exactly 1 because IndexGlyphs reports again after the helpers have joined.
  EXPECT_DOUBLE_EQ(shares.back(), 1.0);

  // Without a cache both fonts must be indexed, so the progress callback is reached and can cancel
  // the build.
  fs::remove(cache_);
  options.progress = [](double) { return false; };
  EXPECT_EQ(ShapeIndex::Build(options, index, report), BuildStatus::Cancelled);
  EXPECT_FALSE(fs::exists(cache_));
}

TEST_F(ShapeIndexTest, NoReadableFontIsNoIndex) {
  WriteBytes(folder_.File("not-a-font.ttf"), "not a font");
  ShapeIndex index;
  BuildReport report;
  // An empty font list gives NoFonts as well.
  EXPECT_EQ(ShapeIndex::Build(Options({}), index, report), BuildStatus::NoFonts);
  EXPECT_EQ(
      ShapeIndex::Build(Options({{folder_.File("missing.ttf"), 0}, {folder_.File("not-a-font.ttf"), 0}}),
                        index, report),
      BuildStatus::NoFonts);
  // One path fails stat and the other fails to open as a font; both are listed.
  EXPECT_EQ(report.unreadableFonts.size(), 2u);
  EXPECT_FALSE(fs::exists(cache_));
}

// Environment variables set for one test and restored after it.
class ScopedVariable {
 public:
  // name_ keeps the pointer, so the name must outlive the object; here it is always a literal. A
  // null value unsets the variable.
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  // Restores the saved value, or unsets the variable if it had none.
  ~ScopedVariable() { saved_ ? setenv(name_, saved_->c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

TEST(ReferenceFontsTest, TheVariableNamesTheFontsElseTheInstalledFamiliesAreFound) {
  {
    // Per the expected result, the empty entry between the colons is skipped, the repeated /a.ttf
    // is dropped, and each font gets face 0.
    ScopedVariable fonts(kReferenceFontsVariable, "/a.ttf::/b.ttf:/a.ttf");
    EXPECT_EQ(FindReferenceFonts(), (std::vector<ReferenceFont>{{"/a.ttf", 0}, {"/b.ttf", 0}}));
  }
  {
    // A set but empty variable gives no fonts, rather than falling back to the installed families.
    ScopedVariable fonts(kReferenceFontsVariable, "");
    EXPECT_TRUE(FindReferenceFonts().empty());
  }
  ScopedVariable fonts(kReferenceFontsVariable, nullptr);
  const auto found = FindReferenceFonts();
  for (const auto& family : ReferenceFamilies()) {
    const bool listed = std::any_of(found.begin(), found.end(), [&](const ReferenceFont& f) {
      // fs::equivalent compares the files themselves, so a found path that reaches the same file
      // by another route still matches.
      return fs::equivalent(f.path, std::string(family.debianPath));
    });
    EXPECT_TRUE(listed) << family.family << " (install " << family.package << ")";
  }
}

TEST(ReferenceFontsTest, TheIndexLivesInTheUserCacheFolder) {
  // The prefix is set to show that it does not move the index.
  ScopedVariable prefix("EUDC_SUITE_PREFIX", "/prefix");
  ScopedVariable home("HOME", "/home/someone");
  {
    ScopedVariable cache("XDG_CACHE_HOME", "/var/cache-of-mine");
    EXPECT_EQ(DefaultIndexPath(), "/var/cache-of-mine/eudc-suite/shape-index.bin");
  }
  // A relative or empty XDG_CACHE_HOME is ignored in favour of HOME/.cache.
  for (const char* ignored : {"relative/cache", ""}) {
    ScopedVariable cache("XDG_CACHE_HOME", ignored);
    EXPECT_EQ(DefaultIndexPath(), "/home/someone/.cache/eudc-suite/shape-index.bin") << ignored;
  }
}

TEST(IdeographsTest, CodePointsAndBlocks) {
  // Each pair is a code point and whether IsStandardIdeograph must accept it.
  const std::vector<std::pair<char32_t, bool>> cases{
      {0x4E00, true},  {0x9FFF, true},   {0x3400, true},   {0x4DC0, false}, {0x20000, true},
      {0x2A6DF, true}, {0x2A6E0, false}, {0x2EBF0, true},  {0x323AF, true}, {0x323B0, false},
      {0xFA0E, true},  {0xF900, false},  {0x2F800, false}, {0xE000, false}, {0x41, false},
  };
  for (const auto& [codePoint, standard] : cases) {
    EXPECT_EQ(IsStandardIdeograph(codePoint), standard) << FormatCodePoint(codePoint);
  }
  EXPECT_EQ(FormatCodePoint(0xE000), "U+E000");
  EXPECT_EQ(FormatCodePoint(0x2A6D6), "U+2A6D6");
  EXPECT_EQ(ParseCodePoint("U+2A6D6"), 0x2A6D6u);
  EXPECT_EQ(ParseCodePoint("u+e000"), 0xE000u);
  // Each of these strings must give 0: no "U+", no digits, too few digits, a value past U+10FFFF,
  // a non-hex digit, trailing space, or a bare "+".
  for (const char* bad : {"E000", "U+", "U+12", "U+110000", "U+E00G", "U+E000 ", "+E000"}) {
    EXPECT_EQ(ParseCodePoint(bad), 0u) << bad;
  }
}

}  // namespace
