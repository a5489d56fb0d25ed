// fontroll's batch mode through the real program.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <array>
#include <string>

#include "fontroll/tests/FontrollFixture.h"

namespace fontroll {
namespace {

struct Outcome {
  int status = -1;
  std::string out;
};

// Runs fontroll with the arguments (already quoted for the shell) in the
// current environment; standard error goes to errPath.
Outcome RunFontroll(const std::string& arguments, const std::string& errPath, bool withDisplay = true) {
  std::string command =
      std::string(withDisplay ? "" : "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ") +
      "'" FONTROLL_BINARY "' " + arguments + " 2>'" + errPath + "'";
  Outcome run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buffer;
  std::size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.out.append(buffer.data(), n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class BatchMode : public ::testing::Test {
 protected:
  std::string Err() const { return fixture::ReadText(errPath_); }
  testing::FontrollScene scene_;
  std::string errPath_ = scene_.Prefix() + "/stderr.txt";
};

TEST_F(BatchMode, ListPrintsOneTabSeparatedLinePerFaceInTheListsOrder) {
  const std::string full = scene_.AddLibraryFont("full.ttf", fixture::FullSetLibraryFont("AR PL Zeta Ming"));
  const std::string common =
      scene_.AddLibraryFont("common.ttf", fixture::CommonOnlyLibraryFont("AR PL Alpha Kai"));
  fixture::LibraryFontSpec foreign = fixture::FullSetLibraryFont("AR PL Foreign Sung");
  foreign.vendorId = "PfEd";
  const std::string foreignPath = scene_.AddLibraryFont("foreign.ttf", foreign);
  scene_.AddLibraryFont("other.ttf", fixture::FullSetLibraryFont("Other Big5 Ming"));
  ASSERT_TRUE(scene_.Use());
  // A face whose registered .FOT cannot be read has no file to show.
  ASSERT_TRUE(fixture::RegisterInstalledFont("AR PL Zeta Ming", "gone.fot"));

  const Outcome run = RunFontroll("--list", errPath_);
  EXPECT_EQ(run.status, 0) << Err();
  EXPECT_EQ(run.out, "AR PL Alpha Kai\t常\t" + common +
                         "\n"
                         "AR PL Foreign Sung\t無\t" +
                         foreignPath +
                         "\n"
                         "AR PL Zeta Ming\t無\t\n");
  // Why the foreign font is not available, on standard error.
  EXPECT_EQ(Err(), "fontroll: AR PL Foreign Sung: not usable: the vendor is \"PfEd\", not the library's\n");
  (void)full;
}

TEST_F(BatchMode, ListOfNoLibraryFontsIsEmpty) {
  ASSERT_TRUE(scene_.Use());
  const Outcome run = RunFontroll("--list", errPath_, /*withDisplay=*/false);
  EXPECT_EQ(run.status, 0) << Err();
  EXPECT_EQ(run.out, "");
}

TEST_F(BatchMode, HelpExplainsTheListAndItsColumns) {
  const Outcome run = RunFontroll("--help", errPath_);
  EXPECT_EQ(run.status, 0);
  for (const char* part : {"--list", "全", "常", "無", "tab", "AR PL"})
    EXPECT_NE(run.out.find(part), std::string::npos) << part;
}

TEST_F(BatchMode, BadUsageExitsWithTwoAndSaysWhyOnOneLine) {
  for (const char* arguments : {"--lisst", "--list --help", "list", "--list extra"}) {
    SCOPED_TRACE(arguments);
    const Outcome run = RunFontroll(arguments, errPath_);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    const std::string err = Err();
    EXPECT_NE(err.find("--help"), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
  }
}

TEST_F(BatchMode, WindowWithoutDisplaySaysSoInOneLine) {
  const Outcome run = RunFontroll("", errPath_, /*withDisplay=*/false);
  EXPECT_EQ(run.status, 1);
  const std::string err = Err();
  EXPECT_NE(err.find("display"), std::string::npos) << err;
  EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
}

}  // namespace
}  // namespace fontroll
