// Saving a glyph must never leave a half-written font: whatever step fails
// or wherever the program dies, the file holds the old glyph or the new one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fontstore/EudcFontDocument.h"
#include "fontstore/EudcFontFile.h"
#include "fontstore/EudcLink.h"
#include "fontstore/FileReplacement.h"
#include "fontstore/tests/FontFixtures.h"
#include "platform/core/tests/SuiteFixture.h"

namespace {

namespace fs = std::filesystem;
using namespace fontstore;
using store_fixture::Bytes;

outline::GlyphOutline Polygon(int points) {
  outline::ContourList list;
  list.push_back(store_fixture::Polygon(500, 300, 300, points, true));
  outline::GlyphOutline glyph;
  glyph.AttachOutline(std::move(list));
  return glyph;
}

struct Scenario {
  const char* name;
  std::function<outline::GlyphOutline()> before;  // the glyph at FA40 before the save
  std::function<outline::GlyphOutline()> after;   // the glyph saved
};

const Scenario kScenarios[] = {
    // Larger, with more points than maxp allows: every step of the save runs.
    {"grow", [] { return Polygon(6); }, [] { return Polygon(30); }},
    {"shrink", [] { return Polygon(30); }, [] { return Polygon(6); }},
};

class SaveSafetyTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directory(fontDir_); }

  // A file with glyphs at FA40 and behind it, so saving FA40 moves data.
  Bytes FileWith(const Scenario& s) {
    std::vector<Bytes> glyphs(3);
    const FontEmValues em{1024, 0, -203, 1023, 820};
    glyphs[0] = EncodeGlyph(s.before(), em).data;
    glyphs[2] = EncodeGlyph(Polygon(10), em).data;
    return EudcFontFileImage(glyphs);
  }
  std::string Put(const Bytes& font) {
    store_fixture::WriteFileBytes(path_, font);
    return path_;
  }
  bool Save(const Scenario& s) {
    EudcFontDocument doc;
    doc.SetSaveStepHook(steps_);
    if (!doc.Open(kSystemDefaultEudcFont, path_)) return false;
    auto glyph = s.after();
    const bool ok = doc.WriteGlyph(0xFA40, glyph);
    lastError_ = doc.LastError().kind;
    return ok;
  }
  std::vector<std::string> FontFolder() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(fontDir_)) names.push_back(e.path().filename().string());
    return names;
  }

  store_fixture::TempDir dir_;
  fixture::PrefixScope prefix_{dir_.File("prefix")};
  std::string fontDir_ = dir_.File("fonts");
  std::string path_ = fontDir_ + "/EUDC.tte";
  StoreError lastError_ = StoreError::None;
  SaveStepHook steps_;  // handed to every save
};

TEST_F(SaveSafetyTest, AFailureAtAnyWriteStepLeavesTheOldFileWhole) {
  for (const Scenario& s : kScenarios) {
    SCOPED_TRACE(s.name);
    const Bytes before = FileWith(s);
    Put(before);
    std::vector<std::string> steps;
    steps_ = [&](std::string_view step) {
      steps.emplace_back(step);
      return true;
    };
    ASSERT_TRUE(Save(s));
    const Bytes after = store_fixture::ReadFileBytes(path_);
    ASSERT_NE(after, before);
    if (std::string(s.name) == "grow") {
      const std::vector<std::string> expected{
          "copy", "hmtx",        "hmtx record", "vmtx", "vmtx record", "grow", "move",        "glyph",
          "loca", "loca record", "glyf record", "maxp", "maxp record", "sync", "permissions", "rename"};
      EXPECT_EQ(steps, expected);
    } else {
      EXPECT_NE(std::find(steps.begin(), steps.end(), "shrink"), steps.end());
    }

    for (std::size_t failing = 0; failing < steps.size(); ++failing) {
      SCOPED_TRACE(steps[failing]);
      Put(before);
      std::size_t call = 0;
      steps_ = [&](std::string_view) { return call++ != failing; };
      EXPECT_FALSE(Save(s));
      EXPECT_EQ(lastError_, StoreError::WriteFailed);
      EXPECT_EQ(store_fixture::ReadFileBytes(path_), before);
      EXPECT_EQ(FontFolder(), std::vector<std::string>{"EUDC.tte"});
    }
    steps_ = {};
    Put(before);
    ASSERT_TRUE(Save(s));
    EXPECT_EQ(store_fixture::ReadFileBytes(path_), after);
  }
}

TEST_F(SaveSafetyTest, DyingAtAnyWriteStepLeavesTheOldFileWhole) {
  const Scenario& s = kScenarios[0];
  const Bytes before = FileWith(s);
  Put(before);
  std::size_t stepCount = 0;
  steps_ = [&](std::string_view) { return ++stepCount > 0; };
  ASSERT_TRUE(Save(s));
  const Bytes after = store_fixture::ReadFileBytes(path_);
  steps_ = {};

  for (std::size_t dying = 0; dying < stepCount; ++dying) {
    SCOPED_TRACE(dying);
    Put(before);
    const pid_t pid = fork();
    if (pid == 0) {
      std::size_t call = 0;
      steps_ = [&](std::string_view) {
        if (call++ == dying) _exit(0);
        return true;
      };
      Save(s);
      _exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(store_fixture::ReadFileBytes(path_), before);
    // Nothing of the unfinished save is left for fontconfig (or the user) to find.
    EXPECT_EQ(FontFolder(), std::vector<std::string>{"EUDC.tte"});
    EudcFontDocument doc;
    EXPECT_TRUE(doc.Open(kSystemDefaultEudcFont, path_));
  }
  // A copy left by a crash does not stand in the way of the next save.
  ASSERT_TRUE(Save(s));
  EXPECT_EQ(store_fixture::ReadFileBytes(path_), after);
}

TEST_F(SaveSafetyTest, ALinkStaysALinkToTheSavedFile) {
  const Scenario& s = kScenarios[0];
  Put(FileWith(s));
  const std::string link = dir_.File("link.tte");
  fs::create_symlink("fonts/EUDC.tte", link);
  EudcFontDocument doc;
  ASSERT_TRUE(doc.Open(kSystemDefaultEudcFont, link));
  auto glyph = s.after();
  ASSERT_TRUE(doc.WriteGlyph(0xFA40, glyph));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::read_symlink(link), "fonts/EUDC.tte");
  EXPECT_EQ(FontFolder(), std::vector<std::string>{"EUDC.tte"});
  outline::GlyphOutline back;
  ASSERT_TRUE(doc.ReadGlyph(0xFA40, back));
  EXPECT_EQ(store_fixture::PointsOf(back), store_fixture::PointsOf(s.after()));
}

// Creating over a FIFO or a device, directly or through a link, is refused:
// the copy renamed into place would put a regular file where they were.
TEST_F(SaveSafetyTest, AFifoOrADeviceIsNeverReplacedByANewFile) {
  const std::string fifo = dir_.File("pipe.tte");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const std::string device = dir_.File("null-device");  // made here, never the system's own
  const bool haveDevice = ::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
  const std::string deviceLink = dir_.File("device.tte");
  fs::create_symlink(device, deviceLink);
  EXPECT_FALSE(CreateEudcFontFile(fifo));
  EXPECT_TRUE(fs::is_fifo(fifo));
  if (!haveDevice) GTEST_SKIP() << "no device node can be made here";
  EXPECT_FALSE(CreateEudcFontFile(deviceLink));
  EXPECT_TRUE(fs::is_character_file(device));
  EXPECT_TRUE(fs::is_symlink(deviceLink));
}

// Names up to the file system's limit are created and saved: the copy's
// name is cut, not the file's.
TEST_F(SaveSafetyTest, ANameAtTheLimitIsCreatedAndSaved) {
  path_ = fontDir_ + "/" + std::string(251, 'n') + ".tte";
  ASSERT_TRUE(CreateEudcFontFile(path_));
  EXPECT_TRUE(Save(kScenarios[0])) << lastError_;
  EXPECT_EQ(FontFolder(), std::vector<std::string>{std::string(251, 'n') + ".tte"});
}

TEST_F(SaveSafetyTest, TheFileKeepsItsPermissions) {
  const Scenario& s = kScenarios[0];
  Put(FileWith(s));
  const auto perms =
      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
  fs::permissions(path_, perms);
  ASSERT_TRUE(Save(s));
  EXPECT_EQ(fs::status(path_).permissions(), perms);
}

// Permissions do not stop root, who runs the tests in CI, so the file the
// save refuses is one no process can open for writing: between Open and the
// save another program moved the font folder away and left a folder of the
// file's name in its place. The save takes the same way out as for a
// read-only file.
TEST_F(SaveSafetyTest, AFileThatCannotBeOpenedForWritingIsNotWrittenOver) {
  const Scenario& s = kScenarios[0];
  const Bytes before = FileWith(s);
  Put(before);
  EudcFontDocument doc;
  ASSERT_TRUE(doc.Open(kSystemDefaultEudcFont, path_));
  const std::string movedFolder = dir_.File("fonts.moved");
  fs::rename(fontDir_, movedFolder);
  fs::create_directories(path_);
  auto glyph = s.after();
  EXPECT_FALSE(doc.WriteGlyph(0xFA40, glyph));
  EXPECT_EQ(doc.LastError(), StoreError::CannotOpenWrite);
  EXPECT_TRUE(fs::is_directory(path_));
  EXPECT_TRUE(fs::is_empty(path_));
  EXPECT_EQ(FontFolder(), std::vector<std::string>{"EUDC.tte"});
  EXPECT_EQ(store_fixture::ReadFileBytes(movedFolder + "/EUDC.tte"), before);
}

TEST_F(SaveSafetyTest, AFileAnotherCopyOfTheSuiteHasOpenIsNotWritten) {
  const Scenario& s = kScenarios[0];
  const Bytes before = FileWith(s);
  Put(before);
  core::File reader;
  ASSERT_TRUE(reader.Open(path_, core::FileAccess::Read, core::FileShare::DenyWrite));
  EXPECT_FALSE(Save(s));
  EXPECT_EQ(lastError_, StoreError::CannotOpenWrite);
  reader.Close();
  EXPECT_EQ(store_fixture::ReadFileBytes(path_), before);
  EXPECT_EQ(FontFolder(), std::vector<std::string>{"EUDC.tte"});
}

TEST_F(SaveSafetyTest, WhileSavingTheFileIsDeniedToOtherCopies) {
  const Scenario& s = kScenarios[0];
  Put(FileWith(s));
  bool refused = false;
  steps_ = [&](std::string_view step) {
    if (step == "move") {
      core::File other;
      refused = !other.Open(path_, core::FileAccess::Read, core::FileShare::DenyNone) &&
                other.LastError().IsSharingViolation();
    }
    return true;
  };
  ASSERT_TRUE(Save(s));
  EXPECT_TRUE(refused);
}

TEST_F(SaveSafetyTest, NothingIsSavedWhileAnotherProgramHoldsTheSuspension) {
  const Scenario& s = kScenarios[0];
  const Bytes before = FileWith(s);
  Put(before);
  fixture::SuspensionHeldElsewhere other;
  ASSERT_TRUE(other.Held());
  EXPECT_FALSE(Save(s));
  EXPECT_EQ(lastError_, StoreError::CannotSuspend);
  EXPECT_EQ(store_fixture::ReadFileBytes(path_), before);
}

}  // namespace
