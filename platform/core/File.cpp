/*
 * Wraps a POSIX descriptor with read, write, seek and length calls. Each failure records the
 * errno, or one of two negative codes of its own, in error_. Share modes are modeled by
 * open-file-description locks. Open opens the file and refuses folders, then TakeShareLocks places
 * shared locks on single bytes far past the data. Those locks announce this open's access and
 * denials, and it probes the matching bytes for other opens. Only after that does CreateReadWrite
 * truncate.
 */
#include "platform/core/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

namespace core {
namespace {

// One lock byte per kind of access and per kind of denial, far beyond any
// real data, so the locks never touch the file's contents. Each open holds a
// shared lock on the bytes that describe it and tests the bytes of the others.
constexpr off_t kLockBase = LLONG_MAX - 64;
constexpr off_t kAccessRead = kLockBase + 0;
constexpr off_t kAccessWrite = kLockBase + 1;
constexpr off_t kDenyRead = kLockBase + 2;
constexpr off_t kDenyWrite = kLockBase + 3;

// F_OFD_SETLK does not wait, and the lock belongs to the open file description, so a second Open
// of the same file in this process counts as a separate holder.
bool HoldShared(int fd, off_t byte) {
  struct flock fl {};
  fl.l_type = F_RDLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = byte;
  fl.l_len = 1;
  return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// True when another open file description holds a lock on the byte.
bool OthersHold(int fd, off_t byte) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = byte;
  fl.l_len = 1;
  // Probing with a write lock reports any lock held by another description, shared or not. This
  // description's own locks are never reported. A failed query counts as a conflict.
  if (fcntl(fd, F_OFD_GETLK, &fl) != 0) return true;
  return fl.l_type != F_UNLCK;
}

}  // namespace

// The two codes of FileError are negative, so they cannot clash with errno values, which are
// positive.
std::string FileError::Text() const {
  if (code == 0) return {};
  if (code == SharingViolation) return "the file is in use by another program";
  if (code == EndOfFile) return "the file ends early";
  return std::strerror(code);
}

File::~File() { Close(); }

File::File(File&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), error_(other.error_) {}

// Close drops this file's descriptor and share locks before taking over the other's, and the other
// is left with fd -1.
File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    error_ = other.error_;
  }
  return *this;
}

bool File::Fail(int code) {
  error_.code = code;
  return false;
}

// Announce our access and denials first, then look for conflicting opens.
// Two opens racing each other may both see the other and both fail, which
// errs on the safe side.
bool File::TakeShareLocks(FileAccess access, FileShare share) {
  // Every access mode includes reading, so kAccessRead is always held; kAccessWrite is held only
  // by the two writing modes.
  const bool writing = access != FileAccess::Read;
  bool ok = HoldShared(fd_, kAccessRead);
  if (ok && writing) ok = HoldShared(fd_, kAccessWrite);
  if (ok && share != FileShare::DenyNone) ok = HoldShared(fd_, kDenyWrite);
  if (ok && share == FileShare::DenyAll) ok = HoldShared(fd_, kDenyRead);
  if (!ok) return Fail(errno == EAGAIN || errno == EACCES ? FileError::SharingViolation : errno);

  // Example: an open for Read with DenyWrite holds kAccessRead and kDenyWrite. A later ReadWrite
  // open finds kDenyWrite and fails, while a later Read with DenyNone tests neither byte and
  // succeeds.
  const bool conflict = OthersHold(fd_, kDenyRead) || (writing && OthersHold(fd_, kDenyWrite)) ||
                        (share != FileShare::DenyNone && OthersHold(fd_, kAccessWrite)) ||
                        (share == FileShare::DenyAll && OthersHold(fd_, kAccessRead));
  if (conflict) return Fail(FileError::SharingViolation);
  return true;
}

bool File::Open(const std::string& path, FileAccess access, FileShare share) {
  Close();
  error_ = {};
  int flags = O_CLOEXEC;
  switch (access) {
    case FileAccess::Read: flags |= O_RDONLY; break;
    case FileAccess::ReadWrite: flags |= O_RDWR; break;
    case FileAccess::CreateReadWrite: flags |= O_RDWR | O_CREAT; break;
  }
  int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) return Fail(errno);
  struct stat st {};
  // st starts zeroed, so a failed fstat never looks like a folder and its errno is reported.
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    int code = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    return Fail(code);
  }
  fd_ = fd;
  path_ = path;
  if (!TakeShareLocks(access, share)) {
    // The code is saved before Close and set again after it, so LastError explains the refusal.
    int code = error_.code;
    Close();
    return Fail(code);
  }
  // Truncate only once we know nobody else may be reading the old contents.
  if (access == FileAccess::CreateReadWrite && ::ftruncate(fd_, 0) != 0) {
    int code = errno;
    Close();
    return Fail(code);
  }
  return true;
}

// Closing the descriptor drops every share lock it held; error_ is kept so LastError still
// explains a failed Open.
void File::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  path_.clear();
}

bool File::Seek(std::uint64_t offset) {
  if (fd_ < 0) return Fail(EBADF);
  // lseek takes a signed off_t, so a larger offset would turn negative.
  if (offset > static_cast<std::uint64_t>(LLONG_MAX)) return Fail(EINVAL);
  if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return Fail(errno);
  return true;
}

std::optional<std::uint64_t> File::Position() {
  if (fd_ < 0) {
    Fail(EBADF);
    return std::nullopt;
  }
  off_t pos = ::lseek(fd_, 0, SEEK_CUR);
  if (pos < 0) {
    Fail(errno);
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(pos);
}

std::optional<std::uint64_t> File::Length() {
  if (fd_ < 0) {
    Fail(EBADF);
    return std::nullopt;
  }
  struct stat st {};
  if (fstat(fd_, &st) != 0) {
    Fail(errno);
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(st.st_size);
}

bool File::SetLength(std::uint64_t length) {
  if (fd_ < 0) return Fail(EBADF);
  if (length > static_cast<std::uint64_t>(LLONG_MAX)) return Fail(EINVAL);
  if (::ftruncate(fd_, static_cast<off_t>(length)) != 0) return Fail(errno);
  return true;
}

std::optional<std::size_t> File::Read(void* buffer, std::size_t count) {
  if (fd_ < 0) {
    Fail(EBADF);
    return std::nullopt;
  }
  auto* out = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  // read may return fewer bytes than asked, so the loop continues. EINTR retries, and a zero
  // return (end of file) stops with the short count.
  while (done < count) {
    ssize_t n = ::read(fd_, out + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
      return std::nullopt;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

bool File::ReadExact(void* buffer, std::size_t count) {
  auto n = Read(buffer, count);
  if (!n) return false;
  // Read treats a short count as success, so the shortfall becomes EndOfFile here.
  if (*n != count) return Fail(FileError::EndOfFile);
  return true;
}

bool File::Write(const void* buffer, std::size_t count) {
  if (fd_ < 0) return Fail(EBADF);
  const auto* in = static_cast<const unsigned char*>(buffer);
  std::size_t done = 0;
  // Partial writes advance done until every byte is out, and EINTR retries without counting
  // anything.
  while (done < count) {
    ssize_t n = ::write(fd_, in + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(errno);
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool File::Sync() {
  if (fd_ < 0) return Fail(EBADF);
  if (::fsync(fd_) != 0) return Fail(errno);
  return true;
}

}  // namespace core
