#include "platform/core/FileReplace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

#include "platform/core/Posix.h"

namespace core {
namespace {

// Temporaries are <target>.tmp-XXXXXX (mkostemp fills in the Xs); earlier
// versions of the registry wrote <target>.tmp.
constexpr std::string_view kTemporaryMark = ".tmp";
constexpr std::string_view kUniquePart = "-XXXXXX";

void SyncFolder(const std::string& path) {
  const UniqueFd dir(::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Valid()) ::fsync(dir.Get());
}

bool IsTemporarySuffix(std::string_view suffix) {
  if (suffix.substr(0, kTemporaryMark.size()) != kTemporaryMark) return false;
  suffix.remove_prefix(kTemporaryMark.size());
  if (suffix.empty()) return true;
  if (suffix.size() != kUniquePart.size() || suffix[0] != '-') return false;
  for (const char c : suffix.substr(1)) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

constexpr std::size_t kTemporarySuffixLength = kTemporaryMark.size() + kUniquePart.size();

// A named temporary younger than this may belong to a writer that created
// it and has not yet taken its lock.
constexpr int kLockGraceSeconds = 2;

bool ProcFdWorks() {
  static const bool works = ::access("/proc/self/fd", X_OK) == 0;
  return works;
}

// The errors of a file system or kernel that has no unnamed files.
bool TmpfileUnsupported(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

std::string RandomTag(std::size_t length) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string tag(length, 'A');
  std::vector<unsigned char> random(length);
  if (::getrandom(random.data(), random.size(), 0) != static_cast<ssize_t>(random.size())) {
    for (std::size_t i = 0; i < length; ++i) random[i] = static_cast<unsigned char>(std::rand());
  }
  for (std::size_t i = 0; i < length; ++i) tag[i] = kAlphabet[random[i] % (sizeof kAlphabet - 1)];
  return tag;
}

// The names of path's temporaries in its folder (the folder's own entry
// names, without the folder).
template <typename Visit>
void ForEachTemporary(const std::string& path, Visit visit) {
  // Temporaries of a long name carry a shortened stem (which other long
  // names in the folder may share; only temporaries are ever taken away).
  const std::string stem = TemporaryStem(path, kTemporarySuffixLength);
  const std::string base = stem.substr(stem.rfind('/') + 1);
  DIR* dir = ::opendir(DirectoryOf(path).c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (name.size() > base.size() && name.substr(0, base.size()) == base &&
        IsTemporarySuffix(name.substr(base.size()))) {
      visit(std::string(name));
    }
  }
  ::closedir(dir);
}

// Removes the named temporaries of path whose writers are gone: nobody holds
// their lock and they are past the moment between creation and locking.
void RemoveDeadWritersTemporaries(const std::string& path) {
  const std::string folder = DirectoryOf(path);
  ForEachTemporary(path, [&](const std::string& name) {
    const std::string full = folder + "/" + name;
    const UniqueFd fd(::open(full.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!fd.Valid() || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    if (st.st_mtime > ::time(nullptr) - kLockGraceSeconds) return;
    if (LockExclusive(fd.Get(), false)) ::unlink(full.c_str());
  });
}

// The longest file name the folder takes (NAME_MAX where it cannot tell).
std::size_t NameLimit(const std::string& folder) {
  const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  return limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
}

}  // namespace

std::string TemporaryStem(const std::string& path, std::size_t suffixLength) {
  const std::size_t slash = path.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t limit = NameLimit(DirectoryOf(path));
  const std::size_t nameLength = path.size() - nameStart;
  if (nameLength + suffixLength <= limit || suffixLength >= limit) return path;
  std::size_t keep = limit - suffixLength;
  // Never end inside a UTF-8 sequence.
  while (keep > 0 && (static_cast<unsigned char>(path[nameStart + keep]) & 0xC0) == 0x80) --keep;
  return path.substr(0, nameStart + keep);
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NonRegularKind(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  switch (st.st_mode & S_IFMT) {
    case S_IFREG: return {};
    case S_IFDIR: return "a folder";
    case S_IFCHR: return "a character device";
    case S_IFBLK: return "a block device";
    case S_IFIFO: return "a FIFO";
    case S_IFSOCK: return "a socket";
    default: return "not a regular file";
  }
}

std::string ReplaceFailureText(const std::string& path, int error) {
  const std::string kind = NonRegularKind(path);
  if (!kind.empty()) return path + " is " + kind + ", not a regular file; nothing was written";
  return path + ": " + std::strerror(error);
}

mode_t ReplacementMode(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

bool RenameIntoPlace(const std::string& temporary, const std::string& path) {
  if (::rename(temporary.c_str(), path.c_str()) != 0) return false;
  SyncFolder(path);
  return true;
}

void RemoveLeftoverTemporaries(const std::string& path) {
  const std::string folder = DirectoryOf(path);
  ForEachTemporary(path, [&](const std::string& name) { ::unlink((folder + "/" + name).c_str()); });
}

bool ReplaceFileContents(const std::string& path, std::string_view bytes, mode_t mode) {
  return ReplaceFileContents(path, bytes, mode, {});
}

bool ReplaceFileContents(const std::string& path, std::string_view bytes, mode_t mode,
                         const std::function<bool(const std::string& temporary)>& accept) {
  ReplacingWriter writer(path, mode);
  return writer.Open() && writer.Write(bytes) && writer.Commit(accept);
}

// ---- TemporaryBeside ----------------------------------------------------------

TemporaryBeside::~TemporaryBeside() {
  if (!committed_ && !name_.empty()) ::unlink(name_.c_str());
}

bool TemporaryBeside::Create(const std::string& path, mode_t mode) {
  RemoveDeadWritersTemporaries(path);
  const std::string folder = DirectoryOf(path);
  fd_.Reset(ProcFdWorks() ? ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode) : -1);
  if (!fd_.Valid() && ProcFdWorks() && !TmpfileUnsupported(errno)) return false;
  if (!fd_.Valid()) {
    // A file system without unnamed files: named from the start.
    std::string pattern = TemporaryStem(path, kTemporarySuffixLength) + std::string(kTemporaryMark) +
                          std::string(kUniquePart);
    fd_.Reset(::mkostemp(pattern.data(), O_CLOEXEC));
    if (!fd_.Valid()) return false;
    name_ = pattern;
  }
  // Held until the descriptor closes: a named temporary nobody holds is a
  // dead writer's.
  if (::fchmod(fd_.Get(), mode) != 0 || !LockExclusive(fd_.Get(), false)) {
    const int saved = errno;
    if (!name_.empty()) ::unlink(name_.c_str());
    name_.clear();
    fd_.Reset();
    errno = saved;
    return false;
  }
  return true;
}

std::string TemporaryBeside::OpenablePath() const {
  return name_.empty() ? "/proc/self/fd/" + std::to_string(fd_.Get()) : name_;
}

bool TemporaryBeside::CommitOver(const std::string& path, bool flushed) {
  if (!fd_.Valid()) {
    errno = EBADF;
    return false;
  }
  if (!flushed && ::fsync(fd_.Get()) != 0) return false;
  if (name_.empty()) {
    // An unnamed file can only be linked under a new name, never over path.
    const std::string source = OpenablePath();
    const std::string stem = TemporaryStem(path, kTemporarySuffixLength) + std::string(kTemporaryMark) + "-";
    for (int attempt = 0; name_.empty(); ++attempt) {
      const std::string candidate = stem + RandomTag(kUniquePart.size() - 1);
      if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        name_ = candidate;
      } else if (errno != EEXIST || attempt >= 100) {
        return false;
      }
    }
  }
  if (!RenameIntoPlace(name_, path)) return false;
  committed_ = true;
  fd_.Reset();
  return true;
}

// ---- ReplacingWriter ----------------------------------------------------------

ReplacingWriter::ReplacingWriter(std::string path, mode_t mode) : path_(std::move(path)), mode_(mode) {}

bool ReplacingWriter::Fail() {
  if (!failed_) error_ = errno;
  failed_ = true;
  errno = error_;
  return false;
}

bool ReplacingWriter::Open() {
  if (failed_) return Fail();
  // A rename would put a regular file in place of a device or a FIFO (and
  // fail on a folder only after the whole file was written).
  const std::string kind = NonRegularKind(path_);
  if (!kind.empty()) {
    errno = kind == "a folder" ? EISDIR : EINVAL;
    return Fail();
  }
  if (mode_ == 0) mode_ = ReplacementMode(path_);
  return temporary_.Create(path_, mode_) || Fail();
}

bool ReplacingWriter::Write(std::string_view bytes) {
  if (failed_) return Fail();
  return WriteAll(temporary_.Descriptor(), bytes) || Fail();
}

bool ReplacingWriter::Commit(const std::function<bool(const std::string& temporary)>& accept) {
  if (failed_) return Fail();
  if (accept && !accept(temporary_.OpenablePath())) {
    errno = 0;
    return Fail();
  }
  return temporary_.CommitOver(path_) || Fail();
}

}  // namespace core
