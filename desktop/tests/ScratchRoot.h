// A root folder of a test's own that dpkg installs packages into, so that
// a package is installed, run and removed without touching the machine's
// own files or package database.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "desktop/tests/Subprocess.h"

namespace desktop_tests {

// The program's full path through PATH; empty when it is not installed.
std::string FindProgram(const std::string& name);

class ScratchRoot {
 public:
  // An empty package database under path (made if missing).
  explicit ScratchRoot(std::string path);

  const std::string& Path() const { return path_; }
  std::string File(const std::string& relative) const { return path_ + "/" + relative; }

  // dpkg on this root: never chrooted (the root holds no shell), with the
  // maintainer scripts run with DPKG_ROOT set to it, and Depends not
  // checked (the root holds no other package).
  RunResult Dpkg(const std::vector<std::string>& args,
                 const std::map<std::string, std::string>& environment = {}) const;

  // Everything under the root, relative to it, outside dpkg's own database
  // and the font caches the maintainer scripts write.
  std::vector<std::string> Leftovers() const;

 private:
  std::string path_;
};

}  // namespace desktop_tests
