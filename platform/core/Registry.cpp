/*
 * Stores registry keys and typed values in one text file per hive and encodes RegistryValue data
 * as the bytes Windows uses. RegistryHive's public methods check the key path, then go through
 * Transaction: reads (Inspect, Snapshot) parse the whole file without a lock, and changes (Modify)
 * run one locked read, change and rename per call. Snapshot and Modify call Begin first, which
 * clears the error, problem list and damaged-copy name, so LastError, Problems and
 * SavedDamagedCopy describe the latest call. Fail records the error and returns false so callers
 * can return it directly. RegistryKey keeps only a hive path and a key path and forwards each call
 * to its own RegistryHive.
 */
#include "platform/core/Registry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <utility>

#include "platform/core/Directories.h"
#include "platform/core/FileReplace.h"
#include "platform/core/InstalledFontsKey.h"
#include "platform/core/Posix.h"
#include "platform/core/RegistryText.h"

namespace core {
namespace {

// The whole hive file. A missing file is an empty hive. errno is set on
// failure; EFBIG when it is larger than the limit.
std::optional<std::string> ReadHiveFile(const std::string& path, mode_t* mode = nullptr) {
  // A missing file becomes an empty string, so a hive that was never written reads as an empty
  // tree rather than failing.
  WholeFile file = ReadWholeFile(path, RegistryHive::kMaxFileSize);
  if (file.status == WholeFile::Status::Missing) return std::string();
  if (file.status != WholeFile::Status::Ok) {
    // Callers read errno right after this to choose TooLarge (EFBIG) or System.
    errno = file.error;
    return std::nullopt;
  }
  // The permission bits are handed on to ReplaceFileContents, so a rewritten hive keeps its mode.
  if (mode) *mode = file.mode;
  return std::move(file.bytes);
}

// The hive's lock, held for one read-modify-write. flock locks belong to the
// open file description, so they exclude other processes and other hive
// objects of this process alike, and vanish when a holder dies.
class HiveLock {
 public:
  bool Acquire(const std::string& hivePath) {
    // The lock lives in a separate file because the hive itself is replaced by rename, and a lock
    // on the old hive file would be left on a file no longer in use.
    fd_.Reset(::open((hivePath + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
    // On failure errno comes from open or LockExclusive, and Modify reports it as System.
    return fd_.Valid() && LockExclusive(fd_.Get());
  }

 private:
  UniqueFd fd_;  // closing releases the lock
};

}  // namespace

// ---- RegistryValue ---------------------------------------------------------

RegistryValue RegistryValue::String(std::string_view text, RegistryType type) {
  RegistryValue v;
  v.type = type;
  v.data.assign(text.begin(), text.end());
  // "abc" becomes 61 62 63 00: four bytes, the zero included.
  v.data.push_back(0);
  return v;
}

RegistryValue RegistryValue::Dword(std::uint32_t number) {
  RegistryValue v;
  v.type = RegistryType::Dword;
  // Little-endian: 42 (0x2a) is stored as 2a 00 00 00.
  for (int i = 0; i < 4; ++i) v.data.push_back(static_cast<std::uint8_t>(number >> (8 * i)));
  return v;
}

RegistryValue RegistryValue::Binary(std::vector<std::uint8_t> bytes) {
  RegistryValue v;
  v.type = RegistryType::Binary;
  v.data = std::move(bytes);
  return v;
}

RegistryValue RegistryValue::MultiString(const std::vector<std::string>& texts) {
  RegistryValue v;
  v.type = RegistryType::MultiSz;
  for (const std::string& t : texts) {
    v.data.insert(v.data.end(), t.begin(), t.end());
    v.data.push_back(0);
  }
  // {"a","b"} gives 61 00 62 00 00; an empty list gives a single zero byte.
  v.data.push_back(0);
  return v;
}

std::optional<std::string> RegistryValue::AsString() const {
  if (type != RegistryType::Sz && type != RegistryType::ExpandSz) return std::nullopt;
  std::string text(data.begin(), data.end());
  // Drops the terminating zero and anything after it; data with no zero is kept whole.
  if (const std::size_t zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
  return text;
}

std::optional<std::uint32_t> RegistryValue::AsDword() const {
  // A Dword-typed value of any other length also gives nullopt.
  if (type != RegistryType::Dword || data.size() != 4) return std::nullopt;
  return static_cast<std::uint32_t>(data[0]) | static_cast<std::uint32_t>(data[1]) << 8 |
         static_cast<std::uint32_t>(data[2]) << 16 | static_cast<std::uint32_t>(data[3]) << 24;
}

std::optional<std::vector<std::string>> RegistryValue::AsMultiString() const {
  if (type != RegistryType::MultiSz) return std::nullopt;
  std::vector<std::string> texts;
  std::string current;
  for (std::uint8_t b : data) {
    if (b != 0) {
      current += static_cast<char>(b);
      continue;
    }
    // Two zeros in a row end the list, and any bytes after them are ignored.
    if (current.empty()) break;
    texts.push_back(std::move(current));
    current.clear();
  }
  if (!current.empty()) texts.push_back(std::move(current));  // missing final zero
  return texts;
}

// ---- RegistryError ---------------------------------------------------------

std::string RegistryError::Text() const {
  switch (code) {
    case None: return {};
    case NotFound: return "the registry key or value does not exist";
    case InvalidName: return "invalid registry key name";
    case TooLarge: return "the registry file is too large";
    // The errno saved by Fail; it is 0 for every other code.
    case System: return std::strerror(systemError);
  }
  return {};
}

std::string_view RegistryRootName(RegistryRoot root) {
  return root == RegistryRoot::CurrentUser ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
}

std::string RegistryHivePath(RegistryRoot root) {
  // The registry folder is asked for each time, so a change in the environment moves the hive.
  return RegistryDirectory() + "/" + std::string(RegistryRootName(root)) + ".reg";
}

// ---- RegistryHive ----------------------------------------------------------

// What a change did to the tree; Failed carries its error in the hive.
enum class Change { Failed, Unchanged, Changed };

// Holds the read and change paths shared by all RegistryHive operations. Its members are static
// and receive the hive whose error state they set.
struct RegistryHive::Transaction {
  // Reads the hive (outside any lock: the file is only ever replaced whole).
  static std::optional<ParsedHive> Snapshot(RegistryHive& hive) {
    hive.Begin();
    auto text = ReadHiveFile(hive.path_);
    if (!text) {
      // errno selects the code and is also stored, but Fail keeps it only for System.
      hive.Fail(errno == EFBIG ? RegistryError::TooLarge : RegistryError::System, errno);
      return std::nullopt;
    }
    ParsedHive parsed = ParseHiveText(*text);
    // Problems are kept even when the read succeeds, so a caller can see skipped lines after any
    // call.
    hive.problems_ = parsed.problems;
    return parsed;
  }

  // Reads one key of the hive: read's answer, or nothing with InvalidName
  // or NotFound when there is no such key.
  template <typename Read>
  static auto Inspect(RegistryHive& hive, std::string_view key, Read&& read)
      -> decltype(read(std::declval<const HiveKey&>())) {
    // nullopt means the path can name no key, and the file is not read at all.
    const auto names = SplitKeyPath(key);
    if (!names) {
      hive.Fail(RegistryError::InvalidName);
      return std::nullopt;
    }
    auto parsed = Snapshot(hive);
    if (!parsed) return std::nullopt;
    const HiveKey* k = parsed->root.Find(*names);
    if (!k) {
      hive.Fail(RegistryError::NotFound);
      return std::nullopt;
    }
    // read may call Fail itself and return nullopt, as QueryValue does when the value is missing.
    return read(*k);
  }

  // One read-modify-write under the hive's lock.
  static bool Modify(RegistryHive& hive, const std::function<Change(HiveKey&)>& change) {
    hive.Begin();
    std::error_code ec;
    // The directory must exist before the lock file beside the hive can be created.
    if (!MakeDirectories(DirectoryOf(hive.path_), ec)) return hive.Fail(RegistryError::System, ec.value());
    HiveLock lock;
    if (!lock.Acquire(hive.path_)) return hive.Fail(RegistryError::System, errno);

    mode_t mode = 0;
    // Read under the lock, so the change is applied to the latest hive and no other writer's
    // change is lost.
    auto text = ReadHiveFile(hive.path_, &mode);
    // Never write over a hive we could not read.
    if (!text) return hive.Fail(errno == EFBIG ? RegistryError::TooLarge : RegistryError::System, errno);
    ParsedHive parsed = ParseHiveText(*text);
    hive.problems_ = parsed.problems;

    const Change result = change(parsed.root);
    // The change has already recorded its own error through Fail.
    if (result == Change::Failed) return false;
    // Nothing to write: the file and its timestamp stay untouched, and the call succeeds.
    if (result == Change::Unchanged) return true;

    const std::string updated = FormatHiveText(parsed.root, HiveName(hive.path_));
    // Checked before anything is written, so an oversized result leaves the hive as it was.
    if (updated.size() > kMaxFileSize) return hive.Fail(RegistryError::TooLarge);
    // When the copy cannot be saved, the change is abandoned and the damaged text stays in the
    // hive.
    if (parsed.problemCount > 0 && !SaveDamagedCopy(hive, *text)) return false;
    // Whoever wrote a temporary that is still there died before renaming it.
    RemoveLeftoverTemporaries(hive.path_);
    if (!ReplaceFileContents(hive.path_, updated, mode)) return hive.Fail(RegistryError::System, errno);
    return true;
  }

  // Keeps the text of a hive with unreadable lines before it is rewritten
  // without them, under the first free name <hive>.damaged[.N].
  static bool SaveDamagedCopy(RegistryHive& hive, const std::string& text) {
    // Tries .damaged, then .damaged.1 up to .damaged.999; if all exist the call fails with EEXIST.
    for (int n = 0; n < 1000; ++n) {
      std::string name = hive.path_ + ".damaged";
      if (n > 0) name += "." + std::to_string(n);
      struct stat st {};
      // lstat counts a symbolic link, even a dangling one, as a taken name.
      if (::lstat(name.c_str(), &st) == 0) continue;
      if (errno != ENOENT) return hive.Fail(RegistryError::System, errno);
      if (!ReplaceFileContents(name, text)) return hive.Fail(RegistryError::System, errno);
      hive.damagedCopy_ = name;
      return true;
    }
    return hive.Fail(RegistryError::System, EEXIST);
  }

  static std::string HiveName(const std::string& path) {
    // With no '/', rfind gives npos and npos + 1 wraps to 0, so the whole path is used.
    // "/r/HKEY_CURRENT_USER.reg" gives "HKEY_CURRENT_USER".
    std::string name = path.substr(path.rfind('/') + 1);
    // size > 4 keeps a file named just ".reg" from becoming an empty name.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".reg") == 0) name.resize(name.size() - 4);
    return name;
  }
};

RegistryHive::RegistryHive(RegistryRoot root) : path_(RegistryHivePath(root)) {}
RegistryHive::RegistryHive(std::string filePath) : path_(std::move(filePath)) {}

void RegistryHive::Begin() {
  error_ = {};
  problems_.clear();
  damagedCopy_.clear();
}

// The installed-fonts key answers for faces it does not store from
// fontconfig (InstalledFontsKey.h), when the hive could be read or is missing.
bool RegistryHive::AnswerInstalledFonts(std::string_view key) const {
  // Only after NotFound; unreadable files and invalid names get no fontconfig answer.
  return error_.code == RegistryError::NotFound && IsInstalledFontsKey(path_, key);
}

bool RegistryHive::Fail(RegistryError::Code code, int systemError) {
  error_.code = code;
  error_.systemError = code == RegistryError::System ? systemError : 0;
  return false;
}

bool RegistryHive::KeyExists(std::string_view key) {
  // The lambda only signals that the key was found; Inspect does the lookup.
  if (Transaction::Inspect(*this, key, [](const HiveKey&) { return std::optional(true); })) return true;
  if (!AnswerInstalledFonts(key)) return false;
  // The key was answered from fontconfig, so the NotFound left by Inspect is cleared.
  error_ = {};
  return true;
}

bool RegistryHive::CreateKey(std::string_view key) {
  auto names = SplitKeyPath(key);
  if (!names) return Fail(RegistryError::InvalidName);
  return Transaction::Modify(*this, [&](HiveKey& root) {
    // An existing key needs no write, and the call still returns true.
    if (root.Find(*names)) return Change::Unchanged;
    root.AddPath(*names);
    return Change::Changed;
  });
}

bool RegistryHive::DeleteKey(std::string_view key) {
  auto names = SplitKeyPath(key);
  // An empty path names the root, which cannot be deleted.
  if (!names || names->empty()) return Fail(RegistryError::InvalidName);
  return Transaction::Modify(*this, [&](HiveKey& root) {
    // Copied before pop_back so the name outlives the removal from names.
    const std::string last = names->back();
    names->pop_back();
    HiveKey* parent = root.Find(*names);
    if (!parent || !parent->RemoveSubkey(last)) {
      Fail(RegistryError::NotFound);
      return Change::Failed;
    }
    return Change::Changed;
  });
}

std::optional<RegistryValue> RegistryHive::QueryValue(std::string_view key, std::string_view name) {
  auto value = Transaction::Inspect(*this, key, [&](const HiveKey& k) -> std::optional<RegistryValue> {
    const HiveValue* v = k.FindValue(name);
    if (!v) {
      Fail(RegistryError::NotFound);
      return std::nullopt;
    }
    return v->value;
  });
  // The error is cleared only when fontconfig actually has a value for the name.
  if (!value && AnswerInstalledFonts(key) && (value = InstalledFontValueFromFontconfig(name))) error_ = {};
  return value;
}

bool RegistryHive::SetValue(std::string_view key, std::string_view name, const RegistryValue& value) {
  auto names = SplitKeyPath(key);
  if (!names) return Fail(RegistryError::InvalidName);
  return Transaction::Modify(*this, [&](HiveKey& root) {
    HiveKey* k = root.Find(*names);
    if (!k) {
      Fail(RegistryError::NotFound);
      return Change::Failed;
    }
    // Setting a value equal to the stored one is Unchanged and is not written.
    return k->SetValue(name, value) ? Change::Changed : Change::Unchanged;
  });
}

bool RegistryHive::DeleteValue(std::string_view key, std::string_view name) {
  auto names = SplitKeyPath(key);
  if (!names) return Fail(RegistryError::InvalidName);
  return Transaction::Modify(*this, [&](HiveKey& root) {
    HiveKey* k = root.Find(*names);
    if (!k || !k->RemoveValue(name)) {
      Fail(RegistryError::NotFound);
      return Change::Failed;
    }
    return Change::Changed;
  });
}

bool RegistryHive::SetValues(std::string_view key, const std::vector<RegistryValueChange>& changes,
                             std::vector<std::optional<RegistryValue>>* previous) {
  auto names = SplitKeyPath(key);
  if (!names) return Fail(RegistryError::InvalidName);
  return Transaction::Modify(*this, [&](HiveKey& root) {
    HiveKey* k = root.Find(*names);
    if (!k) {
      Fail(RegistryError::NotFound);
      return Change::Failed;
    }
    // Cleared only once the key is found, so on NotFound the caller's vector is left as it was.
    if (previous) previous->clear();
    bool changed = false;
    for (const RegistryValueChange& change : changes) {
      if (previous) {
        const HiveValue* found = k->FindValue(change.name);
        // Recorded before this change is applied, so a name that appears twice sees what the
        // earlier change left.
        previous->push_back(found ? std::optional(found->value) : std::nullopt);
      }
      if (change.value)
        changed = k->SetValue(change.name, *change.value) || changed;
      else
        changed = k->RemoveValue(change.name) || changed;
    }
    return changed ? Change::Changed : Change::Unchanged;
  });
}

std::optional<std::vector<std::string>> RegistryHive::ValueNames(std::string_view key) {
  return Transaction::Inspect(*this, key, [](const HiveKey& k) {
    std::vector<std::string> result;
    // Names come out in the order the parsed key stores them.
    for (const HiveValue& v : k.values) result.push_back(v.name);
    return std::optional(std::move(result));
  });
}

std::optional<std::vector<std::string>> RegistryHive::SubkeyNames(std::string_view key) {
  return Transaction::Inspect(*this, key, [](const HiveKey& k) {
    std::vector<std::string> result;
    for (const auto& sub : k.subkeys) result.push_back(sub->name);
    return std::optional(std::move(result));
  });
}

// Reads and parses the whole hive; problems found are left in Problems.
bool RegistryHive::Flush() { return Transaction::Snapshot(*this).has_value(); }

// ---- RegistryKey -----------------------------------------------------------

bool RegistryKey::Open(RegistryRoot root, std::string_view path) { return Open(RegistryHive(root), path); }
bool RegistryKey::Create(RegistryRoot root, std::string_view path) {
  return Create(RegistryHive(root), path);
}

bool RegistryKey::Open(const RegistryHive& hive, std::string_view path) {
  Close();
  // Only the path is copied, so the key's hive starts with its own empty error state.
  hive_ = RegistryHive(hive.FilePath());
  if (!hive_.KeyExists(path)) return false;
  key_ = std::string(path);
  open_ = true;
  return true;
}

bool RegistryKey::Create(const RegistryHive& hive, std::string_view path) {
  Close();
  hive_ = RegistryHive(hive.FilePath());
  // On failure open_ stays false from Close, and LastError tells why.
  if (!hive_.CreateKey(path)) return false;
  key_ = std::string(path);
  open_ = true;
  return true;
}

void RegistryKey::Close() {
  // hive_ is kept, so LastError still reports the last operation after closing.
  open_ = false;
  key_.clear();
}

bool RegistryKey::NotOpen() {
  if (open_) return false;
  hive_.Begin();
  // Gives a closed key's failure NotFound, so LastError never reports an older outcome.
  hive_.Fail(RegistryError::NotFound);
  return true;
}

std::optional<RegistryValue> RegistryKey::QueryValue(std::string_view name) {
  if (NotOpen()) return std::nullopt;
  return hive_.QueryValue(key_, name);
}

std::optional<std::string> RegistryKey::QueryString(std::string_view name) {
  auto value = QueryValue(name);
  // A stored value of the wrong type gives nullopt while LastError stays None.
  return value ? value->AsString() : std::nullopt;
}

std::optional<std::uint32_t> RegistryKey::QueryDword(std::string_view name) {
  auto value = QueryValue(name);
  return value ? value->AsDword() : std::nullopt;
}

bool RegistryKey::SetValue(std::string_view name, const RegistryValue& value) {
  if (NotOpen()) return false;
  return hive_.SetValue(key_, name, value);
}

bool RegistryKey::SetString(std::string_view name, std::string_view text) {
  return SetValue(name, RegistryValue::String(text));
}

bool RegistryKey::SetDword(std::string_view name, std::uint32_t number) {
  return SetValue(name, RegistryValue::Dword(number));
}

bool RegistryKey::DeleteValue(std::string_view name) {
  if (NotOpen()) return false;
  return hive_.DeleteValue(key_, name);
}

bool RegistryKey::SetValues(const std::vector<RegistryValueChange>& changes,
                            std::vector<std::optional<RegistryValue>>* previous) {
  if (NotOpen()) return false;
  return hive_.SetValues(key_, changes, previous);
}

std::optional<std::vector<std::string>> RegistryKey::ValueNames() {
  if (NotOpen()) return std::nullopt;
  return hive_.ValueNames(key_);
}

std::optional<std::vector<std::string>> RegistryKey::SubkeyNames() {
  if (NotOpen()) return std::nullopt;
  return hive_.SubkeyNames(key_);
}

bool RegistryKey::Flush() {
  if (NotOpen()) return false;
  // Reports NotFound when another program has deleted the key since it was opened.
  return hive_.KeyExists(key_);
}

}  // namespace core
