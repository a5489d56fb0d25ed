/*
 * Checks that the suite's folder paths follow EUDC_SUITE_PREFIX, XDG_DATA_HOME, XDG_CONFIG_HOME
 * and HOME, and that EnsureFolder and MakeDirectories create the folders or report why they
 * cannot. EnvironmentTest saves each variable the first time a test sets it and restores it in
 * TearDown. FolderLayout runs a table of environments through every path function.
 * EnsureFolderTest points the prefix into a temporary folder, so the folders it creates stay
 * inside it.
 */
#include "platform/core/Directories.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "platform/core/tests/SuiteFixture.h"

namespace {

namespace fs = std::filesystem;
using core::SuiteFolder;

// Sets the variables a test needs and puts the old values back afterwards, so
// one test's environment never leaks into the next.
class EnvironmentTest : public ::testing::Test {
 protected:
  // Only the first Set of a name records its old value. After Set("HOME", "/a") and then
  // Set("HOME", "/b"), TearDown still restores the value from before the test. A nullopt value
  // unsets the variable.
  void Set(const char* name, const std::optional<std::string>& value) {
    if (!saved_.count(name)) {
      const char* old = std::getenv(name);
      // A variable that was absent before is saved as nullopt, so TearDown unsets it rather than
      // setting it to empty.
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  void TearDown() override {
    for (auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

// A nullopt variable is unset for the case, and label becomes the instantiated test's name.
struct LayoutCase {
  const char* label;
  std::optional<std::string> prefix, dataHome, configHome, home;
  std::string windows, fonts, data, config, system, registry;
};

class FolderLayout : public EnvironmentTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(FolderLayout, PathsFollowTheEnvironment) {
  const LayoutCase& c = GetParam();
  // Every variable is either set or unset, so nothing from the host environment reaches the paths.
  Set("EUDC_SUITE_PREFIX", c.prefix);
  Set("XDG_DATA_HOME", c.dataHome);
  Set("XDG_CONFIG_HOME", c.configHome);
  Set("HOME", c.home);
  EXPECT_EQ(core::WindowsDirectory(), c.windows);
  EXPECT_EQ(core::FontsDirectory(), c.fonts);
  EXPECT_EQ(core::DataDirectory(), c.data);
  EXPECT_EQ(core::ConfigDirectory(), c.config);
  EXPECT_EQ(core::SystemDirectory(), c.system);
  EXPECT_EQ(core::RegistryDirectory(), c.registry);
}

// Without a prefix the windows folder is the data home itself, and fonts sit in its fonts folder.
// Traced through the cases: "/d/share/" loses its trailing slash, and the relative "share" and the
// empty config home both fall back to HOME. "/opt/pfx//" becomes "/opt/pfx" and overrides the XDG
// values, and an empty prefix counts as none.
INSTANTIATE_TEST_SUITE_P(
    Cases, FolderLayout,
    ::testing::Values(
        LayoutCase{"Defaults", std::nullopt, std::nullopt, std::nullopt, "/home/wu", "/home/wu/.local/share",
                   "/home/wu/.local/share/fonts", "/home/wu/.local/share/eudc-suite",
                   "/home/wu/.config/eudc-suite", "/home/wu/.config/eudc-suite/system",
                   "/home/wu/.config/eudc-suite/registry"},
        LayoutCase{"XdgVariables", std::nullopt, "/d/share/", "/c/conf", "/home/wu", "/d/share",
                   "/d/share/fonts", "/d/share/eudc-suite", "/c/conf/eudc-suite", "/c/conf/eudc-suite/system",
                   "/c/conf/eudc-suite/registry"},
        // Relative XDG values are invalid and fall back to the defaults.
        LayoutCase{"RelativeXdgIgnored", std::nullopt, "share", "", "/home/wu", "/home/wu/.local/share",
                   "/home/wu/.local/share/fonts", "/home/wu/.local/share/eudc-suite",
                   "/home/wu/.config/eudc-suite", "/home/wu/.config/eudc-suite/system",
                   "/home/wu/.config/eudc-suite/registry"},
        LayoutCase{"PrefixWinsOverXdg", "/opt/pfx//", "/d/share", "/c/conf", "/home/wu", "/opt/pfx/windows",
                   "/opt/pfx/windows/fonts", "/opt/pfx/data", "/opt/pfx/config", "/opt/pfx/config/system",
                   "/opt/pfx/config/registry"},
        LayoutCase{"EmptyPrefixIsNoPrefix", "", std::nullopt, std::nullopt, "/home/wu",
                   "/home/wu/.local/share", "/home/wu/.local/share/fonts", "/home/wu/.local/share/eudc-suite",
                   "/home/wu/.config/eudc-suite", "/home/wu/.config/eudc-suite/system",
                   "/home/wu/.config/eudc-suite/registry"}),
    [](const auto& info) { return std::string(info.param.label); });

// A relative prefix is resolved against the current working directory.
TEST_F(EnvironmentTest, RelativePrefixIsMadeAbsolute) {
  Set("EUDC_SUITE_PREFIX", std::string("some/pfx"));
  const std::string cwd = fs::current_path().string();
  EXPECT_EQ(core::WindowsDirectory(), cwd + "/some/pfx/windows");
  EXPECT_EQ(core::RegistryDirectory(), cwd + "/some/pfx/config/registry");
}

class EnsureFolderTest : public EnvironmentTest {
 protected:
  void SetUp() override { Set("EUDC_SUITE_PREFIX", root_ + "/prefix"); }
  fixture::TempFolder folder_{"dirtest"};
  // Declared after folder_ because members initialize in declaration order and this reference
  // binds to folder_'s path.
  const std::string& root_ = folder_.Path();
};

TEST_F(EnsureFolderTest, CreatesEveryFolderWithItsParents) {
  for (SuiteFolder f : {SuiteFolder::Windows, SuiteFolder::Fonts, SuiteFolder::Data, SuiteFolder::Config,
                        SuiteFolder::System, SuiteFolder::Registry}) {
    std::error_code ec;
    auto path = core::EnsureFolder(f, ec);
    ASSERT_TRUE(path.has_value()) << ec.message();
    EXPECT_EQ(*path, core::FolderPath(f));
    EXPECT_TRUE(fs::is_directory(*path));
    // Asking again for an existing folder is fine.
    EXPECT_TRUE(core::EnsureFolder(f).has_value());
  }
}

// A file at prefix/config blocks the registry folder beneath it. MakeDirectories reports
// not_a_directory for that path and also fails on an empty path.
TEST_F(EnsureFolderTest, AFileInTheWayIsAnError) {
  fs::create_directories(root_ + "/prefix");
  std::ofstream(root_ + "/prefix/config") << "not a folder";
  std::error_code ec;
  EXPECT_FALSE(core::EnsureFolder(SuiteFolder::Registry, ec).has_value());
  EXPECT_TRUE(ec);
  EXPECT_FALSE(core::MakeDirectories(root_ + "/prefix/config", ec));
  EXPECT_EQ(ec, std::make_error_code(std::errc::not_a_directory));
  EXPECT_FALSE(core::MakeDirectories("", ec));
}

}  // namespace
