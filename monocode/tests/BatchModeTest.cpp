#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>

#include "monocode/BatchMode.h"
#include "monocode/tests/MonocodeFixture.h"
#include "platform/core/Registry.h"
#include "platform/core/tests/FontFixture.h"

namespace {

struct Batch {
  monotest::Environment env;
  std::vector<std::uint16_t> codes = monotest::CommonCodes(10);
  Batch() { env.InstallLibraryFont(monotest::kLibraryFace, monotest::LibraryFontWith(codes)); }

  struct Outcome {
    int status;
    std::string out, err;
  };
  Outcome Run(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int status = monocode::RunBatch(args, out, err);
    return {status, out.str(), err.str()};
  }
  std::string TextFile(const std::string& name, const std::string& bytes) {
    const std::string path = env.Scratch(name);
    fixture::WriteText(path, bytes);
    return path;
  }
  std::vector<std::string> Args(const std::string& textPath) {
    return {"--face", monotest::kLibraryFace, "--name", "NAME", "--file", "FILE", textPath};
  }
};

// Runs body in a child process in which folder is a fresh tmpfs of the
// given size (a full disk in miniature), and hands back what body reports
// (empty: all as expected). nullopt when this machine lets no test mount one
// (mounting needs root and a mount namespace of its own).
std::optional<std::string> OnSmallDisk(const std::string& folder, std::size_t bytes,
                                       const std::function<std::string()>& body) {
  const std::string report = folder + ".report";
  std::filesystem::create_directories(folder);
  const pid_t pid = fork();
  if (pid == 0) {
    const std::string options = "size=" + std::to_string(bytes);
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0)
      _exit(77);
    fixture::WriteText(report, body());
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) return std::nullopt;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child ended abnormally";
  return fixture::ReadText(report);
}

// Takes what space is left on the file system of folder.
void FillUp(const std::string& folder) {
  const std::string filler = folder + "/filler";
  FILE* f = std::fopen(filler.c_str(), "ab");
  if (!f) return;
  const std::string block(512, 'x');
  while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {}
  std::fclose(f);
  // What is left is smaller than a block: take it byte by byte.
  f = std::fopen(filler.c_str(), "ab");
  while (f && std::fputc('x', f) != EOF && std::fflush(f) == 0) {}
  if (f) std::fclose(f);
}

TEST(BatchMode, PrintsTheTextAndTheFontsAndWritesTheDocument) {
  Batch b;
  const std::string text = b.TextFile("in.txt", "一丁 x\n\n丁\n");  // A440 A441
  const std::string wri = b.env.Scratch("out.wri");
  auto args = b.Args(text);
  for (const char* extra : {"--space-after", "--rotate", "--space-divisor", "64", "--wri"})
    args.push_back(extra);
  args.push_back(wri);
  const auto outcome = b.Run(args);
  EXPECT_EQ(outcome.status, monocode::kExitSuccess) << outcome.err;
  EXPECT_EQ(outcome.out, "! \"  x\n\n\" \n");
  EXPECT_EQ(outcome.err, "NAME001\t" + b.env.Fonts("FILE001.TTF") + "\n");
  EXPECT_EQ(monotest::RunProgram({"wps2text", wri}).out.substr(0, 7), "! \"  x\n");
  const auto space = monotest::LoadGlyph(b.env.Fonts("FILE001.TTF"), 1);
  ASSERT_TRUE(space);
  EXPECT_EQ(space->advance, 16);
}

// Characters drawn empty are named on standard error, one line each and
// their count; the fonts stand, so the run exits 0.
TEST(BatchMode, NamesTheCharactersDrawnEmpty) {
  monotest::Environment env;
  const std::vector<std::uint16_t> codes = monotest::CommonCodes(4);  // 一 乙 丁 七
  auto spec = monotest::LibraryFontWith({codes[0], codes[1]});
  spec.glyphs.push_back({codes[2], fixture::CompositeGlyph(1)});
  env.InstallLibraryFont(monotest::kLibraryFace, spec);
  const std::string text = env.Scratch("in.txt");
  fixture::WriteText(text, "一丁七乙丁");
  std::ostringstream out, err;
  const int status = monocode::RunBatch(
      {"--face", monotest::kLibraryFace, "--name", "NAME", "--file", "FILE", text}, out, err);
  EXPECT_EQ(status, monocode::kExitSuccess) << err.str();
  EXPECT_EQ(out.str(), "!\"#$\"");
  std::istringstream lines(err.str());
  std::vector<std::string> said;
  for (std::string line; std::getline(lines, line);) said.push_back(line);
  ASSERT_EQ(said.size(), 4u) << err.str();
  EXPECT_EQ(said[0], "NAME001\t" + env.Fonts("FILE001.TTF"));
  EXPECT_TRUE(said[1].starts_with("monocode: warning: 丁 (A442) drawn empty, its glyph not copied: "))
      << said[1];
  EXPECT_EQ(said[2], "monocode: warning: 七 (A443) drawn empty, the library font has no glyph for it");
  EXPECT_EQ(said[3], "monocode: warning: 2 characters drawn empty (1 glyphs not copied, 1 not in the font)");
}

TEST(BatchMode, BadUsageIsStatusTwoErrorsAreStatusOne) {
  Batch b;
  const std::string text = b.TextFile("in.txt", "一");
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  auto with = [&](std::vector<std::string> extra) {
    auto args = b.Args(text);
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  };
  const Case cases[] = {
      {{"--help"}, 0},
      {{"--face", monotest::kLibraryFace, text}, 2},
      {with({"--space-divisor", "3"}), 2},
      {with({"--bogus"}), 2},
      {with({"second.txt"}), 2},
      {{"--face", monotest::kLibraryFace, "--name", "", "--file", "F", text}, 2},
      {b.Args(b.env.Scratch("missing.txt")), 1},
      {b.Args(b.TextFile("emoji.txt", "一😀")), 1},
      {b.Args(b.TextFile("long.txt", std::string(40000, 'a'))), 1},
      {{"--face", "AR PL Absent", "--name", "N", "--file", "F", text}, 1},
      {with({"--wri", b.env.Scratch("no/such/folder.wri")}), 1},
  };
  for (const Case& c : cases) {
    const auto outcome = b.Run(c.args);
    EXPECT_EQ(outcome.status, c.status) << c.args.back() << ": " << outcome.err;
    if (c.status == 1) {
      EXPECT_TRUE(outcome.out.empty());
      EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    }
  }
  EXPECT_NE(b.Run({"--help"}).out.find("--space-divisor"), std::string::npos);
}

TEST(BatchMode, ADocumentPathThatCannotBeWrittenStopsTheRunBeforeAnyFont) {
  Batch b;
  const std::string text = b.TextFile("in.txt", "一丁");
  const std::string folder = b.env.Scratch("folder");
  std::filesystem::create_directory(folder);
  // A pipe stands for every file that is not a regular one (/dev/null
  // replaced by a document would break the whole machine).
  const std::string pipe = b.env.Scratch("pipe.wri");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::string paths[] = {
      "/proc/monocode-test.wri",  // the folder takes no file, even for root
      pipe,                       // a pipe or device is never replaced
      folder,                     // a folder
      folder + "/",
      text + "/x.wri",  // the "folder" is a file
      b.env.Scratch("missing/x.wri"),
  };
  for (const std::string& wri : paths) {
    auto args = b.Args(text);
    args.insert(args.end(), {"--wri", wri});
    const auto outcome = b.Run(args);
    EXPECT_EQ(outcome.status, monocode::kExitFailure) << wri;
    EXPECT_TRUE(outcome.out.empty()) << wri;
    EXPECT_EQ(outcome.err.rfind("monocode: cannot create the document " + wri, 0), 0u) << outcome.err;
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    EXPECT_FALSE(std::filesystem::exists(b.env.Fonts("FILE001.TTF"))) << wri;
  }
  struct stat info {};
  ASSERT_EQ(lstat(pipe.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// Every way a run can fail after its arguments were taken leaves the
// document of an earlier run byte for byte, and says so with status 1.
TEST(BatchMode, AFailedRunLeavesTheOldDocumentAsItWas) {
  Batch b;
  const std::string text = b.TextFile("in.txt", "一丁");
  const std::string folder = b.env.Scratch("folder.txt");
  std::filesystem::create_directory(folder);
  const std::vector<std::uint8_t> foreign = fixture::BuildTrueTypeFont(fixture::BigFiveFace("Mine"));
  struct Case {
    const char* what;
    std::string textPath;
    bool foreignFontInTheWay;
  };
  const Case cases[] = {
      {"a folder as the text file", folder, false},
      {"a file of someone else where the font goes", text, true},
  };
  for (const Case& c : cases) {
    const std::string wri = b.env.Scratch("old.wri");
    const std::string old = "an earlier document, not to be lost";
    fixture::WriteText(wri, old);
    if (c.foreignFontInTheWay) {
      ASSERT_TRUE(fixture::WriteBytes(b.env.Fonts("FILE001.TTF"), foreign));
    }
    auto args = b.Args(c.textPath);
    args.insert(args.end(), {"--wri", wri});
    const auto outcome = b.Run(args);
    EXPECT_EQ(outcome.status, monocode::kExitFailure) << c.what << ": " << outcome.err;
    EXPECT_TRUE(outcome.out.empty()) << c.what;
    EXPECT_EQ(fixture::ReadText(wri), old) << c.what << ": " << outcome.err;
    if (c.foreignFontInTheWay) {
      EXPECT_EQ(fixture::ReadText(b.env.Fonts("FILE001.TTF")), std::string(foreign.begin(), foreign.end()))
          << c.what;
    }
  }
}

// /dev/zero never ends: the text is read only as far as the longest text
// the program takes, and refused.
TEST(BatchMode, AnEndlessTextFileIsRefused) {
  Batch b;
  const auto outcome = b.Run(b.Args("/dev/zero"));
  EXPECT_EQ(outcome.status, monocode::kExitFailure);
  EXPECT_EQ(outcome.err, "monocode: /dev/zero holds more than 32767 characters\n");
  EXPECT_FALSE(std::filesystem::exists(b.env.Fonts("FILE001.TTF")));
}

// As with > /dev/full: the fonts are there, but the converted text is lost,
// so the run is no success.
TEST(BatchMode, AnOutputThatCannotBeWrittenIsStatusOne) {
  Batch b;
  const std::string text = b.TextFile("in.txt", "一丁");
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, b.Args(text)}) {
    std::ostream lost(nullptr);  // every write fails
    std::ostringstream err;
    EXPECT_EQ(monocode::RunBatch(args, lost, err), monocode::kExitFailure) << args.front();
    EXPECT_NE(err.str().find("monocode: cannot write the output"), std::string::npos) << err.str();
  }
}

TEST(BatchMode, AFullDiskLeavesTheOldDocumentAsItWas) {
  Batch b;
  const std::string text = b.TextFile("in.txt", "一丁");
  const std::string wri = b.env.Scratch("old.wri");
  const std::string old = "an earlier document, not to be lost";
  fixture::WriteText(wri, old);
  const auto report = OnSmallDisk(b.env.FontsFolder(), 64 * 1024, [&]() -> std::string {
    FillUp(b.env.FontsFolder());
    auto args = b.Args(text);
    args.insert(args.end(), {"--wri", wri});
    const auto outcome = b.Run(args);
    if (outcome.status != monocode::kExitFailure) return "status " + std::to_string(outcome.status);
    if (fixture::ReadText(wri) != old) return "the old document was replaced";
    return {};
  });
  if (!report)
    GTEST_SKIP() << "no tmpfs can be mounted here (needs root and unshare); the full disk is not tried";
  EXPECT_EQ(*report, "");
}

// Run again with the same names on a nearly full disk: the older fonts are
// replaced only when all new ones are written, so a run that cannot write
// them leaves the older fonts and their values as they were.
TEST(BatchMode, AFullDiskLeavesTheOlderFontsOfTheSameNames) {
  Batch b;
  const std::string first = b.TextFile("first.txt", "一丁");
  std::string many;
  for (std::uint16_t code : monotest::CommonCodes(100)) many += monotest::Bytes(code);
  const std::string second = b.TextFile("second.txt", many);
  const auto report = OnSmallDisk(b.env.FontsFolder(), 64 * 1024, [&]() -> std::string {
    if (b.Run(b.Args(first)).status != monocode::kExitSuccess) return "the first run failed";
    const std::string font = fixture::ReadText(b.env.Fonts("FILE001.TTF"));
    FillUp(b.env.FontsFolder());
    const auto outcome = b.Run(b.Args(second));
    if (outcome.status != monocode::kExitFailure) return "status " + std::to_string(outcome.status);
    if (fixture::ReadText(b.env.Fonts("FILE001.TTF")) != font) return "FILE001.TTF is not the older font";
    core::RegistryKey key;
    if (!key.Open(core::RegistryRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Fonts"))
      return "no installed-fonts key";
    if (key.QueryString("NAME001 (TrueType)") != "FILE001.TTF") return "the value of NAME001 changed";
    if (key.QueryString("NAME002 (TrueType)")) return "NAME002 is installed";
    for (const auto& entry : std::filesystem::directory_iterator(b.env.FontsFolder()))
      if (entry.path().filename() != "filler" && entry.path().filename() != "FILE001.TTF")
        return "left behind: " + entry.path().filename().string();
    return {};
  });
  if (!report)
    GTEST_SKIP() << "no tmpfs can be mounted here (needs root and unshare); the full disk is not tried";
  EXPECT_EQ(*report, "");
}

// The document is put in place together with the fonts: a document that
// cannot be written (its disk is full) leaves the older fonts too.
TEST(BatchMode, ADocumentThatCannotBeWrittenLeavesTheOlderFonts) {
  Batch b;
  const std::string first = b.TextFile("first.txt", "一丁");
  ASSERT_EQ(b.Run(b.Args(first)).status, monocode::kExitSuccess);
  const std::string font = fixture::ReadText(b.env.Fonts("FILE001.TTF"));
  const std::string second = b.TextFile("second.txt", "丁一");
  const std::string folder = b.env.Scratch("documents");
  const std::string wri = folder + "/old.wri";
  const std::string old(2000, 'w');
  const auto report = OnSmallDisk(folder, 16 * 1024, [&]() -> std::string {
    fixture::WriteText(wri, old);
    FillUp(folder);
    auto args = b.Args(second);
    args.insert(args.end(), {"--wri", wri});
    const auto outcome = b.Run(args);
    if (outcome.status != monocode::kExitFailure) return "status " + std::to_string(outcome.status);
    if (fixture::ReadText(wri) != old) return "the old document was replaced";
    return {};
  });
  if (!report)
    GTEST_SKIP() << "no tmpfs can be mounted here (needs root and unshare); the full disk is not tried";
  EXPECT_EQ(*report, "");
  EXPECT_TRUE(fixture::ReadText(b.env.Fonts("FILE001.TTF")) == font) << "FILE001.TTF is not the older font";
}

}  // namespace
