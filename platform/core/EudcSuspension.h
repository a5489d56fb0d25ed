// Suspension of the system's EUDC processing: while one program changes an
// EUDC link or a linked EUDC file, no other suite program may. The
// suspension is an exclusive flock on <registry folder>/EnableEUDC.lock,
// taken without waiting: suspending fails at once while another process
// holds it. The lock belongs to the open descriptor the process keeps, so it
// is released by resuming, by exit, and by a crash or kill alike.
//
// Within one process suspensions nest: the first takes the lock, later ones
// only count, and the lock is released when every suspension has been
// resumed. A program therefore never locks itself out (a save inside a
// dialog that already suspended). Resuming more often than suspending does
// nothing. The state is process-wide and safe to use from any thread.
#pragma once

#include <string>
#include <system_error>

namespace core {

std::string EudcSuspensionLockPath();

// True when this process now holds the suspension. On failure error is
// resource_unavailable_try_again when another process holds it, otherwise
// why the lock file could not be opened.
bool SuspendSystemEudc(std::error_code& error);
bool SuspendSystemEudc();
void ResumeSystemEudc();

// Whether this process holds the suspension, and how deeply nested.
bool IsSystemEudcSuspended();
int SystemEudcSuspensionDepth();

// Suspends for the guard's lifetime; Held() says whether it succeeded.
class EudcSuspension {
 public:
  EudcSuspension() : held_(SuspendSystemEudc(error_)) {}
  ~EudcSuspension() { Release(); }
  EudcSuspension(const EudcSuspension&) = delete;
  EudcSuspension& operator=(const EudcSuspension&) = delete;

  bool Held() const { return held_; }
  const std::error_code& Error() const { return error_; }
  // Resumes early; the destructor then does nothing.
  void Release() {
    if (held_) ResumeSystemEudc();
    held_ = false;
  }

 private:
  std::error_code error_;
  bool held_;
};

}  // namespace core
