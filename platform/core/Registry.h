// The suite's registry: keys and typed values, as the programs knew them on
// Windows (HKEY_CURRENT_USER\EUDC\950 for the EUDC links, the installed-fonts
// key under HKEY_LOCAL_MACHINE, remembered settings), kept in one
// human-readable text file per hive in the registry folder (Directories.h):
//   <registry>/HKEY_CURRENT_USER.reg     the hive
//   <registry>/HKEY_CURRENT_USER.reg.lock  held (flock) around each change
//   <registry>/HKEY_LOCAL_MACHINE.reg    ... likewise
//
// Every change is one transaction: take the hive's lock, read the hive from
// disk, apply the change, write a temporary file beside the hive, fsync it and
// rename it over the hive, release the lock. Two programs changing the same
// hive at once therefore never lose each other's changes, and a crash leaves
// either the old or the new hive, never half of one. Reads take no lock: they
// read whichever complete hive file is there.
//
// Key paths are backslash-separated ("EUDC\950"); the empty path is the
// hive's root. Key and value names are looked up ignoring the case of ASCII
// letters and keep the case they were created with. A key name is 1-255
// bytes of UTF-8 without control characters (and, being a path segment,
// without '\'); a value name may hold any bytes (the empty name is the key's
// default value).
//
// Hive file format (UTF-8 text; ';' or '#' starts a comment line):
//   [EUDC\950]
//   "SystemDefaultEUDCFont"=sz:"/home/wu/.local/share/fonts/EUDC.tte"
//   "新細明體"=sz:"/home/wu/fonts/MING.tte"
//   @=dword:0000002a                     @ is the default (unnamed) value
//   "blob"=hex:01,00,ff
//   "paths"=multi_sz:"a","b"
//   "odd"=hex(1):41,42                   any type by number, data as bytes
// A [key] line opens a key (its parents exist implicitly); the values below it
// belong to it. "text" is also accepted for sz:"text". Inside quotes \\ \"
// \n \r \t \0 and \xHH escape bytes; the writer escapes control characters,
// '"', '\' and bytes that are not UTF-8, so any name or data round-trips.
// sz:"text" and expand_sz:"text" mean the text's bytes plus the terminating
// zero; data of those types without a final zero is written as hex(1)/hex(2).
// dword: holds 1-8 hex digits, stored as 4 little-endian bytes.
//
// A damaged or hand-edited hive is read as far as it is valid: each line
// that cannot be understood is skipped and reported in Problems() (values
// after a bad [key] line are skipped too, so they never land in the wrong
// key). Before a change is written over such a hive, its text is kept as
// <hive>.damaged (or .damaged.1, .2, ...), so nothing typed by hand is lost.
//
// The installed-fonts key of HKEY_LOCAL_MACHINE also answers queries for
// faces it does not store, from fontconfig (InstalledFontsKey.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

enum class RegistryRoot { CurrentUser, LocalMachine };

// The name a hive is known by, "HKEY_CURRENT_USER" or "HKEY_LOCAL_MACHINE";
// its file is <registry folder>/<name>.reg.
std::string_view RegistryRootName(RegistryRoot root);
std::string RegistryHivePath(RegistryRoot root);

// Numbered as on Windows; other numbers are kept as they are.
enum class RegistryType : std::uint32_t {
  None = 0,
  Sz = 1,
  ExpandSz = 2,
  Binary = 3,
  Dword = 4,
  MultiSz = 7,
};

struct RegistryValue {
  RegistryType type = RegistryType::None;
  std::vector<std::uint8_t> data;

  // REG_SZ (or REG_EXPAND_SZ): the text's bytes and a terminating zero.
  static RegistryValue String(std::string_view text, RegistryType type = RegistryType::Sz);
  static RegistryValue Dword(std::uint32_t number);
  static RegistryValue Binary(std::vector<std::uint8_t> bytes);
  // REG_MULTI_SZ: each string with its zero, then one more zero.
  static RegistryValue MultiString(const std::vector<std::string>& texts);

  // The text of a REG_SZ or REG_EXPAND_SZ value, up to its first zero.
  std::optional<std::string> AsString() const;
  // A REG_DWORD value of exactly four bytes.
  std::optional<std::uint32_t> AsDword() const;
  // The strings of a REG_MULTI_SZ value, up to the empty string that ends it.
  std::optional<std::vector<std::string>> AsMultiString() const;

  bool operator==(const RegistryValue&) const = default;
};

struct RegistryError {
  enum Code {
    None = 0,
    NotFound,     // the key or value does not exist
    InvalidName,  // a key path or key name that cannot exist
    TooLarge,     // the hive file is (or would become) larger than the limit
    System,       // the file system refused; systemError holds errno
  };
  Code code = None;
  int systemError = 0;
  std::string Text() const;
};

// A line of a hive file that could not be read (1-based line number).
struct HiveProblem {
  std::size_t line = 0;
  std::string message;
};

// One change of a batch (RegistryHive::SetValues): the value set, or
// deleted when there is none (deleting a value that is not there is no
// error).
struct RegistryValueChange {
  std::string name;
  std::optional<RegistryValue> value;
};

// One hive file. The object holds only the path and the outcome of the last
// operation; every call goes to the disk.
class RegistryHive {
 public:
  static constexpr std::size_t kMaxFileSize = 64u << 20;

  // The hive of root in the registry folder, as the environment says now.
  explicit RegistryHive(RegistryRoot root);
  // A hive kept in the given file.
  explicit RegistryHive(std::string filePath);

  const std::string& FilePath() const { return path_; }

  bool KeyExists(std::string_view key);
  // Creates key and any missing keys above it; true when it exists afterwards.
  bool CreateKey(std::string_view key);
  // Deletes key with everything below it. The root cannot be deleted.
  bool DeleteKey(std::string_view key);

  std::optional<RegistryValue> QueryValue(std::string_view key, std::string_view name);
  // Sets (adds or replaces) a value of an existing key.
  bool SetValue(std::string_view key, std::string_view name, const RegistryValue& value);
  bool DeleteValue(std::string_view key, std::string_view name);
  // Applies the changes, in order, to an existing key in one transaction:
  // one write of the hive for all of them, so other programs (and a crash)
  // see all of them or none. previous (when given) receives, for each
  // change, the value it found (nullopt: none), read under the same lock.
  bool SetValues(std::string_view key, const std::vector<RegistryValueChange>& changes,
                 std::vector<std::optional<RegistryValue>>* previous = nullptr);

  // Value names in the order they were first set; subkey names sorted
  // ignoring ASCII case.
  std::optional<std::vector<std::string>> ValueNames(std::string_view key);
  std::optional<std::vector<std::string>> SubkeyNames(std::string_view key);

  // Every change is on disk once it returns; this only reports whether the
  // hive can be read.
  bool Flush();

  const RegistryError& LastError() const { return error_; }
  // Lines of the hive that the last operation could not read (at most the
  // first 100), and the copy of a damaged hive its last change saved.
  const std::vector<HiveProblem>& Problems() const { return problems_; }
  const std::string& SavedDamagedCopy() const { return damagedCopy_; }

 private:
  friend class RegistryKey;
  struct Transaction;
  bool Fail(RegistryError::Code code, int systemError = 0);
  void Begin();
  bool AnswerInstalledFonts(std::string_view key) const;

  std::string path_;
  RegistryError error_;
  std::vector<HiveProblem> problems_;
  std::string damagedCopy_;
};

// An open key: the path of a key that existed when it was opened. Each
// operation is a transaction of the hive; a key deleted meanwhile by another
// program gives NotFound.
class RegistryKey {
 public:
  RegistryKey() : hive_(std::string()) {}

  // Opens an existing key; false (NotFound) when it does not exist.
  bool Open(RegistryRoot root, std::string_view path);
  bool Open(const RegistryHive& hive, std::string_view path);
  // Opens the key, creating it and its parents when missing.
  bool Create(RegistryRoot root, std::string_view path);
  bool Create(const RegistryHive& hive, std::string_view path);
  void Close();
  bool IsOpen() const { return open_; }
  const std::string& Path() const { return key_; }

  std::optional<RegistryValue> QueryValue(std::string_view name);
  // The text of a REG_SZ or REG_EXPAND_SZ value; nullopt for other types.
  std::optional<std::string> QueryString(std::string_view name);
  std::optional<std::uint32_t> QueryDword(std::string_view name);

  bool SetValue(std::string_view name, const RegistryValue& value);
  bool SetString(std::string_view name, std::string_view text);
  bool SetDword(std::string_view name, std::uint32_t number);
  bool DeleteValue(std::string_view name);
  // Several values in one write of the hive (RegistryHive::SetValues).
  bool SetValues(const std::vector<RegistryValueChange>& changes,
                 std::vector<std::optional<RegistryValue>>* previous = nullptr);

  std::optional<std::vector<std::string>> ValueNames();
  std::optional<std::vector<std::string>> SubkeyNames();
  bool Flush();

  const RegistryError& LastError() const { return hive_.LastError(); }
  const RegistryHive& Hive() const { return hive_; }

 private:
  bool NotOpen();

  RegistryHive hive_;
  std::string key_;
  bool open_ = false;
};

}  // namespace core
