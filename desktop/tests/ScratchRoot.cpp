/*
 * Sets up a scratch folder with an empty dpkg database, runs the dpkg found on PATH against it,
 * and lists what remains there afterwards. The constructor lays out the database files and folders
 * that dpkg opens. Dpkg adds the root, force and log options ahead of the caller's arguments.
 * Leftovers walks the whole tree and drops the kept dpkg and font-cache paths, so a test can see
 * what a package's install or removal left behind.
 */
#include "desktop/tests/ScratchRoot.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace desktop_tests {

namespace fs = std::filesystem;

namespace {
// dpkg's database and log, and the font caches of the scripts.
const std::string kKept[] = {"var/lib/dpkg", "var/log", "var/cache/fontconfig"};
}  // namespace

// Splits PATH on ':' and returns the first dir/name that access reports as executable, skipping
// empty entries; with PATH unset, "/usr/bin:/bin" is searched. For example, PATH "/a::/b" tries
// /a/name and then /b/name.
std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::string candidate = dir + "/" + name;
    if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

// Existing folders are accepted, and the two database files are created only when absent, so
// reusing a root keeps what dpkg recorded there.
ScratchRoot::ScratchRoot(std::string path) : path_(std::move(path)) {
  const std::string db = path_ + "/var/lib/dpkg";
  fs::create_directories(db + "/info");
  fs::create_directories(db + "/updates");
  for (const char* name : {"status", "available"}) {
    if (!fs::exists(db + "/" + name)) std::ofstream(db + "/" + name).flush();
  }
}

RunResult ScratchRoot::Dpkg(const std::vector<std::string>& args,
                            const std::map<std::string, std::string>& environment) const {
  std::vector<std::string> argv{FindProgram("dpkg"),         "--root=" + path_,
                                "--force-not-root",          "--force-depends",
                                "--force-script-chrootless", "--log=" + path_ + "/var/log/dpkg.log"};
  // The constructor makes only the database folders, so the folder of the --log file is made here
  // before dpkg starts.
  fs::create_directories(path_ + "/var/log");
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(argv, environment);
}

std::vector<std::string> ScratchRoot::Leftovers() const {
  std::vector<std::string> left;
  std::error_code error;
  // An error ends the walk quietly, and the entries gathered up to that point are returned.
  for (fs::recursive_directory_iterator it(path_, error), end; !error && it != end; it.increment(error)) {
    const std::string relative = fs::relative(it->path(), path_).string();
    const bool kept = std::any_of(std::begin(kKept), std::end(kKept), [&](const std::string& k) {
      // An entry is kept when it equals a kept path, lies under one, or is a folder leading to
      // one: "var/lib" is a prefix of "var/lib/dpkg", so it is not reported.
      return relative == k || relative.rfind(k + "/", 0) == 0 || k.rfind(relative + "/", 0) == 0;
    });
    if (!kept) left.push_back(relative);
  }
  // Sorting makes the result independent of the directory iteration order.
  std::sort(left.begin(), left.end());
  return left;
}

}  // namespace desktop_tests
