// eudctool match, run as a user runs it: a glyph copied from a reference
// font into an EUDC file is found first, the index is kept between runs and
// rebuilt from a damaged cache, and what cannot be matched is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "shapematch/ReferenceFonts.h"
#include "shapematch/tests/ReferenceGlyphs.h"
#include "tools/eudctool/tests/ToolRunner.h"

namespace {

namespace fs = std::filesystem;
using shapematch_fixture::kExtensionBCharacter;
using shapematch_fixture::RequireFont;
using tool_fixture::Contains;
using tool_fixture::Lines;
using tool_fixture::Result;

// The outline of a glyph as 'put' reads it, scaled from the font's em to
// the EUDC file's 1024 units.
std::string OutlineJson(const shapematch::ReferenceFont& font, char32_t codePoint) {
  // GlyphOutlineOf reports the font's units per em through the pointer. Each coordinate is scaled
  // by 1024 / unitsPerEm and rounded. With 2048 units per em, a point at (1000, 500) is written as
  // [500, 250, flag].
  int unitsPerEm = 0;
  const auto outline = shapematch::GlyphOutlineOf(font, codePoint, &unitsPerEm);
  std::string json = "{\"contours\": [";
  // The result is one JSON array per contour, each point written as [x, y, onCurve] with onCurve 1
  // or 0. The ternaries put ", " before every contour and every point but the first.
  for (std::size_t c = 0; c < outline.size(); ++c) {
    json += c ? ", [" : "[";
    for (std::size_t i = 0; i < outline[c].size(); ++i) {
      const auto& p = outline[c][i];
      json += (i ? ", [" : "[") + std::to_string(std::lround(p.x * 1024 / unitsPerEm)) + ", " +
              std::to_string(std::lround(p.y * 1024 / unitsPerEm)) + ", " + (p.onCurve ? "1" : "0") + "]";
    }
    json += "]";
  }
  return json + "]}";
}

// Sets an environment variable for the object's lifetime. The destructor puts back the value it
// had before, or unsets it if it had none, so tests can nest these and each one restores what the
// one before it set.
class Variable {
 public:
  Variable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    setenv(name, value.c_str(), 1);
  }
  // saved_ holds a copy of the old value taken before setenv ran. Without that copy the old value
  // would be lost once the variable is overwritten.
  ~Variable() { saved_ ? setenv(name_, saved_->c_str(), 1) : unsetenv(name_); }

 private:
  // Only the pointer is kept, so the name passed to the constructor must outlive the object. That
  // holds here because every caller passes a string literal or a constant.
  const char* name_;
  std::optional<std::string> saved_;
};

// Every test starts with a new EUDC file in dir_ whose code FA40 holds the outline of the
// reference character, copied from the Sung font. The reference-font and cache variables stay set
// for the whole test.
class MatchCommandTest : public tool_fixture::ToolTest {
 protected:
  // One index for all the tests (each runs in a process of its own): the
  // Sung Ext B font alone, built by the first run and kept in the build
  // folder, so only a test that damages it waits for a build.
  static std::string CacheHome() { return MATCH_TEST_CACHE_HOME; }

  void SetUp() override {
    ToolTest::SetUp();
    UseOwnPrefix();
    sung_ = RequireFont("TW-Sung-Ext-B");
    // If RequireFont recorded a failure, SetUp stops here, before any tool run depends on a font
    // that was not found.
    ASSERT_FALSE(HasFailure());
    // Only the Sung font is named, so every match ranks against that single font and the shared
    // index built from it.
    fonts_.emplace(shapematch::kReferenceFontsVariable, sung_.path);
    cache_.emplace("XDG_CACHE_HOME", CacheHome());
    font_ = dir_ + "/EUDC.tte";
    // The steps run in order: create makes an empty EUDC file, and put then draws the copied
    // outline at FA40. All the tests match FA40.
    ASSERT_EQ(Run({"create", font_}).status, 0);
    fixture::WriteText(dir_ + "/glyph.json", OutlineJson(sung_, kExtensionBCharacter));
    const Result put = Run({"put", font_, "FA40", dir_ + "/glyph.json"});
    ASSERT_EQ(put.status, 0) << put.err;
  }

  void TearDown() override {
    // Destroying the Variables restores the cache and fonts variables, in the reverse of the order
    // SetUp set them, before the base class tears down.
    cache_.reset();
    fonts_.reset();
    ToolTest::TearDown();
  }

  static std::string CachePath() { return CacheHome() + "/eudc-suite/shape-index.bin"; }

  shapematch::ReferenceFont sung_;
  std::optional<Variable> fonts_;
  std::optional<Variable> cache_;
  std::string font_;
};

TEST_F(MatchCommandTest, APlantedExtensionBCharacterIsFoundFirst) {
  // Both links point at font_. The --face form and the form with neither option then both reach
  // the same file as --file.
  ASSERT_EQ(Run({"link", "PMingLiU", font_}).status, 0);
  ASSERT_EQ(Run({"link", "SystemDefaultEUDCFont", font_}).status, 0);
  // The three argument lists name the file three ways: --file directly, a face link with the code
  // in lower case, and the default link when neither option is given.
  for (const auto& args :
       std::vector<std::vector<std::string>>{{"match", "FA40", "--file", font_, "--top", "3"},
                                             {"match", "fa40", "--face", "PMingLiU", "--top", "3"},
                                             {"match", "--top", "3", "FA40"}}) {
    const Result r = Run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    // Rounding lets the planted glyph score 1.000 or 0.999, so both are accepted. Only the first
    // of the three lines may be the planted character.
    EXPECT_EQ(lines[0].substr(0, 8), "U+20BB7\t") << lines[0];
    EXPECT_TRUE(lines[0] == "U+20BB7\t1.000\tTW-Sung-Ext-B" || lines[0] == "U+20BB7\t0.999\tTW-Sung-Ext-B")
        << lines[0];
    EXPECT_FALSE(Contains(lines[1], "U+20BB7"));
  }
  // FA40 lands on U+E000, and --map-line prints that code with the match in the same tab-separated
  // form as the migrate map files in these tests.
  const Result map = Run({"match", "FA40", "--file", font_, "--map-line"});
  ASSERT_EQ(map.status, 0) << map.err;
  EXPECT_EQ(map.out, "U+E000\tU+20BB7\n");
}

TEST_F(MatchCommandTest, TheIndexIsKeptAndADamagedOneRebuilt) {
  // The status is not checked. This run only makes sure the cache file exists; if an earlier test
  // built it, nothing is rebuilt.
  Run({"match", "FA40", "--file", font_});  // whichever test runs first builds it
  ASSERT_TRUE(fs::exists(CachePath()));
  const Result again = Run({"match", "FA40", "--file", font_, "--top", "1"});
  ASSERT_EQ(again.status, 0) << again.err;
  // A kept index means no indexing progress appears on stderr.
  EXPECT_FALSE(Contains(again.err, "indexing")) << again.err;
  EXPECT_EQ(again.out.substr(0, 8), "U+20BB7\t");

  const auto size = fs::file_size(CachePath());
  // Cutting the file to a third of its size damages it. The next run must notice, show progress up
  // to 100%, and write an index of the original size again.
  fs::resize_file(CachePath(), size / 3);
  const Result rebuilt = Run({"match", "FA40", "--file", font_, "--top", "1"});
  ASSERT_EQ(rebuilt.status, 0) << rebuilt.err;
  EXPECT_TRUE(Contains(rebuilt.err, "indexing reference fonts: 100%")) << rebuilt.err;
  EXPECT_EQ(rebuilt.out.substr(0, 8), "U+20BB7\t");
  EXPECT_EQ(fs::file_size(CachePath()), size);
}

TEST_F(MatchCommandTest, RefusesWhatItCannotMatch) {
  fixture::WriteText(dir_ + "/not-a-font.ttf", "not a font");
  struct Case {
    std::vector<std::string> args;
    std::string fonts;  // the reference fonts named
    int status;
    const char* message;
  };
  // Status 1 is for inputs that cannot be matched and 2 for usage errors: --top 0, both --file and
  // --face, and no code at all. Each case runs with its own value of the reference fonts variable.
  const std::vector<Case> cases{
      {{"match", "FA41", "--file", font_}, sung_.path, 1, "FA41 is not drawn"},
      {{"match", "A140", "--file", font_}, sung_.path, 1, "'A140' is not an EUDC code"},
      {{"match", "FA4", "--file", font_}, sung_.path, 1, "is not an EUDC code"},
      {{"match", "FA40", "--file", dir_ + "/missing.tte"}, sung_.path, 1, "missing.tte"},
      {{"match", "FA40", "--face", "Nobody"}, sung_.path, 1, "Nobody has no EUDC link"},
      {{"match", "FA40"}, sung_.path, 1, "no default EUDC file is linked"},
      {{"match", "FA40", "--file", font_},
       "",
       1,
       "no reference fonts are installed: apt-get install fonts-cns11643-sung"},
      {{"match", "FA40", "--file", font_}, dir_ + "/not-a-font.ttf", 1, "no reference font could be read"},
      {{"match", "FA40", "--file", font_, "--top", "0"}, sung_.path, 2, "--top takes a number"},
      {{"match", "FA40", "--file", font_, "--face", "X"}, sung_.path, 2, "at most one of --file and --face"},
      {{"match"}, sung_.path, 2, "match takes one code"},
  };
  for (const Case& c : cases) {
    // This Variable nests over the fixture's fonts_, and at the end of each iteration it restores
    // the Sung path.
    Variable fonts(shapematch::kReferenceFontsVariable, c.fonts);
    const Result r = Run(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[1] << " " << r.err;
    EXPECT_TRUE(Contains(r.err, c.message)) << c.message << " / " << r.err;
    // A refusal prints nothing on stdout; only stderr carries the message.
    EXPECT_EQ(r.out, "") << c.message;
  }
}

}  // namespace
