// Writing a whole file so that a crash or a full disk at any moment leaves
// either the old file (or none) or the complete new one: the bytes go into a
// temporary file beside the target, are pushed to the disk and renamed over
// it, and the folder is synced so the rename itself survives.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Posix.h"

namespace core {

// Replaces (or creates) path with exactly bytes. mode 0 keeps the target's
// permissions when it exists and uses 0666 less the umask otherwise. False
// when any step fails, with errno set; the target is untouched then and no
// temporary file is left behind. Only a regular file (or a new name) is
// replaced: a folder, a device, a FIFO or a socket at path (or behind a
// symbolic link there) is refused (EISDIR for a folder, EINVAL otherwise;
// ReplaceFailureText says which).
bool ReplaceFileContents(const std::string& path, std::string_view bytes, mode_t mode = 0);

// The same with a last look at the complete temporary before it takes
// path's place: when accept(temporary) says no, the temporary is removed,
// path is untouched and the result is false with errno 0.
bool ReplaceFileContents(const std::string& path, std::string_view bytes, mode_t mode,
                         const std::function<bool(const std::string& temporary)>& accept);

// What path is when it exists and is no regular file ("a folder", "a
// character device", "a block device", "a FIFO", "a socket"); empty for a
// regular file or a name that does not exist.
std::string NonRegularKind(const std::string& path);

// The message for a failed replacement of path with errno error: the kind
// of thing in the way, or the system's text.
std::string ReplaceFailureText(const std::string& path, int error);

// The permissions a replacement of path gets: the target's when it exists,
// 0666 less the umask otherwise.
mode_t ReplacementMode(const std::string& path);

// The last step of every replacement, for a temporary already written and
// flushed beside path: renames it over path and syncs the folder so the
// rename itself survives a crash. False with errno set; the temporary is then
// the caller's to remove.
bool RenameIntoPlace(const std::string& temporary, const std::string& path);

// Removes the temporaries ReplaceFileContents left beside path when a writer
// died before its rename (path.tmp-XXXXXX, and path.tmp of earlier
// versions), whoever holds them. Only for callers that hold a lock every
// writer of path takes; others leave it to TemporaryBeside::Create, which
// spares the temporaries of live writers.
void RemoveLeftoverTemporaries(const std::string& path);

// The name a temporary beside path starts with: path itself, or, when
// path's file name and suffixLength more bytes would pass the folder's
// name limit, path with its file name cut (at a character boundary) so
// that they fit. The user's own name is never shortened, only temporaries.
std::string TemporaryStem(const std::string& path, std::size_t suffixLength);

// The temporary a replacement of path writes into. Where the file system
// allows (O_TMPFILE) it has no name while it is written, so a writer killed
// halfway leaves nothing behind; it is named (path.tmp-XXXXXX) only for the
// moment before its rename. Elsewhere it is named from the start. Either
// way the writer holds an flock on it for as long as it lives, which tells
// a later writer of path that a named temporary is a dead writer's.
class TemporaryBeside {
 public:
  TemporaryBeside() = default;
  ~TemporaryBeside();  // a temporary that did not take path's place goes
  TemporaryBeside(const TemporaryBeside&) = delete;
  TemporaryBeside& operator=(const TemporaryBeside&) = delete;

  // Creates the temporary beside path with the permissions mode; false with
  // errno set. Removes what dead writers of path left first.
  bool Create(const std::string& path, mode_t mode);
  int Descriptor() const { return fd_.Get(); }
  // A name the temporary can be opened by while it is being written (its
  // own name, or /proc/self/fd/N for an unnamed one).
  std::string OpenablePath() const;
  // Flushes it to the disk (unless the caller just did) and renames it over
  // path (named first where it had no name), then syncs the folder. False
  // with errno set; path is untouched then.
  bool CommitOver(const std::string& path, bool flushed = false);

 private:
  UniqueFd fd_;
  std::string name_;  // empty while unnamed
  bool committed_ = false;
};

// A file written piece by piece that takes path's place only when Commit
// succeeds, through a TemporaryBeside. Only a regular file (or a new name)
// is replaced, as by ReplaceFileContents. A failure sticks: later calls do
// nothing and return false, and errno stays what the first failure set.
class ReplacingWriter {
 public:
  // mode 0: the target's permissions, or 0666 less the umask.
  explicit ReplacingWriter(std::string path, mode_t mode = 0);

  bool Open();
  bool Write(std::string_view bytes);
  // The last look of ReplaceFileContents's accept, then the rename.
  bool Commit(const std::function<bool(const std::string& temporary)>& accept = {});

 private:
  bool Fail();

  std::string path_;
  mode_t mode_;
  TemporaryBeside temporary_;
  int error_ = 0;
  bool failed_ = false;
};

// The folder part of a path ("." for a bare name, "/" for a file in the root).
std::string DirectoryOf(const std::string& path);

}  // namespace core
