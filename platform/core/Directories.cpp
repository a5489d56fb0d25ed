/*
 * Resolves the suite's folders and creates them. When EUDC_SUITE_PREFIX is set, every folder lies
 * under that prefix. Otherwise data folders follow XDG_DATA_HOME and configuration folders
 * XDG_CONFIG_HOME, each falling back to a directory under home. EnsureFolder pairs FolderPath with
 * MakeDirectories, which checks after creation that a directory really stands at the path.
 */
#include "platform/core/Directories.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace core {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSuiteName = "eudc-suite";

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  // Unset and empty both come back as an empty string, which every caller here treats as absent.
  return value ? std::string(value) : std::string();
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string HomeDirectory() {
  std::string home = Env("HOME");
  // HOME counts only when absolute; otherwise the directory in the user's password entry is tried.
  if (!home.empty() && home.front() == '/') return WithoutTrailingSlashes(home);
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
    return WithoutTrailingSlashes(pw->pw_dir);
  return "/tmp";  // no home at all (a bare service account): still somewhere writable
}

// An XDG variable counts only when it holds an absolute path.
std::string XdgDirectory(const char* variable, const char* fallbackUnderHome) {
  std::string value = Env(variable);
  if (!value.empty() && value.front() == '/') return WithoutTrailingSlashes(value);
  // With XDG_DATA_HOME unset and HOME /home/u, this gives /home/u/.local/share.
  return HomeDirectory() + "/" + fallbackUnderHome;
}

std::optional<std::string> Prefix() {
  std::string prefix = Env("EUDC_SUITE_PREFIX");
  if (prefix.empty()) return std::nullopt;
  // A relative prefix is made absolute against the current directory; if that fails, it is kept as
  // given.
  if (prefix.front() != '/') {
    std::error_code ec;
    fs::path absolute = fs::absolute(prefix, ec);
    if (!ec) prefix = absolute.lexically_normal().string();
  }
  return WithoutTrailingSlashes(prefix);
}

std::string Join(const std::string& base, const char* leaf) {
  // Avoids a double slash when the base is the root: "/" and "data" give "/data".
  return base == "/" ? base + leaf : base + "/" + leaf;
}

}  // namespace

std::string FolderPath(SuiteFolder folder) {
  if (auto prefix = Prefix()) {
    switch (folder) {
      case SuiteFolder::Windows: return Join(*prefix, "windows");
      case SuiteFolder::Fonts: return Join(*prefix, "windows/fonts");
      case SuiteFolder::Data: return Join(*prefix, "data");
      case SuiteFolder::Config: return Join(*prefix, "config");
      case SuiteFolder::System: return Join(*prefix, "config/system");
      case SuiteFolder::Registry: return Join(*prefix, "config/registry");
    }
  }
  // Without a prefix, with HOME /home/u and neither XDG variable set, Fonts is
  // /home/u/.local/share/fonts and Registry is /home/u/.config/eudc-suite/registry.
  const std::string dataHome = XdgDirectory("XDG_DATA_HOME", ".local/share");
  const std::string config = Join(XdgDirectory("XDG_CONFIG_HOME", ".config"), kSuiteName);
  switch (folder) {
    case SuiteFolder::Windows: return dataHome;
    case SuiteFolder::Fonts: return Join(dataHome, "fonts");
    case SuiteFolder::Data: return Join(dataHome, kSuiteName);
    case SuiteFolder::Config: return config;
    case SuiteFolder::System: return Join(config, "system");
    case SuiteFolder::Registry: return Join(config, "registry");
  }
  // Reached only for a value outside the listed folders; MakeDirectories then rejects the empty
  // path.
  return {};
}

bool MakeDirectories(const std::string& path, std::error_code& error) {
  error.clear();
  if (path.empty()) {
    error = std::make_error_code(std::errc::invalid_argument);
    return false;
  }
  fs::create_directories(path, error);
  if (error) return false;
  // create_directories reports success for an existing non-directory on
  // some library versions; check what is really there.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    error = std::error_code(errno, std::generic_category());
    return false;
  }
  // An existing file at the path ends as not_a_directory.
  if (!S_ISDIR(st.st_mode)) {
    error = std::make_error_code(std::errc::not_a_directory);
    return false;
  }
  return true;
}

std::optional<std::string> EnsureFolder(SuiteFolder folder, std::error_code& error) {
  std::string path = FolderPath(folder);
  if (!MakeDirectories(path, error)) return std::nullopt;
  return path;
}

// For callers that need only success or failure; the error is discarded.
std::optional<std::string> EnsureFolder(SuiteFolder folder) {
  std::error_code ignored;
  return EnsureFolder(folder, ignored);
}

}  // namespace core
