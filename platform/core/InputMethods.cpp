/*
 * Holds the keyboard tables of the phonetic and Cangjie input methods, builds readings from them,
 * and keeps per-method dictionaries of "reading, tab, character" text lines. ReadingComposer takes
 * keys one at a time. Phonetic symbols go into four fixed slots (initial, medial, final, tone),
 * and shape radicals go into a list capped at the method's maxKeys. Dictionary files are parsed
 * leniently: bad lines are counted, not fatal. Words are added by appending one line under an
 * exclusive lock on the file. The dictionary path comes from a per-user registry value when it is
 * absolute, else a default file in the data directory.
 */
#include "platform/core/InputMethods.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <iterator>

#include "platform/core/Directories.h"
#include "platform/core/Posix.h"
#include "platform/core/Registry.h"
#include "platform/core/Utf8.h"

namespace core {
namespace {

// The standard (大千) phonetic keyboard.
constexpr KeyRadical kPhoneticKeys[] = {
    {'1', "ㄅ"}, {'q', "ㄆ"}, {'a', "ㄇ"}, {'z', "ㄈ"}, {'2', "ㄉ"}, {'w', "ㄊ"}, {'s', "ㄋ"},
    {'x', "ㄌ"}, {'e', "ㄍ"}, {'d', "ㄎ"}, {'c', "ㄏ"}, {'r', "ㄐ"}, {'f', "ㄑ"}, {'v', "ㄒ"},
    {'5', "ㄓ"}, {'t', "ㄔ"}, {'g', "ㄕ"}, {'b', "ㄖ"}, {'y', "ㄗ"}, {'h', "ㄘ"}, {'n', "ㄙ"},
    {'u', "ㄧ"}, {'j', "ㄨ"}, {'m', "ㄩ"}, {'8', "ㄚ"}, {'i', "ㄛ"}, {'k', "ㄜ"}, {',', "ㄝ"},
    {'9', "ㄞ"}, {'o', "ㄟ"}, {'l', "ㄠ"}, {'.', "ㄡ"}, {'0', "ㄢ"}, {'p', "ㄣ"}, {';', "ㄤ"},
    {'/', "ㄥ"}, {'-', "ㄦ"}, {'6', "ˊ"},  {'3', "ˇ"},  {'4', "ˋ"},  {'7', "˙"},
};

// PhoneticSlot depends on this order and count: 21 initials, 3 medials, 13 finals and 4 tones make
// 41.
static_assert(std::size(kPhoneticKeys) == 41);

constexpr KeyRadical kCangjieKeys[] = {
    {'a', "日"}, {'b', "月"}, {'c', "金"}, {'d', "木"}, {'e', "水"}, {'f', "火"}, {'g', "土"},
    {'h', "竹"}, {'i', "戈"}, {'j', "十"}, {'k', "大"}, {'l', "中"}, {'m', "一"}, {'n', "弓"},
    {'o', "人"}, {'p', "心"}, {'q', "手"}, {'r', "口"}, {'s', "尸"}, {'t', "廿"}, {'u', "山"},
    {'v', "女"}, {'w', "田"}, {'x', "難"}, {'y', "卜"},
};

// The phonetic maxKeys of 4 matches its four slots; Cangjie allows up to 5 radicals.
constexpr InputMethod kInputMethods[] = {
    {"phonetic", "注音", InputMethodKind::Phonetic, 4, kPhoneticKeys},
    {"cangjie", "倉頡", InputMethodKind::Shape, 5, kCangjieKeys},
};

// Slot of a phonetic symbol: 0 initial, 1 medial, 2 final, 3 tone. Initials
// are the first 21 entries of the keyboard table, medials the next 3, finals
// the next 13, tones the rest.
int PhoneticSlot(std::size_t tableIndex) {
  // For example, index 21 ('u', ㄧ) is a medial, index 36 ('-', ㄦ) is a final and index 37 ('6', ˊ)
  // is the first tone.
  if (tableIndex < 21) return 0;
  if (tableIndex < 24) return 1;
  if (tableIndex < 37) return 2;
  return 3;
}

constexpr int kToneSlot = 3;

// Compares whole UTF-8 strings and returns the first match; a radical missing from the table gives
// nullopt.
std::optional<std::size_t> IndexOfRadical(const InputMethod& method, std::string_view radical) {
  for (std::size_t i = 0; i < method.keys.size(); ++i)
    if (method.keys[i].radical == radical) return i;
  return std::nullopt;
}

std::optional<std::size_t> IndexOfKey(const InputMethod& method, char32_t key) {
  // ASCII capitals fold to lower case, so 'Q' finds the 'q' entry (ㄆ). Only single-byte table keys
  // can ever match.
  if (key >= U'A' && key <= U'Z') key = key - U'A' + U'a';
  for (std::size_t i = 0; i < method.keys.size(); ++i)
    if (static_cast<char32_t>(static_cast<unsigned char>(method.keys[i].key)) == key) return i;
  return std::nullopt;
}

// The characters of a UTF-8 text; nullopt when it is not valid UTF-8.
std::optional<std::vector<std::string_view>> SplitCharacters(std::string_view text) {
  // The views point into text, so they live only as long as it does; empty text gives an empty
  // list, not nullopt.
  std::vector<std::string_view> out;
  for (std::size_t pos = 0; pos < text.size();) {
    Utf8Char c = DecodeUtf8(text, pos);
    if (c.length == 0) return std::nullopt;
    out.push_back(text.substr(pos, c.length));
    pos += c.length;
  }
  return out;
}

// C0 controls, DEL and the C1 range.
bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool IsDictionaryCharacter(char32_t c) {
  // Excludes controls, surrogate halves and values past U+10FFFF.
  return !IsControl(c) && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}

// Returns false so callers can write `return Fail(...)`; error may be null.
bool Fail(DictionaryError* error, DictionaryError::Code code, int systemError = 0) {
  if (error) *error = DictionaryError{code, systemError};
  return false;
}

RegisterResult Refuse(DictionaryError* error, DictionaryError::Code code, int systemError = 0) {
  Fail(error, code, systemError);
  return RegisterResult::Failed;
}

// --- Dictionary text ---

std::optional<DictionaryWord> ParseLine(std::string_view line) {
  // Drops the CR of a CRLF line ending.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const std::size_t tab = line.find('\t');
  // A tab at position 0 means an empty reading, so such lines are rejected. The reading is not
  // checked against any input method here.
  if (tab == std::string_view::npos || tab == 0) return std::nullopt;
  const std::string_view reading = line.substr(0, tab);
  const std::string_view word = line.substr(tab + 1);
  if (!IsValidUtf8(reading)) return std::nullopt;
  for (std::size_t pos = 0; pos < reading.size();) {
    Utf8Char c = DecodeUtf8(reading, pos);
    if (IsControl(c.codePoint)) return std::nullopt;
    pos += c.length;
  }
  Utf8Char c = DecodeUtf8(word, 0);
  // The text after the first tab must be exactly one character. A second character or a second tab
  // makes the lengths differ and rejects the line.
  if (c.length == 0 || c.length != word.size() || !IsDictionaryCharacter(c.codePoint)) return std::nullopt;
  return DictionaryWord{std::string(reading), c.codePoint};
}

// Lines longer than this are not dictionary lines; they are skipped unread.
constexpr std::size_t kMaxLineBytes = 1024;

DictionaryContents ParseDictionary(std::string_view text) {
  DictionaryContents contents;
  // Skips a UTF-8 byte order mark.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A final line without a newline has end == npos and consumes the rest.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Blank lines are neither words nor counted as skipped.
    if (line.empty() || line == "\r") continue;
    std::optional<DictionaryWord> word;
    // Over-long lines go straight to skippedLines without being parsed.
    if (line.size() <= kMaxLineBytes) word = ParseLine(line);
    if (word)
      contents.words.push_back(std::move(*word));
    else
      ++contents.skippedLines;
  }
  return contents;
}

// Reads the whole of an open regular file, checking its size first.
bool ReadAll(int fd, std::string& text, DictionaryError* error) {
  // A missing file and other failures both become System errors carrying file.error.
  WholeFile file = ReadWholeFile(fd, kMaxDictionaryBytes);
  switch (file.status) {
    case WholeFile::Status::Ok: text = std::move(file.bytes); return true;
    case WholeFile::Status::NotARegularFile: return Fail(error, DictionaryError::NotAFile);
    case WholeFile::Status::TooLarge: return Fail(error, DictionaryError::TooLarge);
    case WholeFile::Status::Missing:
    case WholeFile::Status::SystemError: break;
  }
  return Fail(error, DictionaryError::System, file.error);
}

// One key per method: the prefix plus the method id, e.g. ending in "phonetic".
constexpr char kRegistryKeyPrefix[] = "Software\\EudcSuite\\InputMethod\\";
constexpr char kDictionaryValue[] = "EudcDictionary";

std::string RegistryKeyOf(const InputMethod& method) {
  return std::string(kRegistryKeyPrefix) + std::string(method.id);
}

}  // namespace

std::span<const InputMethod> TableInputMethods() { return kInputMethods; }

// Linear search by id; nullptr for an unknown id.
const InputMethod* FindInputMethod(std::string_view id) {
  for (const InputMethod& method : kInputMethods)
    if (method.id == id) return &method;
  return nullptr;
}

std::optional<std::string_view> RadicalOfKey(const InputMethod& method, char32_t key) {
  auto index = IndexOfKey(method, key);
  if (!index) return std::nullopt;
  return method.keys[*index].radical;
}

// Measures the way a double-byte code page would: ASCII is 1 byte and any other character is 2.
// "ㄅㄚˊ" is 8 UTF-8 bytes but counts 6.
std::size_t ReadingByteLength(std::string_view reading) {
  std::size_t bytes = 0;
  for (std::size_t pos = 0; pos < reading.size();) {
    Utf8Char c = DecodeUtf8(reading, pos);
    if (c.length == 0) {  // a stray byte is one byte
      ++bytes;
      ++pos;
      continue;
    }
    bytes += c.codePoint < 0x80 ? 1 : 2;
    pos += c.length;
  }
  return bytes;
}

std::string ShortInputMethodName(std::string_view name) {
  constexpr std::size_t kNameBytes = 6;
  std::size_t end = 0;
  while (end < name.size()) {
    Utf8Char c = DecodeUtf8(name, end);
    // An undecodable byte advances by one so the loop always makes progress.
    const std::size_t length = c.length ? c.length : 1;
    // Keeps the longest prefix of whole characters within 6 such bytes. "注音" (4) stays whole; a
    // four-character name keeps three.
    if (ReadingByteLength(name.substr(0, end + length)) > kNameBytes) break;
    end += length;
  }
  return std::string(name.substr(0, end));
}

bool IsValidReading(const InputMethod& method, std::string_view reading) {
  // Validity means Preset accepts it; a throwaway composer does the parsing.
  ReadingComposer composer(method);
  return composer.Preset(reading);
}

// --- ReadingComposer ---

ComposeResult ReadingComposer::Key(char32_t key) {
  // Space finishes a non-empty reading; on an empty one it is rejected.
  if (key == U' ') {
    if (Empty()) return ComposeResult::Rejected;
    finished_ = true;
    return ComposeResult::Finished;
  }
  auto index = IndexOfKey(*method_, key);
  if (!index) return ComposeResult::Rejected;
  const std::string_view radical = method_->keys[*index].radical;

  if (method_->kind == InputMethodKind::Phonetic) {
    const int slot = PhoneticSlot(*index);
    // Once a syllable is finished, the next symbol starts a new one.
    const bool startsNew = finished_;
    if (slot == kToneSlot) {
      // A tone ends a syllable; on its own it is no reading.
      bool hasSymbol = !startsNew && (!slots_[0].empty() || !slots_[1].empty() || !slots_[2].empty());
      if (!hasSymbol) return ComposeResult::Rejected;
      slots_[kToneSlot] = radical;
      finished_ = true;
      return ComposeResult::Finished;
    }
    if (startsNew) Clear();
    // A symbol overwrites its slot, so typing ㄅ then ㄆ keeps ㄆ. Reading() emits slots in slot
    // order whatever order they were typed.
    slots_[slot] = radical;
    return ComposeResult::Changed;
  }

  // After a finished reading, a new radical starts over. Past maxKeys, e.g. a sixth Cangjie
  // radical, the key is rejected.
  if (finished_) Clear();
  if (static_cast<int>(radicals_.size()) >= method_->maxKeys) return ComposeResult::Rejected;
  radicals_.push_back(radical);
  return ComposeResult::Changed;
}

bool ReadingComposer::Backspace() {
  if (Empty()) return false;
  finished_ = false;
  if (method_->kind == InputMethodKind::Phonetic) {
    // Clears the highest filled slot (tone, then final, medial, initial), not necessarily the last
    // symbol typed.
    for (int slot = 3; slot >= 0; --slot) {
      if (!slots_[slot].empty()) {
        slots_[slot] = {};
        break;
      }
    }
  } else {
    radicals_.pop_back();
  }
  return true;
}

void ReadingComposer::Clear() {
  radicals_.clear();
  for (auto& slot : slots_) slot = {};
  finished_ = false;
}

bool ReadingComposer::Preset(std::string_view reading) {
  Clear();
  // Clearing again on failure discards the slots and radicals a partial parse already filled.
  if (!Parse(reading)) {
    Clear();
    return false;
  }
  finished_ = true;
  return true;
}

bool ReadingComposer::Parse(std::string_view reading) {
  auto characters = SplitCharacters(reading);
  // Rejects invalid UTF-8, an empty reading and more characters than maxKeys.
  if (!characters || characters->empty() || static_cast<int>(characters->size()) > method_->maxKeys)
    return false;
  int lastSlot = -1;
  for (std::string_view c : *characters) {
    auto index = IndexOfRadical(*method_, c);
    if (!index) return false;
    const std::string_view radical = method_->keys[*index].radical;
    if (method_->kind == InputMethodKind::Shape) {
      radicals_.push_back(radical);
      continue;
    }
    const int slot = PhoneticSlot(*index);
    // Phonetic symbols must rise strictly in slot, so "ㄚㄅ" (final then initial) and two initials
    // both fail, and a tone can only come last.
    if (slot <= lastSlot) return false;
    slots_[slot] = radical;
    lastSlot = slot;
  }
  // A tone on its own is no reading.
  return method_->kind == InputMethodKind::Shape || !slots_[0].empty() || !slots_[1].empty() ||
         !slots_[2].empty();
}

std::string ReadingComposer::Reading() const {
  std::string text;
  if (method_->kind == InputMethodKind::Phonetic) {
    for (std::string_view slot : slots_) text += slot;
  } else {
    for (std::string_view radical : radicals_) text += radical;
  }
  return text;
}

bool ReadingComposer::Empty() const {
  if (method_->kind == InputMethodKind::Phonetic)
    return std::all_of(std::begin(slots_), std::end(slots_), [](auto s) { return s.empty(); });
  return radicals_.empty();
}

// A single rejected key fails the whole sequence; otherwise the reading comes back with whether it
// was finished.
std::optional<ComposedReading> ComposeReading(const InputMethod& method, std::u32string_view keys) {
  ReadingComposer composer(method);
  for (char32_t key : keys)
    if (composer.Key(key) == ComposeResult::Rejected) return std::nullopt;
  return ComposedReading{composer.Reading(), composer.Finished()};
}

// --- Dictionaries ---

std::string DictionaryError::Text() const {
  switch (code) {
    case None: return "no error";
    case InvalidReading: return "not a reading of this input method";
    case InvalidCharacter: return "not a character a dictionary can hold";
    case InvalidPath: return "the dictionary path is not absolute";
    case NotAFile: return "the dictionary path is not a regular file";
    case TooLarge: return "the dictionary file is too large";
    case NotADictionary: return "the file is not an input-method dictionary";
    // Message text of the saved errno.
    case System: return std::strerror(systemError);
  }
  return "unknown error";
}

std::optional<DictionaryContents> ReadDictionaryFile(const std::string& path, DictionaryError* error) {
  if (error) *error = {};
  // O_NONBLOCK keeps the open from waiting on a FIFO; ReadAll then refuses anything that is not a
  // regular file.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.Valid()) {
    // A dictionary that does not exist yet reads as empty, not as an error.
    if (errno == ENOENT) return DictionaryContents{};
    Fail(error, DictionaryError::System, errno);
    return std::nullopt;
  }
  std::string text;
  if (!ReadAll(fd.Get(), text, error)) return std::nullopt;
  return ParseDictionary(text);
}

RegisterResult AppendDictionaryWord(const std::string& path, const InputMethod& method,
                                    std::string_view reading, char32_t character, DictionaryError* error) {
  if (error) *error = {};
  // Checks run before anything touches the file: reading, then character, then an absolute path.
  if (!IsValidReading(method, reading)) return Refuse(error, DictionaryError::InvalidReading);
  if (!IsDictionaryCharacter(character)) return Refuse(error, DictionaryError::InvalidCharacter);
  if (path.empty() || path.front() != '/') return Refuse(error, DictionaryError::InvalidPath);

  // Appending never rewrites what is there, so the file itself can carry the
  // lock: it is never replaced behind a writer's back.
  UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0644));
  if (!fd.Valid()) return Refuse(error, DictionaryError::System, errno);
  // The read, the duplicate check and the append all happen while the lock is held, so the check
  // sees the text the new line follows.
  if (!LockExclusive(fd.Get())) return Refuse(error, DictionaryError::System, errno);

  std::string text;
  if (!ReadAll(fd.Get(), text, error)) return RegisterResult::Failed;
  const DictionaryContents contents = ParseDictionary(text);
  for (const DictionaryWord& word : contents.words)
    if (word.character == character && word.reading == reading) return RegisterResult::AlreadyRegistered;

  std::string line;
  // A last line left without its end (a crash, an editor) must not swallow ours.
  if (!text.empty() && text.back() != '\n') line += '\n';
  line.append(reading);
  line += '\t';
  AppendUtf8(line, character);
  line += '\n';
  // The cap counts the existing text plus the whole new line, including any leading newline.
  if (text.size() + line.size() > kMaxDictionaryBytes) return Refuse(error, DictionaryError::TooLarge);

  if (!WriteAll(fd.Get(), line) || ::fsync(fd.Get()) != 0) {
    // Saved before ftruncate and fsync can overwrite errno.
    const int saved = errno;
    // Take back whatever part of the line reached the file.
    if (::ftruncate(fd.Get(), static_cast<off_t>(text.size())) == 0) ::fsync(fd.Get());
    return Refuse(error, DictionaryError::System, saved);
  }
  return RegisterResult::Added;
}

std::string DefaultDictionaryPath(const InputMethod& method) {
  // For example DataDirectory() + "/eudc-phonetic.txt".
  return DataDirectory() + "/eudc-" + std::string(method.id) + ".txt";
}

std::string DictionaryPath(const InputMethod& method) {
  RegistryKey key;
  if (key.Open(RegistryRoot::CurrentUser, RegistryKeyOf(method))) {
    auto path = key.QueryString(kDictionaryValue);
    // A registry value that is empty or relative is ignored in favour of the default.
    if (path && !path->empty() && path->front() == '/') return *path;
  }
  return DefaultDictionaryPath(method);
}

bool SetDictionaryPath(const InputMethod& method, const std::string& path, DictionaryError* error) {
  if (error) *error = {};
  if (!path.empty() && path.front() != '/') return Fail(error, DictionaryError::InvalidPath);
  RegistryKey key;
  // An empty path removes the setting, going back to the default. A missing key or value already
  // counts as success.
  if (path.empty()) {
    if (!key.Open(RegistryRoot::CurrentUser, RegistryKeyOf(method))) return true;
    if (key.DeleteValue(kDictionaryValue) || key.LastError().code == RegistryError::NotFound) return true;
    return Fail(error, DictionaryError::System, key.LastError().systemError);
  }
  struct stat st {};
  // An existing non-empty regular file is refused only when no line parses and some were skipped.
  // A missing or empty file is accepted so it can be created on the first append.
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    auto contents = ReadDictionaryFile(path, error);
    if (!contents) return false;
    if (contents->words.empty() && contents->skippedLines > 0)
      return Fail(error, DictionaryError::NotADictionary);
  }
  if (!key.Create(RegistryRoot::CurrentUser, RegistryKeyOf(method)) || !key.SetString(kDictionaryValue, path))
    return Fail(error, DictionaryError::System, key.LastError().systemError);
  return true;
}

RegisterResult RegisterWord(const InputMethod& method, std::string_view reading, char32_t character,
                            DictionaryError* error) {
  const std::string path = DictionaryPath(method);
  // Only the default location's folder is created; the directory of a custom path must already
  // exist.
  if (path == DefaultDictionaryPath(method)) {
    std::error_code folderError;
    if (!EnsureFolder(SuiteFolder::Data, folderError))
      return Refuse(error, DictionaryError::System, folderError.value());
  }
  return AppendDictionaryWord(path, method, reading, character, error);
}

std::vector<std::string> EnumerateReadings(const InputMethod& method, char32_t character) {
  std::vector<std::string> readings;
  // A read failure yields no readings; matches come back in file order.
  auto contents = ReadDictionaryFile(DictionaryPath(method));
  if (!contents) return readings;
  for (DictionaryWord& word : contents->words)
    if (word.character == character) readings.push_back(std::move(word.reading));
  return readings;
}

std::string LastShownReading(std::span<const std::string> readings) {
  std::string shown;
  // Walks the readings in order and stops at the first one over kMaxShownReadingBytes. For ["a",
  // too long, "b"] the result is "a", and "b" is never reached.
  for (const std::string& reading : readings) {
    if (ReadingByteLength(reading) > kMaxShownReadingBytes) break;
    shown = reading;
  }
  return shown;
}

std::string LookupReading(const InputMethod& method, char32_t character) {
  return LastShownReading(EnumerateReadings(method, character));
}

ReadingTable ReadingTable::Load(const InputMethod& method) {
  ReadingTable table;
  auto contents = ReadDictionaryFile(DictionaryPath(method));
  if (!contents) return table;
  // Groups readings by character in file order so LastShownReading sees the same order as
  // LookupReading.
  std::unordered_map<char32_t, std::vector<std::string>> readings;
  for (DictionaryWord& word : contents->words) readings[word.character].push_back(std::move(word.reading));
  for (auto& [character, list] : readings) {
    std::string shown = LastShownReading(list);
    // Characters whose first reading is already too long get no entry.
    if (!shown.empty()) table.shown_.emplace(character, std::move(shown));
  }
  return table;
}

std::string ReadingTable::Lookup(char32_t character) const {
  auto found = shown_.find(character);
  // A missing character reads as an empty string, the same as LookupReading.
  return found == shown_.end() ? std::string() : found->second;
}

}  // namespace core
