// Table input methods and their EUDC user dictionaries.
//
// The suite knows two table input methods, 注音 (phonetic symbols on the
// standard 大千 keyboard layout, at most 4 keys) and 倉頡 (shape radicals on
// the letter keys a-y, at most 5 keys). A reading is the key sequence of a
// character, written with the method's radicals ("ㄓㄨㄥ", "中").
//
// Each method files the readings of user-defined characters in a dictionary
// of its own: a UTF-8 text file of lines
//   reading<TAB>character
// in the suite's data folder (<data>/eudc-<id>.txt) unless another file was
// chosen for it; the choice is kept in the registry under
// HKEY_CURRENT_USER\Software\EudcSuite\InputMethod\<id>, value "EudcDictionary".
//
// Registering appends one line while holding an exclusive lock on the file,
// so two programs registering at once never lose a line; a failed write is
// cut off again, so the file never keeps half a line. Reading takes no lock
// and skips every line it cannot understand (a line cut short by a crash, a
// line typed by hand), so a damaged dictionary never loses the good lines.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace core {

enum class InputMethodKind {
  Phonetic,  // symbols fill the slots initial, medial, final, tone
  Shape,     // radicals are appended in the order typed
};

struct KeyRadical {
  char key;                  // the key as typed, lower case
  std::string_view radical;  // UTF-8
};

struct InputMethod {
  std::string_view id;    // stable name: registry key and default file name
  std::string_view name;  // the name the programs show
  InputMethodKind kind;
  int maxKeys;  // the longest reading, in keys
  std::span<const KeyRadical> keys;
};

// 注音 and 倉頡, in this order.
std::span<const InputMethod> TableInputMethods();
const InputMethod* FindInputMethod(std::string_view id);

// The radical a key types in the method; nullopt for a key it does not use.
// Upper-case letters count as their lower-case keys.
std::optional<std::string_view> RadicalOfKey(const InputMethod& method, char32_t key);

// The length of a reading in code page 950 bytes (one per ASCII character,
// two per other character), the measure the reading limits are given in.
std::size_t ReadingByteLength(std::string_view reading);

// An input method's name as the dialogs list it: cut to its first 6 code
// page 950 bytes (three Chinese characters), never inside a character.
std::string ShortInputMethodName(std::string_view name);

// Readings longer than this are not shown (and end a lookup).
inline constexpr std::size_t kMaxShownReadingBytes = 12;

// A reading the method can type: 1 to maxKeys of its radicals; for 注音 at
// most one symbol per slot, in slot order, and not a tone alone.
bool IsValidReading(const InputMethod& method, std::string_view reading);

// --- Composition: the reading typed with the method's keys ---

enum class ComposeResult {
  Changed,   // the reading changed and is not finished
  Finished,  // the reading is finished (a tone, or the space bar)
  Rejected,  // the key does nothing here; the reading stays as it was
};

class ReadingComposer {
 public:
  explicit ReadingComposer(const InputMethod& method) : method_(&method) {}

  const InputMethod& Method() const { return *method_; }

  // One key typed. The space bar finishes a reading that is not empty. The
  // first key after a finished reading starts a new one.
  ComposeResult Key(char32_t key);
  // Removes the last radical (for 注音 the last filled slot); false when
  // the reading is empty. The reading is unfinished afterwards.
  bool Backspace();
  void Clear();
  // Starts from a registered reading, as if it had just been finished.
  // False (and an empty reading) when the method cannot type it.
  bool Preset(std::string_view reading);

  std::string Reading() const;
  bool Empty() const;
  bool Finished() const { return finished_; }

 private:
  bool Parse(std::string_view reading);

  const InputMethod* method_;
  std::vector<std::string_view> radicals_;  // Shape: in order typed
  std::string_view slots_[4];               // Phonetic: initial, medial, final, tone
  bool finished_ = false;
};

struct ComposedReading {
  std::string reading;
  bool finished = false;
  bool operator==(const ComposedReading&) const = default;
};

// The reading a key sequence types from an empty composition; nullopt when
// one of the keys is rejected.
std::optional<ComposedReading> ComposeReading(const InputMethod& method, std::u32string_view keys);

// --- Dictionaries ---

struct DictionaryWord {
  std::string reading;
  char32_t character = 0;
  bool operator==(const DictionaryWord&) const = default;
};

struct DictionaryError {
  enum Code {
    None = 0,
    InvalidReading,    // not a reading the method can type
    InvalidCharacter,  // not a character that can stand in a dictionary
    InvalidPath,       // a dictionary path that is not absolute
    NotAFile,          // the path names a folder or a device
    TooLarge,          // the file is larger than kMaxDictionaryBytes
    NotADictionary,    // a file with text that holds no dictionary line
    System,            // the file system refused; systemError holds errno
  };
  Code code = None;
  int systemError = 0;
  std::string Text() const;
};

inline constexpr std::size_t kMaxDictionaryBytes = 16u << 20;

struct DictionaryContents {
  std::vector<DictionaryWord> words;  // in file order
  std::size_t skippedLines = 0;       // lines that could not be read
};

// The words of a dictionary file. A missing file is an empty dictionary.
std::optional<DictionaryContents> ReadDictionaryFile(const std::string& path,
                                                     DictionaryError* error = nullptr);

enum class RegisterResult {
  Added,              // the line was appended
  AlreadyRegistered,  // the same reading of the same character was there
  Failed,             // nothing was written; the error says why
};

inline bool Succeeded(RegisterResult result) { return result != RegisterResult::Failed; }

// Appends "reading<TAB>character" to the dictionary file, creating it when
// missing, unless the file holds that word already.
RegisterResult AppendDictionaryWord(const std::string& path, const InputMethod& method,
                                    std::string_view reading, char32_t character,
                                    DictionaryError* error = nullptr);

// <data folder>/eudc-<id>.txt
std::string DefaultDictionaryPath(const InputMethod& method);
// The file chosen for the method, or the default one.
std::string DictionaryPath(const InputMethod& method);
// Keeps path as the method's dictionary; an empty path goes back to the
// default. A relative path is refused, and so is an existing file that is
// plainly not a dictionary: registering appends to the file.
bool SetDictionaryPath(const InputMethod& method, const std::string& path, DictionaryError* error = nullptr);

// Registers a reading of a character in the method's dictionary.
RegisterResult RegisterWord(const InputMethod& method, std::string_view reading, char32_t character,
                            DictionaryError* error = nullptr);

// The readings of a character in the method's dictionary, in file order.
std::vector<std::string> EnumerateReadings(const InputMethod& method, char32_t character);

// The reading shown for a character: the last of its readings, where a
// reading longer than kMaxShownReadingBytes ends the search without being
// kept. Empty when there is none.
std::string LookupReading(const InputMethod& method, char32_t character);
// The same over readings already enumerated.
std::string LastShownReading(std::span<const std::string> readings);

// The readings a method shows, read from its dictionary once: a print job
// asks for thousands of characters and reads the file one time.
class ReadingTable {
 public:
  static ReadingTable Load(const InputMethod& method);
  // LookupReading's answer as of the time of loading.
  std::string Lookup(char32_t character) const;

 private:
  std::unordered_map<char32_t, std::string> shown_;
};

}  // namespace core
