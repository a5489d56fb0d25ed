#include "platform/core/tests/SuiteFixture.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/Directories.h"
#include "platform/core/EudcSuspension.h"

namespace fixture {

PrefixScope::PrefixScope(const std::string& prefix) {
  if (const char* old = std::getenv("EUDC_SUITE_PREFIX")) saved_ = old;
  setenv("EUDC_SUITE_PREFIX", prefix.c_str(), 1);
}

PrefixScope::~PrefixScope() {
  if (saved_) setenv("EUDC_SUITE_PREFIX", saved_->c_str(), 1);
  else unsetenv("EUDC_SUITE_PREFIX");
}

SuspensionHeldElsewhere::SuspensionHeldElsewhere() {
  const std::string lock = core::EudcSuspensionLockPath();
  core::EnsureFolder(core::SuiteFolder::Registry);
  int ready[2], release[2];
  if (pipe(ready) != 0 || pipe(release) != 0) return;
  child_ = fork();
  if (child_ == 0) {
    close(ready[0]);
    close(release[1]);
    // The lock the suite's programs take, taken the way they take it.
    const int fd = open(lock.c_str(), O_RDWR | O_CREAT, 0644);
    const char held = (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) ? '1' : '0';
    (void)!write(ready[1], &held, 1);
    char ignored;
    (void)!read(release[0], &ignored, 1);  // until the parent closes its end
    _exit(0);
  }
  close(ready[1]);
  close(release[0]);
  release_ = release[1];
  char held = '0';
  held_ = read(ready[0], &held, 1) == 1 && held == '1';
  close(ready[0]);
}

SuspensionHeldElsewhere::~SuspensionHeldElsewhere() {
  if (child_ <= 0) return;
  close(release_);
  waitpid(child_, nullptr, 0);
}

}  // namespace fixture
