#include "fontlocate/FontLocate.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fontstore/tests/LibraryFontFixture.h"
#include "platform/core/Directories.h"
#include "platform/core/Registry.h"
#include "platform/core/tests/FontFixture.h"
#include "platform/core/tests/SuiteFixture.h"

namespace {

namespace fs = std::filesystem;
using fontlocate::ReadFotTarget;
using fontlocate::ResolveFontPath;

// A suite prefix of the test's own (registry, Windows and System folders)
// and a fontconfig that sees only an empty folder.
class FontLocateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fonts_.Use());
    fs::create_directories(core::FontsDirectory());
    fs::create_directories(core::SystemDirectory());
  }

  std::string WriteFot(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = core::FontsDirectory() + "/" + name;
    EXPECT_TRUE(fixture::WriteBytes(path, bytes));
    return path;
  }

  fixture::TempFolder prefix_{"fontlocate"};
  fixture::PrefixScope scope_{prefix_.Path()};
  fixture::FontFolder fonts_{"fontlocate-fonts"};
};

TEST_F(FontLocateTest, RegistryTextsResolveToPaths) {
  const std::string fonts = core::FontsDirectory();
  const std::string system = core::SystemDirectory();
  WriteFot("abc.fot", fixture::FotFile("ABCX.TTF"));
  WriteFot("lower.FOT", fixture::FotFile("Lib\\abcx.ttf"));
  WriteFot("abs.fot", fixture::FotFile("/opt/Lib/abcx.ttf"));
  struct Case {
    std::string text;
    std::optional<std::string> path;
  };
  const Case cases[] = {
      {"ABC.TTF", fonts + "/ABC.TTF"},               // relative: in the fonts folder, case kept
      {"/lib/fonts/abc.ttf", "/lib/fonts/abc.ttf"},  // absolute: unchanged
      {"ABC", fonts + "/ABC"},                       // no extension: a TrueType name
      {"abc.fot", system + "/ABCX.TTF"},             // .FOT, extension in any case
      {"lower.FOT", system + "/LIB/ABCX.TTF"},       // '\' becomes '/', the stored name upper-cased
      {"abs.fot", "/OPT/LIB/ABCX.TTF"},              // an absolute target is not put under System
      {"missing.fot", std::nullopt},                 // a .FOT that cannot be opened
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveFontPath(c.text), c.path) << c.text;
}

// Our file system tells case: the upper-cased target is used when it exists,
// otherwise the spelling the .FOT file stores, when that exists.
TEST_F(FontLocateTest, AFotTargetKeepsItsStoredCaseWhenOnlyThatExists) {
  const std::string system = core::SystemDirectory();
  ASSERT_TRUE(fixture::WriteText(system + "/mixed.ttf", "x"));
  ASSERT_TRUE(fixture::WriteText(system + "/BOTH.TTF", "x"));
  ASSERT_TRUE(fixture::WriteText(system + "/both.ttf", "x"));
  EXPECT_EQ(ReadFotTarget(WriteFot("m.fot", fixture::FotFile("mixed.ttf"))), system + "/mixed.ttf");
  EXPECT_EQ(ReadFotTarget(WriteFot("b.fot", fixture::FotFile("both.ttf"))), system + "/BOTH.TTF");
  EXPECT_EQ(ReadFotTarget(WriteFot("n.fot", fixture::FotFile("none.ttf"))), system + "/NONE.TTF");
}

// Damaged .FOT files give nothing, and nothing is read outside them.
TEST_F(FontLocateTest, DamagedFotFilesGiveNoTarget) {
  std::vector<std::uint8_t> unterminated(1024 + 128, 'A');
  std::vector<std::uint8_t> cutInName = fixture::FotFile("ABCDEFGH.TTF");
  cutInName.resize(1024 + 5);
  std::vector<std::uint8_t> empty = fixture::FotFile("");
  const std::string longName(127, 'L');
  struct Case {
    std::string name;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {"short.fot", std::vector<std::uint8_t>(1000, 0)},
      {"exact.fot", std::vector<std::uint8_t>(1024, 0)},
      {"unterminated.fot", unterminated},
      {"cut.fot", cutInName},
      {"empty.fot", empty},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadFotTarget(WriteFot(c.name, c.bytes)), "") << c.name;
    EXPECT_FALSE(ResolveFontPath(c.name)) << c.name;
  }
  // 127 bytes and the terminator fill the field exactly.
  EXPECT_EQ(ReadFotTarget(WriteFot("long.fot", fixture::FotFile(longName))),
            core::SystemDirectory() + "/" + longName);
  fs::create_directory(core::FontsDirectory() + "/folder.fot");
  EXPECT_EQ(ReadFotTarget(core::FontsDirectory() + "/folder.fot"), "");
}

TEST_F(FontLocateTest, OnlyTrueTypeStringValuesAreFound) {
  ASSERT_TRUE(fixture::RegisterInstalledFont("AR PL Stored", "STORED.TTF"));
  core::RegistryKey key;
  ASSERT_TRUE(key.Open(core::RegistryRoot::LocalMachine, fontlocate::kInstalledFontsKey));
  ASSERT_TRUE(key.SetString("AR PL Bitmap", "BITMAP.FON"));
  ASSERT_TRUE(key.SetDword("AR PL Number (TrueType)", 7));
  ASSERT_TRUE(key.SetValue("AR PL Expand (TrueType)",
                           core::RegistryValue::String("X.TTF", core::RegistryType::ExpandSz)));
  ASSERT_TRUE(key.SetString("AR PL Empty (TrueType)", ""));

  EXPECT_EQ(fontlocate::FindFontRegistryValue("AR PL Stored"), "STORED.TTF");
  EXPECT_EQ(fontlocate::LocateFontFile("AR PL Stored"), core::FontsDirectory() + "/STORED.TTF");
  for (const char* face : {"AR PL Bitmap", "AR PL Number", "AR PL Expand", "AR PL Empty", "AR PL Nowhere"}) {
    EXPECT_FALSE(fontlocate::FindFontRegistryValue(face)) << face;
    EXPECT_FALSE(fontlocate::LocateFontFile(face)) << face;
  }
}

// A face fontconfig knows is located without a stored value; a stored value
// pointing at no file still resolves (the caller finds the file missing).
TEST_F(FontLocateTest, FacesFontconfigKnowsAreLocatedWithoutAStoredValue) {
  const std::string path = fonts_.Fonts() + "/lib.ttf";
  ASSERT_TRUE(
      fixture::WriteBytes(path, fixture::BuildLibraryFont(fixture::FullSetLibraryFont("AR PL Installed"))));
  ASSERT_TRUE(fonts_.Use());
  EXPECT_EQ(fontlocate::LocateFontFile("AR PL Installed"), path);

  ASSERT_TRUE(fixture::RegisterInstalledFont("AR PL Installed", "/nowhere/gone.ttf"));
  EXPECT_EQ(fontlocate::LocateFontFile("AR PL Installed"), "/nowhere/gone.ttf");
}

}  // namespace
