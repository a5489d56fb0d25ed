// The suite's shared state in tests: a suite prefix of the test's own, and
// another process holding the EUDC suspension.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace fixture {

// A fresh folder in the temporary directory, removed with everything in it
// (also files a test made read-only) when the object goes.
class TempFolder {
 public:
  explicit TempFolder(const std::string& label = "suitetest");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  // The names in the folder, sorted.
  std::vector<std::string> Names() const;

 private:
  std::string path_;
};

// Points EUDC_SUITE_PREFIX (registry, Windows folder, suspension lock) at a
// folder for the scope's lifetime, restoring the old value afterwards.
class PrefixScope {
 public:
  explicit PrefixScope(const std::string& prefix);
  ~PrefixScope();
  PrefixScope(const PrefixScope&) = delete;
  PrefixScope& operator=(const PrefixScope&) = delete;

 private:
  std::optional<std::string> saved_;
};

// Another copy of a suite program, a child process, holding the EUDC
// suspension lock of the current prefix until the guard is destroyed.
class SuspensionHeldElsewhere {
 public:
  SuspensionHeldElsewhere();
  ~SuspensionHeldElsewhere();
  SuspensionHeldElsewhere(const SuspensionHeldElsewhere&) = delete;
  SuspensionHeldElsewhere& operator=(const SuspensionHeldElsewhere&) = delete;
  bool Held() const { return held_; }

 private:
  int child_ = -1;
  int release_ = -1;
  bool held_ = false;
};

}  // namespace fixture
