// Replacing a font file so that a crash at any moment leaves either the old
// file or the new one, complete: the new contents are built in a copy beside
// the file, pushed to the disk and renamed over it. Meanwhile the file itself
// is held open with all sharing denied, so no other copy of the suite can
// read a half-made state or write its own change in between.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "fontstore/StoreError.h"
#include "platform/core/File.h"
#include "platform/core/FileReplace.h"

namespace fontstore {

// A seam for tests, handed to the save it watches: every write step asks
// the hook first ("copy", "hmtx", "move", "rename", ...); a hook that
// returns false makes the step fail as a device error would. An empty hook
// (the default) allows everything.
using SaveStepHook = std::function<bool(std::string_view step)>;

class FileReplacement {
 public:
  // steps is asked before each write step this replacement makes.
  explicit FileReplacement(SaveStepHook steps = {}) : steps_(std::move(steps)) {}
  ~FileReplacement();  // an uncommitted copy is removed
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Follows symbolic links from path to the file they name (a link stays a
  // link to the replaced file), opens that file for reading and writing with
  // all sharing denied when it exists, and creates the empty copy beside it.
  // Fails with CannotOpenWrite when the file cannot be opened for writing
  // (permission, in use, not a regular file), does not exist and must, or
  // its folder does not take the copy.
  bool Begin(const std::string& path, bool mustExist);

  bool TargetExists() const { return target_.IsOpen(); }
  core::File& Target() { return target_; }
  core::File& Copy() { return copy_; }
  const std::string& TargetPath() const { return targetPath_; }
  const std::string& CopyPath() const { return copyPath_; }

  // The whole of the target into the copy.
  bool CopyTarget();

  // Flushes the copy, gives it the target's permissions and renames it over
  // the target. After a failure the target is untouched.
  bool Commit();

  // Why the last step failed: CannotOpenWrite from Begin, WriteFailed from
  // the others; the detail is what the file system said.
  const FontError& LastError() const { return error_; }

 private:
  bool StepAllowed(std::string_view step) const { return !steps_ || steps_(step); }
  bool Fail(StoreError kind, std::string detail);
  void Discard();

  core::File target_;
  core::File copy_;
  std::unique_ptr<core::TemporaryBeside> temporary_;
  std::string targetPath_;
  std::string copyPath_;
  bool committed_ = false;
  SaveStepHook steps_;
  FontError error_;
};

}  // namespace fontstore
