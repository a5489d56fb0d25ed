#include "platform/core/Posix.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <utility>

namespace core {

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
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

WholeFile ReadWholeFile(int fd, std::size_t cap) {
  WholeFile file;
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
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(file.bytes.size()));
    if (n < 0) {
      if (errno == EINTR) continue;
      return systemError();
    }
    if (n == 0) break;
    file.bytes.append(buffer, static_cast<std::size_t>(n));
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
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.Valid()) {
    WholeFile file;
    file.error = errno;
    file.status = errno == ENOENT ? WholeFile::Status::Missing : WholeFile::Status::SystemError;
    return file;
  }
  return ReadWholeFile(fd.Get(), cap);
}

bool LockExclusive(int fd, bool wait) {
  const int operation = wait ? LOCK_EX : LOCK_EX | LOCK_NB;
  while (::flock(fd, operation) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace core
