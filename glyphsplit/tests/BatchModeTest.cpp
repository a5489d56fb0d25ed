/*
 * Tests the command-line batch mode by calling RunBatchMode with string streams. Each test checks
 * the exit status, the lines on standard output, the error text, the files in the output folder
 * and the EUDC links left behind. Every test gets a fresh environment with two installed library
 * fonts and a face table that lists them, plus one face with no font. The last test checks which
 * argument lists pick batch mode over the window.
 */
#include "glyphsplit/BatchMode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "fontstore/EudcLink.h"
#include "platform/core/EudcSuspension.h"
#include "glyphsplit/tests/ExtractionFixture.h"

namespace glyphsplit {
namespace {

namespace fs = std::filesystem;
using gstest::Bytes;

constexpr char kFace[] = "AR PL Test Big5";
constexpr char kOtherFace[] = "AR PL Other Big5";
const std::vector<std::uint16_t> kCodes = {0xFA40, 0x8E40, 0x8140, 0xC6A1};

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// Runs batch mode with an empty program folder, so the face table comes only from the --faces
// argument given.
Outcome RunTool(std::vector<std::string> args) {
  std::ostringstream out, err;
  const int status = RunBatchMode(args, "", out, err);
  return {status, out.str(), err.str()};
}

class BatchModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.AddFont("TEST.TTF", gstest::LibraryFace(kFace, kCodes));
    env_.AddFont("other.ttf", gstest::LibraryFace(kOtherFace, kCodes, 4));
    // The third face is listed in the table but has no font installed.
    table_ = env_.WriteFaceTable({kFace, kOtherFace, "AR PL Missing"});
  }
  // Every run built here names the output folder and the test's face table; extra adds the options
  // and the face names.
  std::vector<std::string> Args(std::vector<std::string> extra) {
    std::vector<std::string> args = {"--out", env_.Output(), "--faces", table_};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }

  gstest::Environment env_;
  std::string table_;
};

TEST_F(BatchModeTest, BadUsageIsStatusTwoAndDoesNothing) {
  // Each case lacks a face, lacks or empties --out, combines --keep with --replace, has an unknown
  // option, or has --faces with no file after it.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {kFace},
      {"--out"},
      {"--out", env_.Output()},
      {"--out", "", kFace},
      {"--out", env_.Output(), "--keep", "--replace", kFace},
      {"--out", env_.Output(), "--frobnicate", kFace},
      {"--out", env_.Output(), "--faces"},
  };
  for (const auto& args : cases) {
    const Outcome result = RunTool(args);
    EXPECT_EQ(result.status, kExitBadUsage) << testing::PrintToString(args);
    EXPECT_TRUE(result.out.empty());
    EXPECT_NE(result.err.find("usage:"), std::string::npos);
  }
  // None of the bad usages wrote a file or a link.
  EXPECT_TRUE(fs::is_empty(env_.Output()));
  EXPECT_TRUE(fontstore::ListEudcLinks().empty());
}

TEST_F(BatchModeTest, HelpExplainsTheModeOnStandardOutput) {
  const Outcome result = RunTool({"--help"});
  EXPECT_EQ(result.status, kExitSuccess);
  EXPECT_NE(result.out.find("--out DIR"), std::string::npos);
  EXPECT_NE(result.out.find("--replace"), std::string::npos);
  EXPECT_TRUE(result.err.empty());
}

TEST_F(BatchModeTest, ExtractsEveryNamedFaceAndPrintsALineEach) {
  const Outcome result = RunTool(Args({kFace, kOtherFace}));
  EXPECT_EQ(result.status, kExitSuccess) << result.err;
  // One tab-separated line per face: the face, a number, and the new file's path. The new file
  // takes its font file's base name, and the case of the extension follows it: TEST.TTF gives
  // TEST.TTE, and other.ttf gives other.tte.
  EXPECT_EQ(result.out, std::string(kFace) + "\t6\t" + env_.Output() + "/TEST.TTE\n" + kOtherFace + "\t6\t" +
                            env_.Output() + "/other.tte\n");
  EXPECT_TRUE(result.err.empty());
  EXPECT_EQ(fontstore::ReadEudcLink(kFace), env_.Output() + "/TEST.TTE");
  EXPECT_EQ(fontstore::ReadEudcLink(kOtherFace), env_.Output() + "/other.tte");
}

TEST_F(BatchModeTest, FacesOutsideTheTableOrNotInstalledAreRefusedBeforeAnythingIsDone) {
  // A face missing from the table and a listed face with no font both fail the whole run with a
  // single error line, even though kFace on its own could run.
  for (const std::string face : {"AR PL Unlisted", "AR PL Missing"}) {
    const Outcome result = RunTool(Args({kFace, face}));
    EXPECT_EQ(result.status, kExitFailure);
    EXPECT_TRUE(result.out.empty());
    EXPECT_NE(result.err.find(face), std::string::npos) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
  }
  // A missing output folder and a missing face table also fail before anything is written.
  EXPECT_FALSE(RunTool({"--out", env_.Root() + "/nowhere", "--faces", table_, kFace}).status == kExitSuccess);
  EXPECT_EQ(RunTool({"--out", env_.Output(), "--faces", env_.Root() + "/none.txt", kFace}).status,
            kExitFailure);
  EXPECT_TRUE(fs::is_empty(env_.Output()));
  EXPECT_TRUE(fontstore::ListEudcLinks().empty());
}

TEST_F(BatchModeTest, AnExistingLinkStopsTheRunUnlessKeepOrReplaceAnswersIt) {
  const std::string old = env_.Root() + "/old.tte";
  gstest::WriteFileBytes(old, {1, 2});
  EXPECT_TRUE(fontstore::WriteEudcLink(kFace, old));

  // Without --keep or --replace, the run stops at kFace. Its line has an empty path, the old link
  // stays, and kOtherFace is never reached.
  Outcome result = RunTool(Args({kFace, kOtherFace}));
  EXPECT_EQ(result.status, kExitFailure);
  EXPECT_EQ(result.out, std::string(kFace) + "\t2\t\n");
  EXPECT_NE(result.err.find("--keep or --replace"), std::string::npos) << result.err;
  EXPECT_EQ(fontstore::ReadEudcLink(kFace), old);
  EXPECT_TRUE(fontstore::ReadEudcLink(kOtherFace).empty());
  EXPECT_TRUE(fs::is_empty(env_.Output()));

  result = RunTool(Args({"--keep", kFace}));
  EXPECT_EQ(result.status, kExitSuccess) << result.err;
  EXPECT_EQ(gstest::ReadBytes(old), (Bytes{1, 2}));
  EXPECT_EQ(fontstore::ReadEudcLink(kFace), env_.Output() + "/TEST.TTE");

  // Now the face's link is the extracted file itself: keeping it leaves the
  // face undone, replacing it makes it anew.
  const Bytes extracted = gstest::ReadBytes(env_.Output() + "/TEST.TTE");
  // The link now points at the very file a run would write, so --keep cannot proceed, and that
  // file is left byte for byte.
  result = RunTool(Args({"--keep", kFace}));
  EXPECT_EQ(result.status, kExitFailure);
  EXPECT_EQ(result.out, std::string(kFace) + "\t6\t\n");
  EXPECT_NE(result.err.find("choose another output folder"), std::string::npos) << result.err;
  EXPECT_EQ(gstest::ReadBytes(env_.Output() + "/TEST.TTE"), extracted);

  EXPECT_TRUE(fontstore::WriteEudcLink(kFace, old));
  result = RunTool(Args({"--replace", kFace}));
  EXPECT_EQ(result.status, kExitSuccess) << result.err;
  // --replace deletes the old linked file when it lies outside the output folder.
  EXPECT_FALSE(fs::exists(old));
}

TEST_F(BatchModeTest, AFaceThatCannotBeExtractedIsStatusOneWithItsLine) {
  // A directory at the new file's path makes the write fail. The run still goes on to the next
  // face, and the status is 1.
  fs::create_directories(env_.Output() + "/TEST.TTE");  // the new file cannot be written
  const Outcome result = RunTool(Args({kFace, kOtherFace}));
  EXPECT_EQ(result.status, kExitFailure);
  EXPECT_EQ(result.out,
            std::string(kFace) + "\t6\t\n" + kOtherFace + "\t6\t" + env_.Output() + "/other.tte\n");
  EXPECT_NE(result.err.find("cannot write " + env_.Output() + "/TEST.TTE"), std::string::npos) << result.err;
  EXPECT_TRUE(fontstore::ReadEudcLink(kFace).empty());
}

TEST_F(BatchModeTest, ALeftOutGlyphIsNamedWithItsCode) {
  auto spec = gstest::LibraryFace(kFace, kCodes);
  // A composite glyph at FA41 is named with its code and left out. The other four codes are still
  // extracted.
  spec.glyphs.push_back({0xFA41, fixture::CompositeGlyph(1)});
  env_.AddFont("TEST.TTF", spec);
  const Outcome result = RunTool(Args({kFace}));
  EXPECT_EQ(result.status, kExitSuccess);
  EXPECT_EQ(result.out, std::string(kFace) + "\t6\t" + env_.Output() + "/TEST.TTE\n");
  EXPECT_NE(result.err.find("code FA41 left out: a composite glyph"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("4 EUDC characters extracted into " + env_.Output() + "/TEST.TTE, 1 left out"),
            std::string::npos)
      << result.err;
}

// As with > /dev/full: the run is done, but its lines are lost, so it is
// no success.
TEST_F(BatchModeTest, AnOutputThatCannotBeWrittenIsStatusOne) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, Args({kFace})}) {
    // An ostream with no buffer sets badbit on every write.
    std::ostream lost(nullptr);  // every write fails
    std::ostringstream err;
    // Even --help, whose only work is printing, fails when its text cannot be written.
    EXPECT_EQ(RunBatchMode(args, "", lost, err), kExitFailure) << args.front();
    EXPECT_NE(err.str().find("glyphsplit: cannot write the output"), std::string::npos) << err.str();
  }
}

TEST_F(BatchModeTest, AnotherProgramHoldingTheSuspensionIsStatusOne) {
  // Another holder of the suspension stops the run before any file is written.
  fixture::SuspensionHeldElsewhere other;
  ASSERT_TRUE(other.Held());
  const Outcome result = RunTool(Args({kFace}));
  EXPECT_EQ(result.status, kExitFailure);
  EXPECT_TRUE(result.out.empty());
  EXPECT_NE(result.err.find("another EUDC tool"), std::string::npos);
  EXPECT_TRUE(fs::is_empty(env_.Output()));
}

// The lock file cannot be opened (a folder in its place stands in for a
// read-only registry folder, which root could still write): the message
// says so, not that another tool is running.
TEST_F(BatchModeTest, ALockFileThatCannotBeOpenedIsNotAnotherToolRunning) {
  // A directory at the lock path cannot be opened as the lock file.
  fs::create_directories(core::EudcSuspensionLockPath());
  const Outcome result = RunTool(Args({kFace}));
  EXPECT_EQ(result.status, kExitFailure);
  EXPECT_EQ(result.err.find("another EUDC tool"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("the EUDC lock file " + core::EudcSuspensionLockPath() + " cannot be opened: "),
            std::string::npos)
      << result.err;
  EXPECT_TRUE(fs::is_empty(env_.Output()));
}

TEST(BatchModeArgumentsTest, OnlyALoneFaceTableOptionStartsTheWindow) {
  // No arguments, or only --faces in either form, start the window. Anything else, --help
  // included, is batch mode.
  EXPECT_FALSE(WantsBatchMode({}));
  EXPECT_FALSE(WantsBatchMode({"--faces", "x.txt"}));
  EXPECT_FALSE(WantsBatchMode({"--faces=x.txt"}));
  EXPECT_TRUE(WantsBatchMode({"--help"}));
  EXPECT_TRUE(WantsBatchMode({"--out", "d", "F"}));
  // FaceTableOption finds the table in the separate form and in the = form.
  EXPECT_EQ(FaceTableOption({"--out", "d", "--faces", "x.txt", "F"}), "x.txt");
  EXPECT_EQ(FaceTableOption({"--faces=y.txt"}), "y.txt");
}

}  // namespace
}  // namespace glyphsplit
