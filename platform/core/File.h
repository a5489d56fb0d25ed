// A file on disk, opened for one operation at a time, with the share modes the
// suite's programs use to keep each other from writing a font that another
// copy is reading. Share modes are open-file-description locks, so they hold
// between processes (and between two opens inside one process) but only for
// programs that use this type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace core {

enum class FileAccess {
  Read,            // existing file, reading only
  ReadWrite,       // existing file, reading and writing
  CreateReadWrite  // created, or truncated when it exists; reading and writing
};

enum class FileShare {
  DenyNone,   // others may read and write
  DenyWrite,  // others may open for reading only
  DenyAll     // others may not open the file at all
};

// Why the last operation failed: the errno value, or SharingViolation when
// another open of the file refuses our access.
struct FileError {
  static constexpr int SharingViolation = -1;
  static constexpr int EndOfFile = -2;  // a read found fewer bytes than it needed
  int code = 0;
  std::string Text() const;
  bool IsSharingViolation() const { return code == SharingViolation; }
};

class File {
 public:
  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Opens path; false when it cannot (LastError says why). An open file is
  // closed first.
  bool Open(const std::string& path, FileAccess access, FileShare share);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Path() const { return path_; }
  // The open descriptor (-1 when closed), for copies the kernel does.
  int Descriptor() const { return fd_; }

  bool Seek(std::uint64_t offset);
  std::optional<std::uint64_t> Position();
  std::optional<std::uint64_t> Length();
  bool SetLength(std::uint64_t length);

  // Reads up to count bytes at the current position; fewer at the end of the
  // file. nullopt on a device error.
  std::optional<std::size_t> Read(void* buffer, std::size_t count);
  // Reads exactly count bytes; false on a device error or a short read.
  bool ReadExact(void* buffer, std::size_t count);
  // Writes all count bytes; false on any error.
  bool Write(const void* buffer, std::size_t count);
  // Pushes the written data to the disk.
  bool Sync();

  const FileError& LastError() const { return error_; }

 private:
  bool Fail(int code);
  bool TakeShareLocks(FileAccess access, FileShare share);

  int fd_ = -1;
  std::string path_;
  FileError error_;
};

}  // namespace core
