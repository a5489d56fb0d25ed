#include "fontstore/FileReplacement.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "fontstore/Sfnt.h"
#include "platform/core/FileReplace.h"
#include "platform/core/Posix.h"

namespace fontstore {
namespace {

namespace fs = std::filesystem;

// Following more links than this means a loop.
constexpr int kMaxLinkHops = 40;

std::optional<fs::path> FollowLinks(fs::path path, std::string& detail) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
    const fs::path next = fs::read_symlink(path, ec);
    if (ec) {
      detail = ec.message();
      return std::nullopt;
    }
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  detail = "too many levels of symbolic links";
  return std::nullopt;
}

std::string SystemText(int error) { return std::generic_category().message(error); }

}  // namespace

FileReplacement::~FileReplacement() {
  if (!committed_) Discard();
}

bool FileReplacement::Fail(StoreError kind, std::string detail) {
  error_ = {kind, std::move(detail)};
  return false;
}

void FileReplacement::Discard() {
  copy_.Close();
  target_.Close();
  temporary_.reset();  // an uncommitted copy goes with it
  copyPath_.clear();
}

bool FileReplacement::Begin(const std::string& path, bool mustExist) {
  Discard();
  committed_ = false;
  error_ = {};

  std::string detail;
  const auto target = FollowLinks(fs::path(path), detail);
  if (!target) return Fail(StoreError::CannotOpenWrite, detail);
  targetPath_ = target->string();

  // The copy is renamed over the target: a device or a FIFO there would be
  // replaced by a regular file.
  if (const std::string kind = core::NonRegularKind(targetPath_); !kind.empty()) {
    return Fail(StoreError::CannotOpenWrite, targetPath_ + " is " + kind + ", not a regular file");
  }
  std::error_code ec;
  const fs::file_status status = fs::status(*target, ec);
  if (fs::exists(status)) {
    if (!target_.Open(targetPath_, core::FileAccess::ReadWrite, core::FileShare::DenyAll)) {
      return Fail(StoreError::CannotOpenWrite, target_.LastError().Text());
    }
  } else if (mustExist) {
    return Fail(StoreError::CannotOpenWrite, "the file does not exist");
  }

  // The copy has no name while it is made where the file system allows, so
  // a save killed halfway leaves nothing that fontconfig would list as a
  // font; it is opened a second time as a File for the writers.
  temporary_ = std::make_unique<core::TemporaryBeside>();
  if (!temporary_->Create(targetPath_, core::ReplacementMode(targetPath_)) ||
      !copy_.Open(temporary_->OpenablePath(), core::FileAccess::CreateReadWrite, core::FileShare::DenyAll)) {
    const std::string text = temporary_->Descriptor() < 0 ? SystemText(errno) : copy_.LastError().Text();
    temporary_.reset();
    target_.Close();
    return Fail(StoreError::CannotOpenWrite, text);
  }
  copyPath_ = temporary_->OpenablePath();
  return true;
}

bool FileReplacement::CopyTarget() {
  if (!target_.IsOpen()) return true;
  if (!StepAllowed("copy")) return Fail(StoreError::WriteFailed, "copying the file failed");
  const auto length = target_.Length();
  if (!length) return Fail(StoreError::WriteFailed, target_.LastError().Text());
  if (!core::CopyFileData(target_.Descriptor(), copy_.Descriptor(), *length)) {
    return Fail(StoreError::WriteFailed, "copying the file failed: " + SystemText(errno));
  }
  return true;
}

bool FileReplacement::Commit() {
  if (!copy_.IsOpen()) return Fail(StoreError::WriteFailed, "nothing to commit");
  if (!StepAllowed("sync") || !copy_.Sync()) {
    return Fail(StoreError::WriteFailed, "flushing the new contents failed: " + copy_.LastError().Text());
  }
  if (target_.IsOpen()) {
    const int error = !StepAllowed("permissions")                                           ? EIO
                      : ::fchmod(copy_.Descriptor(), core::ReplacementMode(targetPath_)) != 0 ? errno
                                                                                                : 0;
    if (error != 0)
      return Fail(StoreError::WriteFailed, "keeping the file's permissions failed: " + SystemText(error));
  }
  // The same last step as every whole-file replacement: rename, then sync the folder.
  const int error = !StepAllowed("rename")              ? EIO
                    : !temporary_->CommitOver(targetPath_, true) ? errno
                                                           : 0;
  if (error != 0) return Fail(StoreError::WriteFailed, "replacing the file failed: " + SystemText(error));
  // The copy is closed only after it took the file's place, so nobody opens
  // the new file before we are done with it.
  committed_ = true;
  copy_.Close();
  target_.Close();
  copyPath_.clear();
  return true;
}

}  // namespace fontstore
