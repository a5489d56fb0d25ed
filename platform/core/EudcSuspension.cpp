/*
 * Keeps one process-wide record of the suspension: a mutex, the descriptor that carries the flock,
 * and a nesting depth. Only the first suspension opens and locks the file in the registry folder.
 * Later suspensions and resumes only change the depth under the mutex, and the descriptor is
 * closed when the depth returns to zero.
 */
#include "platform/core/EudcSuspension.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "platform/core/Directories.h"
#include "platform/core/Posix.h"

namespace core {
namespace {

struct SuspensionState {
  std::mutex mutex;
  int fd = -1;
  int depth = 0;
};

// A function-local static, so the state is built on first use, whatever order other statics are
// initialized in.
SuspensionState& State() {
  static SuspensionState state;
  return state;
}

}  // namespace

std::string EudcSuspensionLockPath() { return RegistryDirectory() + "/EnableEUDC.lock"; }

bool SuspendSystemEudc(std::error_code& error) {
  error.clear();
  SuspensionState& s = State();
  std::lock_guard<std::mutex> guard(s.mutex);
  if (s.depth > 0) {
    ++s.depth;
    return true;
  }
  auto folder = EnsureFolder(SuiteFolder::Registry, error);
  if (!folder) return false;
  const std::string path = EudcSuspensionLockPath();
  UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
  if (!fd.Valid()) {
    error = std::error_code(errno, std::generic_category());
    return false;
  }
  if (!LockExclusive(fd.Get(), false)) {
    const int code = errno;
    error = code == EWOULDBLOCK ? std::make_error_code(std::errc::resource_unavailable_try_again)
                                : std::error_code(code, std::generic_category());
    return false;
  }
  // Release hands the descriptor to the state, so leaving this function does not close it and drop
  // the lock.
  s.fd = fd.Release();
  s.depth = 1;
  return true;
}

bool SuspendSystemEudc() {
  std::error_code ignored;
  return SuspendSystemEudc(ignored);
}

void ResumeSystemEudc() {
  SuspensionState& s = State();
  std::lock_guard<std::mutex> guard(s.mutex);
  if (s.depth == 0) return;
  if (--s.depth > 0) return;
  ::close(s.fd);  // releases the lock
  s.fd = -1;
}

bool IsSystemEudcSuspended() { return SystemEudcSuspensionDepth() > 0; }

int SystemEudcSuspensionDepth() {
  SuspensionState& s = State();
  std::lock_guard<std::mutex> guard(s.mutex);
  return s.depth;
}

}  // namespace core
