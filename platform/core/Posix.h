// The few things every POSIX file access in platform/core needs done the
// same careful way: a descriptor closed on every path, writes and reads
// finished across EINTR and short counts, whole-file reads with a size cap,
// and flock taken across EINTR.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace core {

// Owns a descriptor and closes it when it goes (closing also drops any
// flock taken through it).
class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  void Reset(int fd = -1);
  int Release();

 private:
  int fd_;
};

// Writes all of bytes at the current position; false with errno set.
bool WriteAll(int fd, std::string_view bytes);

// What is at a path, in the three senses the suite asks: anything reachable
// (links followed), a regular file (links followed), or any entry at all (a
// link that leads nowhere included).
bool PathExists(const std::string& path);
bool IsRegularFile(const std::string& path);
bool EntryExists(const std::string& path);

// A whole file read into memory, or why not.
struct WholeFile {
  enum class Status {
    Ok,
    Missing,          // no such file (only when reading by path)
    NotARegularFile,  // a folder, a device, a pipe ...
    TooLarge,         // more than the cap
    SystemError
  };
  Status status = Status::Ok;
  int error = 0;    // the errno value that says it: EISDIR or EINVAL, EFBIG, ENOENT ...
  mode_t mode = 0;  // the file's permission bits
  std::string bytes;
};

// Reads the open file from its start to its end (the file position is left
// alone). The size is checked before reading and again while reading, so a
// file that grows meanwhile is still refused past the cap.
WholeFile ReadWholeFile(int fd, std::size_t cap);
// The same by path; opening never blocks (a pipe is refused, not waited on).
WholeFile ReadWholeFile(const std::string& path, std::size_t cap);

// Copies length bytes from the start of one open file to the start of
// another, in the kernel where it can (copy_file_range: no trip through
// user memory, and a shared extent where the file system has them), else
// in large blocks. The file positions are left alone. False with errno set.
bool CopyFileData(int from, int to, std::uint64_t length);

// An exclusive flock on the open file, retried when a signal interrupts the
// wait. With wait false it fails at once (EWOULDBLOCK) while another open
// file description holds it. False with errno set.
bool LockExclusive(int fd, bool wait = true);

}  // namespace core
