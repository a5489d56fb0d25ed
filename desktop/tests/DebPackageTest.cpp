// The suite's Debian package as a machine gets it: built by cpack from the
// build tree, installed by dpkg into a scratch root, the installed programs
// run from there, and removed again without a trace.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>

#include "desktop/tests/DesktopEntry.h"
#include "desktop/tests/ScratchRoot.h"
#include "desktop/tests/Subprocess.h"

namespace desktop_tests {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Programs() {
  auto programs = SplitList(SUITE_DESKTOP_PROGRAMS, ',');
  programs.push_back("eudctool");
  return programs;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Newest modification time of the files the package is made of.
fs::file_time_type NewestInput() {
  fs::file_time_type newest{};
  for (const std::string& input : SplitList(SUITE_PACKAGE_INPUTS, ',')) {
    std::error_code error;
    const auto time = fs::last_write_time(input, error);
    if (!error && time > newest) newest = time;
  }
  return newest;
}

// Building the package strips and compresses every program, which takes a
// while: it is built once for a build of the programs, into a folder of the
// build tree, and the test processes that run at the same time wait for it
// under a lock.
class DebPackageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (FindProgram("dpkg-deb").empty()) return;
    const std::string folder = std::string(SUITE_BINARY_DIR) + "/desktop/package-test";
    fs::create_directories(folder);
    const int lock = open((folder + "/lock").c_str(), O_RDWR | O_CREAT, 0644);
    flock(lock, LOCK_EX);
    auto found = [](const std::string& in) -> std::optional<std::string> {
      std::error_code error;
      for (fs::directory_iterator it(in, error), end; !error && it != end; it.increment(error)) {
        if (it->path().extension() == ".deb") return it->path().string();
      }
      return std::nullopt;
    };
    const auto old = found(folder);
    if (!old || fs::last_write_time(*old) < NewestInput()) {
      // Built beside and renamed over the old one, which a test of another
      // process may still be reading.
      const std::string building = folder + "/building";
      fs::remove_all(building);
      const RunResult built =
          RunProgram({SUITE_CPACK_COMMAND, "-G", "DEB", "--config",
                      std::string(SUITE_BINARY_DIR) + "/CPackConfig.cmake", "-B", building});
      buildLog_ = built.output;
      if (const auto deb = found(building)) {
        if (old && fs::path(*old).filename() != fs::path(*deb).filename()) fs::remove(*old);
        fs::rename(*deb, folder + "/" + fs::path(*deb).filename().string());
      }
      fs::remove_all(building);
    }
    if (const auto deb = found(folder)) deb_ = *deb;
    close(lock);
    work_ = fs::temp_directory_path() / ("eudc-deb-" + std::to_string(getpid()));
    fs::create_directories(work_);
  }
  static void TearDownTestSuite() {
    if (!work_.empty()) fs::remove_all(work_);
  }

  void SetUp() override {
    if (FindProgram("dpkg-deb").empty())
      GTEST_SKIP() << "dpkg-deb is not installed: no Debian package can be built";
    ASSERT_FALSE(deb_.empty()) << "cpack made no package:\n" << buildLog_;
    root_ = work_ + "/root-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(root_);
  }

  std::string Field(const std::string& name) {
    const RunResult run = RunProgram({FindProgram("dpkg-deb"), "--field", deb_, name});
    std::string value = run.output;
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }

  static inline std::string work_;
  static inline std::string deb_;
  static inline std::string buildLog_;
  std::string root_;
};

TEST_F(DebPackageTest, IsNamedAfterTheProjectVersionAndDependsOnWhatTheProgramsLinkTo) {
  EXPECT_EQ(fs::path(deb_).filename().string().rfind(std::string("eudc-suite_") + SUITE_VERSION + "_", 0), 0u)
      << deb_;
  EXPECT_EQ(Field("Package"), "eudc-suite");
  EXPECT_EQ(Field("Version"), SUITE_VERSION);
  // dpkg-shlibdeps found the libraries: Qt for the windows, fontconfig for
  // every program.
  const std::string depends = Field("Depends");
  for (const char* library : {"libqt6widgets6", "libfontconfig1", "libfreetype6", "libc6"})
    EXPECT_TRUE(Contains(depends, library)) << library << " missing from Depends: " << depends;
  const std::string recommends = Field("Recommends");
  for (const char* font : {"fonts-arphic-bsmi00lp", "fonts-arphic-bkai00mp"})
    EXPECT_TRUE(Contains(recommends, font)) << recommends;
}

TEST_F(DebPackageTest, InstallsUnderUsrIntoAScratchRootAndItsProgramsRunFromThere) {
  ScratchRoot root(root_);
  const RunResult installed = root.Dpkg({"--install", deb_});
  ASSERT_EQ(installed.exitCode, 0) << installed.output;

  for (const std::string& program : Programs()) {
    const std::string path = root.File("usr/bin/" + program);
    ASSERT_TRUE(fs::exists(path)) << path;
    EXPECT_TRUE(fs::exists(root.File("usr/share/man/man1/" + program + ".1.gz"))) << program;
    const RunResult help = RunProgram({path, "--help"}, {{"QT_QPA_PLATFORM", "offscreen"}});
    EXPECT_EQ(help.exitCode, 0) << program << ": " << help.output;
    EXPECT_TRUE(Contains(help.output, program)) << program << ": " << help.output;
  }
  for (const char* file :
       {"usr/share/doc/eudc-suite/copyright", "usr/share/doc/eudc-suite/changelog.gz",
        "usr/share/doc/eudc-suite/README.md", "usr/share/mime/packages/eudc-suite.xml",
        "usr/share/eudc-suite/glyphsplit/faces.txt", "usr/share/applications/charsmith.desktop",
        "usr/share/icons/hicolor/scalable/apps/charsmith.svg"}) {
    EXPECT_TRUE(fs::is_regular_file(root.File(file))) << file;
  }

  // The batch modes, with the suite's files in a folder of the test's own.
  const std::map<std::string, std::string> env{{"QT_QPA_PLATFORM", "offscreen"},
                                               {"EUDC_SUITE_PREFIX", root_ + "-prefix"}};
  const std::string eudctool = root.File("usr/bin/eudctool");
  const std::string tte = root_ + "-mine.tte";
  std::ofstream(root_ + "-square.json")
      << R"({"contours": [[[100, 0, 1], [100, 600, 1], [700, 600, 1], [700, 0, 1]]]})";
  EXPECT_EQ(RunProgram({eudctool, "create", tte}, env).exitCode, 0);
  EXPECT_EQ(RunProgram({eudctool, "put", tte, "FA40", root_ + "-square.json"}, env).exitCode, 0);
  const RunResult listed = RunProgram({eudctool, "list", tte}, env);
  EXPECT_EQ(listed.exitCode, 0) << listed.output;
  EXPECT_TRUE(Contains(listed.output, "FA40\t")) << listed.output;
  // webfont runs in the companion program eudctool-carry.
  const RunResult webfont = RunProgram({eudctool, "webfont", tte, "--out", root_ + "-web"}, env);
  EXPECT_EQ(webfont.exitCode, 0) << "the packaged eudctool does not reach eudctool-carry:\n" << webfont.output;
  EXPECT_FALSE(fs::is_empty(root_ + "-web"));
  const RunResult fonts = RunProgram({root.File("usr/bin/fontroll"), "--list"}, env);
  EXPECT_EQ(fonts.exitCode, 0) << fonts.output;
  // glyphsplit reads the face table the package installed beside it.
  const RunResult faces =
      RunProgram({root.File("usr/bin/glyphsplit"), "--out", root_ + "-split", "no such face"}, env);
  EXPECT_TRUE(Contains(faces.output, root.File("usr/share/eudc-suite/glyphsplit/faces.txt"))) << faces.output;
  fs::remove_all(root_ + "-prefix");
  fs::remove_all(root_ + "-split");
  fs::remove_all(root_ + "-web");
  fs::remove(tte);
  fs::remove(root_ + "-square.json");
}

TEST_F(DebPackageTest, RemovingItLeavesNothingBehind) {
  ScratchRoot root(root_);
  const std::string status = ReadText("/var/lib/dpkg/status");
  ASSERT_EQ(root.Dpkg({"--install", deb_}).exitCode, 0);
  ASSERT_FALSE(root.Leftovers().empty());
  const RunResult purged = root.Dpkg({"--purge", "eudc-suite"});
  ASSERT_EQ(purged.exitCode, 0) << purged.output;
  EXPECT_EQ(root.Leftovers(), std::vector<std::string>{});
  // The machine's own package database never saw it.
  EXPECT_EQ(ReadText("/var/lib/dpkg/status"), status);
}

TEST_F(DebPackageTest, LintianFindsNoErrors) {
  const std::string lintian = FindProgram("lintian");
  if (lintian.empty()) GTEST_SKIP() << "lintian is not installed";
  const RunResult run = RunProgram({lintian, "--no-cfg", "--allow-root", "--tag-display-limit", "0", deb_});
  std::istringstream lines(run.output);
  std::vector<std::string> errors;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("E: ", 0) == 0) errors.push_back(line);
  }
  EXPECT_EQ(errors, std::vector<std::string>{}) << run.output;
}

}  // namespace
}  // namespace desktop_tests
