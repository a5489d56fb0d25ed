/*
 * Thin wrappers that finish each POSIX job across EINTR and short counts. UniqueFd closes what it
 * owns when it is reset, moved over or destroyed. ReadWholeFile by path opens into one and hands
 * the descriptor to the fd overload, which checks type and size with fstat before reading by
 * offset. CopyFileData tries copy_file_range first and falls back to CopyInBlocks from the offset
 * already reached.
 */
#include "platform/core/Posix.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdint>
#include <vector>
#include <utility>

namespace core {

bool PathExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool EntryExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) Reset(other.Release());
  return *this;
}

void UniqueFd::Reset(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

int UniqueFd::Release() { return std::exchange(fd_, -1); }

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A short write returns a positive count; the rest goes out on the next pass.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

WholeFile ReadWholeFile(int fd, std::size_t cap) {
  WholeFile file;
  // A system failure records errno and drops any bytes already read, so callers get no partial
  // contents.
  auto systemError = [&file] {
    file.status = WholeFile::Status::SystemError;
    file.error = errno;
    file.bytes.clear();
    return std::move(file);
  };
  struct stat info {};
  if (::fstat(fd, &info) != 0) return systemError();
  if (!S_ISREG(info.st_mode)) {
    file.status = WholeFile::Status::NotARegularFile;
    file.error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    return file;
  }
  if (static_cast<std::uint64_t>(info.st_size) > cap) {
    file.status = WholeFile::Status::TooLarge;
    file.error = EFBIG;
    return file;
  }
  file.mode = info.st_mode & 07777;
  char buffer[65536];
  for (;;) {
    // pread at the length read so far leaves the file position alone. Reading until a zero count,
    // rather than trusting st_size, also takes in bytes appended after the fstat.
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(file.bytes.size()));
    if (n < 0) {
      if (errno == EINTR) continue;
      return systemError();
    }
    if (n == 0) break;
    file.bytes.append(buffer, static_cast<std::size_t>(n));
    // With a 16 MiB cap, a file that was 10 MiB at fstat but has grown past 16 MiB is refused
    // here.
    if (file.bytes.size() > cap) {
      file.status = WholeFile::Status::TooLarge;
      file.error = EFBIG;
      file.bytes.clear();
      return file;
    }
  }
  return file;
}

WholeFile ReadWholeFile(const std::string& path, std::size_t cap) {
  // O_NONBLOCK stops the open of a FIFO from waiting for a writer; the fd overload then refuses it
  // as not a regular file.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.Valid()) {
    WholeFile file;
    file.error = errno;
    // Only ENOENT means Missing; any other open failure, such as denied permission, is
    // SystemError.
    file.status = errno == ENOENT ? WholeFile::Status::Missing : WholeFile::Status::SystemError;
    return file;
  }
  return ReadWholeFile(fd.Get(), cap);
}

namespace {

// What copy_file_range says when it cannot copy between these two files at
// all (another file system on an older kernel, a file system without it).
bool KernelCopyUnsupported(int error) {
  return error == EXDEV || error == ENOSYS || error == EOPNOTSUPP || error == EINVAL;
}

bool CopyInBlocks(int from, int to, std::uint64_t offset, std::uint64_t length) {
  constexpr std::size_t kBlock = 1 << 20;
  // The buffer is at most 1 MiB and never larger than length, so a small copy does not allocate a
  // whole block.
  std::vector<char> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, length)));
  while (length > 0) {
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), length));
    const ssize_t got = ::pread(from, buffer.data(), want, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got == 0) errno = EIO;  // the file ended before length
      return false;
    }
    // Each block is written at the offset it was read from, so a partial pwrite resumes at offset
    // + done and neither file position moves.
    for (std::size_t done = 0; done < static_cast<std::size_t>(got);) {
      const ssize_t put = ::pwrite(to, buffer.data() + done, static_cast<std::size_t>(got) - done,
                                   static_cast<off_t>(offset + done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return false;
      done += static_cast<std::size_t>(put);
    }
    offset += static_cast<std::uint64_t>(got);
    length -= static_cast<std::uint64_t>(got);
  }
  return true;
}

}  // namespace

bool CopyFileData(int from, int to, std::uint64_t length) {
  loff_t in = 0, out = 0;
  // in and out advance together, so after a partial kernel copy, in is the offset where
  // CopyInBlocks resumes for both files.
  while (static_cast<std::uint64_t>(in) < length) {
    const ssize_t n = ::copy_file_range(from, &in, to, &out, static_cast<std::size_t>(length - in), 0);
    if (n > 0) continue;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && KernelCopyUnsupported(errno)) {
      return CopyInBlocks(from, to, static_cast<std::uint64_t>(in), length - static_cast<std::uint64_t>(in));
    }
    if (n == 0) errno = EIO;  // the file ended before length
    return false;
  }
  return true;
}

bool LockExclusive(int fd, bool wait) {
  const int operation = wait ? LOCK_EX : LOCK_EX | LOCK_NB;
  while (::flock(fd, operation) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace core
