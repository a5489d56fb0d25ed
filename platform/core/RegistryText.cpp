/*
 * Keeps one registry hive as a tree of HiveKey nodes and converts it to and from a line-based text
 * form. ParseHiveText splits the text into lines and opens or creates a key for each [path] line
 * through SplitKeyPath and AddPath. It reads each value line with LineCursor and ParseValueData,
 * then stores it with SetValue on the key opened last. Bad lines are counted and skipped, and the
 * rest of the file still loads. FormatHiveText walks the tree depth first with AppendKey and
 * writes values through AppendValueData and Quote, in forms the reader parses again. Every lookup
 * of a subkey or value name ignores ASCII case only.
 */
#include "platform/core/RegistryText.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/Utf8.h"

namespace core {
namespace {

// The limit is in bytes, not characters, because it is compared with string_view::size.
constexpr std::size_t kMaxKeyNameLength = 255;

// Only A-Z are folded. Bytes 0x80 and above compare as they are, so names that differ only in the
// case of a non-ASCII letter stay distinct.
unsigned char FoldAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

// The order that keeps HiveKey::subkeys sorted. Letters fold to lower case, so '_' (0x5F) sorts
// before 'a' and therefore before 'A' too; for example "_x" < "Abc".
bool LessIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return FoldAscii(static_cast<unsigned char>(x)) < FoldAscii(static_cast<unsigned char>(y));
  });
}

// Covers C0 controls, DEL and the C1 range 0x80-0x9F. Applied to decoded code points, the C1 test
// matches only the two-byte sequences C2 80 to C2 9F.
bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Walks the name as UTF-8. It rejects a byte that starts no valid sequence (length 0), any
// control, and the backslash that SplitKeyPath uses as the separator; '[' and ']' are allowed.
bool IsValidKeyName(std::string_view name) {
  if (name.empty() || name.size() > kMaxKeyNameLength) return false;
  for (std::size_t pos = 0; pos < name.size();) {
    const Utf8Char ch = DecodeUtf8(name, pos);
    if (ch.length == 0 || IsControl(ch.codePoint) || ch.codePoint == '\\') return false;
    pos += ch.length;
  }
  return true;
}

// Gives the value 0-15 of one hex digit in either case, or -1, which callers use both as "not a
// digit" and as the stop test for a run of digits.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// ---- Writing ---------------------------------------------------------------

void AppendHexByte(std::string& out, unsigned char b) {
  // Lowercase digits, high nibble first: b = 0xA7 gives "a7".
  static const char kDigits[] = "0123456789abcdef";
  out += kDigits[b >> 4];
  out += kDigits[b & 0x0F];
}

// Writes the \xHH form, which LineCursor::Quoted turns back into the single byte.
void AppendEscapedByte(std::string& out, unsigned char b) {
  out += "\\x";
  AppendHexByte(out, b);
}

// Text that reads well in an editor; everything that would not (controls,
// line breaks, bytes that are not UTF-8, invisible separators) is escaped.
std::string Quote(std::string_view bytes) {
  std::string out = "\"";
  for (std::size_t pos = 0; pos < bytes.size();) {
    const unsigned char c = static_cast<unsigned char>(bytes[pos]);
    switch (c) {
      case '"':
        out += "\\\"";
        ++pos;
        continue;
      case '\\':
        out += "\\\\";
        ++pos;
        continue;
      case '\n':
        out += "\\n";
        ++pos;
        continue;
      case '\r':
        out += "\\r";
        ++pos;
        continue;
      case '\t':
        out += "\\t";
        ++pos;
        continue;
      default: break;
    }
    // These are ASCII bytes other than the five escaped above. Printable ones go out as they are;
    // the remaining controls, including NUL and DEL, become \xHH, so 0x01 gives \x01.
    if (c < 0x80) {
      if (IsControl(c))
        AppendEscapedByte(out, c);
      else
        out += static_cast<char>(c);
      ++pos;
      continue;
    }
    // From 0x80 up the byte may begin a multibyte character, so the whole sequence is decoded
    // before choosing how to write it.
    const Utf8Char ch = DecodeUtf8(bytes, pos);
    // No valid sequence starts here. Only this one byte is escaped, and the scan resumes at the
    // next byte, which may itself begin a valid character.
    if (ch.length == 0) {
      AppendEscapedByte(out, c);
      ++pos;
      continue;
    }
    // C1 controls, the line and paragraph separators U+2028 and U+2029, and U+FEFF are written as
    // one \xHH per byte, so U+0085 becomes \xc2\x85. Every other character keeps its UTF-8 bytes.
    const bool invisible =
        IsControl(ch.codePoint) || ch.codePoint == 0x2028 || ch.codePoint == 0x2029 || ch.codePoint == 0xFEFF;
    for (std::size_t i = 0; i < ch.length; ++i) {
      if (invisible)
        AppendEscapedByte(out, static_cast<unsigned char>(bytes[pos + i]));
      else
        out += bytes[pos + i];
    }
    pos += ch.length;
  }
  out += '"';
  return out;
}

// Views the bytes as chars without copying; count lets callers leave out the final zero.
std::string_view AsText(const std::vector<std::uint8_t>& data, std::size_t count) {
  return std::string_view(reinterpret_cast<const char*>(data.data()), count);
}

void AppendHexList(std::string& out, const std::vector<std::uint8_t>& data) {
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (i) out += ',';
    AppendHexByte(out, data[i]);
  }
}

// The strings of a REG_MULTI_SZ that the multi_sz: form can say exactly:
// non-empty strings each ending in a zero, then one zero.
std::optional<std::vector<std::string_view>> CanonicalMultiString(const std::vector<std::uint8_t>& data) {
  // The final zero is required here; each zero before it is found by the loop. "a\0bc\0\0" gives
  // {"a","bc"}. "a\0\0\0" fails on its empty middle string, and "a\0b\0" fails because "b" has no
  // zero of its own. The data {0} alone gives an empty list.
  if (data.empty() || data.back() != 0) return std::nullopt;
  std::vector<std::string_view> parts;
  const std::string_view body = AsText(data, data.size() - 1);
  std::size_t start = 0;
  while (start < body.size()) {
    const std::size_t end = body.find('\0', start);
    if (end == std::string_view::npos || end == start) return std::nullopt;
    parts.push_back(body.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Each typed form is used only when the bytes fit it. Anything else, such as sz data without its
// final zero or dword data that is not 4 bytes long, falls through to hex(N): with the type number
// in hex, so the bytes are still all written.
void AppendValueData(std::string& out, const RegistryValue& value) {
  const auto& data = value.data;
  switch (value.type) {
    case RegistryType::Sz:
    case RegistryType::ExpandSz:
      // The final zero is left out of the quoted text.
      if (!data.empty() && data.back() == 0) {
        out += value.type == RegistryType::Sz ? "sz:" : "expand_sz:";
        out += Quote(AsText(data, data.size() - 1));
        return;
      }
      break;
    case RegistryType::MultiSz:
      if (auto parts = CanonicalMultiString(data)) {
        out += "multi_sz:";
        for (std::size_t i = 0; i < parts->size(); ++i) {
          if (i) out += ',';
          out += Quote((*parts)[i]);
        }
        return;
      }
      break;
    case RegistryType::Dword:
      if (data.size() == 4) {
        char digits[16];
        // Writes eight zero-padded lowercase digits, so 255 gives dword:000000ff.
        std::snprintf(digits, sizeof digits, "%08x", *value.AsDword());
        out += "dword:";
        out += digits;
        return;
      }
      break;
    case RegistryType::Binary:
      // Empty data gives "hex:" with no list, which HexList reads back as no bytes.
      out += "hex:";
      AppendHexList(out, data);
      return;
    default: break;
  }
  char type[24];
  // %x writes the type number in hex, the same digits that ParseValueData reads back through
  // HexNumber inside hex(...).
  std::snprintf(type, sizeof type, "hex(%x):", static_cast<unsigned>(value.type));
  out += type;
  AppendHexList(out, data);
}

// Writes this key, then its subkeys depth first in their sorted order. path is the full backslash
// path and is empty for the root, so root values appear under "[]", which SplitKeyPath reads back
// as the root.
void AppendKey(std::string& out, const HiveKey& key, const std::string& path, bool isRoot) {
  // A key needs its own line when it holds values or when nothing below it
  // would bring it back into existence.
  if (!key.values.empty() || (key.subkeys.empty() && !isRoot)) {
    out += "\n[" + path + "]\n";
    for (const HiveValue& v : key.values) {
      out += v.name.empty() ? std::string("@") : Quote(v.name);
      out += '=';
      AppendValueData(out, v.value);
      out += '\n';
    }
  }
  // Children of the root start their path with their own name, so no path begins with a backslash.
  for (const auto& sub : key.subkeys)
    AppendKey(out, *sub, isRoot ? sub->name : path + "\\" + sub->name, false);
}

// ---- Reading ---------------------------------------------------------------

// One line of a hive file, read from left to right.
class LineCursor {
 public:
  // Holds only a view, so the line's text must outlive the cursor; pos_ only moves forward.
  explicit LineCursor(std::string_view line) : line_(line) {}

  void SkipBlanks() {
    while (pos_ < line_.size() && (line_[pos_] == ' ' || line_[pos_] == '\t')) ++pos_;
  }
  // Trailing blanks count as the end, so spaces or tabs after a value are accepted.
  bool AtEnd() {
    SkipBlanks();
    return pos_ >= line_.size();
  }
  // Returns '\0' past the end, which matches none of the characters the callers test for.
  char Peek() const { return pos_ < line_.size() ? line_[pos_] : '\0'; }
  // Skips blanks before the character, but not after it.
  bool Eat(char c) {
    SkipBlanks();
    if (Peek() != c) return false;
    ++pos_;
    return true;
  }
  // A word of letters, digits and '_' (the type names), lower-cased.
  std::string Word() {
    SkipBlanks();
    std::string word;
    while (pos_ < line_.size()) {
      const char c = line_[pos_];
      // HexDigit also admits 0-9, so a word is letters, digits and '_'. It stops at the ':' or '('
      // that follows a type name.
      if (!(HexDigit(c) >= 0 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_')) break;
      word += static_cast<char>(FoldAscii(static_cast<unsigned char>(c)));
      ++pos_;
    }
    return word;
  }
  // 1 to maxDigits hex digits.
  bool HexNumber(std::size_t maxDigits, std::uint32_t& number, std::string& error) {
    SkipBlanks();
    std::size_t digits = 0;
    number = 0;
    while (pos_ < line_.size() && HexDigit(line_[pos_]) >= 0) {
      // Extra digits fail instead of overflowing. With maxDigits 8 the 32-bit number is never
      // shifted past its top, so "ffffffff" fits and a ninth digit is an error.
      if (++digits > maxDigits) {
        error = "number has more than " + std::to_string(maxDigits) + " hex digits";
        return false;
      }
      number = (number << 4) | static_cast<std::uint32_t>(HexDigit(line_[pos_++]));
    }
    // With no digit at all the call fails and sets error, and number stays 0.
    if (digits == 0) error = "hex digits expected";
    return digits > 0;
  }
  // Reads a double-quoted string from the next non-blank and decodes its escapes. Bytes between
  // escapes are copied unchanged, so non-UTF-8 text passes through.
  bool Quoted(std::string& text, std::string& error) {
    SkipBlanks();
    if (Peek() != '"') {
      error = "'\"' expected";
      return false;
    }
    ++pos_;
    text.clear();
    while (pos_ < line_.size()) {
      const char c = line_[pos_++];
      if (c == '"') return true;
      if (c != '\\') {
        text += c;
        continue;
      }
      // A backslash as the last character leaves the loop and is reported as unterminated text.
      if (pos_ >= line_.size()) break;
      const char e = line_[pos_++];
      switch (e) {
        case '\\': text += '\\'; break;
        case '"': text += '"'; break;
        case 'n': text += '\n'; break;
        case 'r': text += '\r'; break;
        case 't': text += '\t'; break;
        // \0 is read, although Quote writes NUL as \x00.
        case '0': text += '\0'; break;
        case 'x': {
          const int hi = pos_ < line_.size() ? HexDigit(line_[pos_]) : -1;
          // Both digits must be present and be hex, so "\x4" is an error. "\x41" gives 'A' (4*16+1
          // = 65).
          const int lo = pos_ + 1 < line_.size() ? HexDigit(line_[pos_ + 1]) : -1;
          if (hi < 0 || lo < 0) {
            error = "\\x needs two hex digits";
            return false;
          }
          text += static_cast<char>(hi * 16 + lo);
          pos_ += 2;
          break;
        }
        default: error = std::string("unknown escape \\") + e; return false;
      }
    }
    error = "quoted text does not end";
    return false;
  }
  bool HexList(std::vector<std::uint8_t>& bytes, std::string& error) {
    bytes.clear();
    // An empty list after "hex:" is valid and yields no bytes.
    if (AtEnd()) return true;
    for (;;) {
      SkipBlanks();
      std::uint32_t b = 0;
      // Each byte is one or two hex digits, so "1,ab" gives {0x01, 0xab} and "100" fails.
      if (!HexNumber(2, b, error)) {
        error = "bad hex byte list: " + error;
        return false;
      }
      bytes.push_back(static_cast<std::uint8_t>(b));
      // Ends at the first byte not followed by a comma; any text left over is for the caller to
      // reject.
      if (!Eat(',')) return true;
      if (AtEnd()) return true;  // a trailing comma is harmless
    }
  }

 private:
  std::string_view line_;
  std::size_t pos_ = 0;
};

// Dispatches on what follows '=': either a bare quoted string, or a type word, ':' and its data.
// Word lower-cases the type, so "DWORD:" is accepted too.
bool ParseValueData(LineCursor& cur, RegistryValue& value, std::string& error) {
  cur.SkipBlanks();
  if (cur.Peek() == '"') {
    std::string text;
    if (!cur.Quoted(text, error)) return false;
    // With no type prefix, RegistryValue::String chooses the type through its default argument.
    value = RegistryValue::String(text);
    return true;
  }
  const std::string type = cur.Word();
  if (type == "sz" || type == "expand_sz") {
    if (!cur.Eat(':')) {
      error = "':' expected after " + type;
      return false;
    }
    std::string text;
    if (!cur.Quoted(text, error)) return false;
    value = RegistryValue::String(text, type == "sz" ? RegistryType::Sz : RegistryType::ExpandSz);
    return true;
  }
  if (type == "multi_sz") {
    if (!cur.Eat(':')) {
      error = "':' expected after multi_sz";
      return false;
    }
    std::vector<std::string> parts;
    // "multi_sz:" with nothing after it gives an empty list. Otherwise strings are separated by
    // commas, and a missing comma ends the list, leaving any extra text for the caller's end
    // check.
    while (!cur.AtEnd()) {
      std::string text;
      if (!cur.Quoted(text, error)) return false;
      parts.push_back(std::move(text));
      if (!cur.Eat(',')) break;
    }
    value = RegistryValue::MultiString(parts);
    return true;
  }
  if (type == "dword") {
    if (!cur.Eat(':')) {
      error = "':' expected after dword";
      return false;
    }
    std::uint32_t number = 0;
    if (!cur.HexNumber(8, number, error)) return false;
    value = RegistryValue::Dword(number);
    return true;
  }
  if (type == "hex") {
    // Plain "hex:" means Binary. In "hex(N):" any 32-bit N is cast to RegistryType, so every
    // number FormatHiveText writes with hex(%x) reads back.
    value.type = RegistryType::Binary;
    if (cur.Eat('(')) {
      std::uint32_t number = 0;
      if (!cur.HexNumber(8, number, error)) {
        error = "hex(type): " + error;
        return false;
      }
      if (!cur.Eat(')')) {
        error = "')' expected in hex(type)";
        return false;
      }
      value.type = static_cast<RegistryType>(number);
    }
    if (!cur.Eat(':')) {
      error = "':' expected after hex";
      return false;
    }
    return cur.HexList(value.data, error);
  }
  // An empty word means '=' was followed by something that is neither a quote nor a type name.
  error = type.empty() ? "value type expected after '='" : "unknown value type '" + type + "'";
  return false;
}

}  // namespace

// Sizes must match first, since folding never changes a length; then bytes are compared after
// ASCII folding only.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(static_cast<unsigned char>(a[i])) != FoldAscii(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// An empty path means the root and yields no names. Otherwise the path is split at each backslash,
// so "Software\\Fonts" gives {"Software","Fonts"}. A leading, trailing or doubled backslash yields
// an empty name, which IsValidKeyName rejects.
std::optional<std::vector<std::string>> SplitKeyPath(std::string_view path) {
  std::vector<std::string> names;
  if (path.empty()) return names;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = path.find('\\', start);
    const std::string_view name = path.substr(start, end == std::string_view::npos ? end : end - start);
    if (!IsValidKeyName(name)) return std::nullopt;
    names.emplace_back(name);
    if (end == std::string_view::npos) return names;
    start = end + 1;
  }
}

// Binary search over subkeys, which AddSubkey keeps sorted by LessIgnoringAsciiCase. lower_bound
// lands on the first name not less than subkey, and the case-folded equality test decides whether
// that name is a match.
HiveKey* HiveKey::FindSubkey(std::string_view subkey) const {
  auto it = std::lower_bound(subkeys.begin(), subkeys.end(), subkey, [](const auto& k, std::string_view n) {
    return LessIgnoringAsciiCase(k->name, n);
  });
  return (it != subkeys.end() && EqualIgnoringAsciiCase((*it)->name, subkey)) ? it->get() : nullptr;
}

// Inserts at the lower_bound position, which keeps subkeys sorted for FindSubkey. An existing name
// that differs only in ASCII case is returned as it is and keeps its first spelling.
HiveKey& HiveKey::AddSubkey(std::string_view subkey) {
  auto it = std::lower_bound(subkeys.begin(), subkeys.end(), subkey, [](const auto& k, std::string_view n) {
    return LessIgnoringAsciiCase(k->name, n);
  });
  if (it != subkeys.end() && EqualIgnoringAsciiCase((*it)->name, subkey)) return **it;
  auto key = std::make_unique<HiveKey>();
  key->name = std::string(subkey);
  return **subkeys.insert(it, std::move(key));
}

// A linear search suffices because erasing keeps the order. Erasing frees the key and its whole
// subtree, so any HiveKey pointer into it, such as one from Find, becomes dangling.
bool HiveKey::RemoveSubkey(std::string_view subkey) {
  auto it = std::find_if(subkeys.begin(), subkeys.end(),
                         [&](const auto& k) { return EqualIgnoringAsciiCase(k->name, subkey); });
  if (it == subkeys.end()) return false;
  subkeys.erase(it);
  return true;
}

// With no names it returns this key itself; the first missing name makes it return null.
HiveKey* HiveKey::Find(const std::vector<std::string>& names) {
  HiveKey* key = this;
  for (const std::string& name : names) {
    key = key->FindSubkey(name);
    if (!key) return nullptr;
  }
  return key;
}

// Creates each missing key on the way; with no names it returns this key.
HiveKey& HiveKey::AddPath(const std::vector<std::string>& names) {
  HiveKey* key = this;
  for (const std::string& name : names) key = &key->AddSubkey(name);
  return *key;
}

const HiveValue* HiveKey::FindValue(std::string_view valueName) const {
  for (const HiveValue& v : values)
    if (EqualIgnoringAsciiCase(v.name, valueName)) return &v;
  return nullptr;
}

// Matches the name ignoring ASCII case and keeps the stored spelling. A new name is appended, so
// values stay in the order they were first set. Returns false only when an equal value, by
// RegistryValue's ==, is already there.
bool HiveKey::SetValue(std::string_view valueName, const RegistryValue& value) {
  for (HiveValue& v : values) {
    if (!EqualIgnoringAsciiCase(v.name, valueName)) continue;
    if (v.value == value) return false;
    v.value = value;
    return true;
  }
  values.push_back({std::string(valueName), value});
  return true;
}

// erase keeps the remaining values in their order.
bool HiveKey::RemoveValue(std::string_view valueName) {
  auto it = std::find_if(values.begin(), values.end(),
                         [&](const HiveValue& v) { return EqualIgnoringAsciiCase(v.name, valueName); });
  if (it == values.end()) return false;
  values.erase(it);
  return true;
}

// Never fails as a whole: each bad line is recorded and skipped, and everything else still loads.
ParsedHive ParseHiveText(std::string_view text) {
  ParsedHive out;
  // Counts every problem but stores only the first kMaxProblems, so problemCount can exceed
  // problems.size().
  auto problem = [&](std::size_t line, std::string message) {
    ++out.problemCount;
    if (out.problems.size() < ParsedHive::kMaxProblems) out.problems.push_back({line, std::move(message)});
  };

  HiveKey* current = nullptr;
  bool sawKeyLine = false;
  std::size_t lineNumber = 0;
  // A final newline ends the loop without adding an empty line. start = end + 1 can pass
  // text.size(), which also ends the loop.
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    // Accepts CRLF line ends by dropping one trailing '\r'.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    LineCursor cur(line);
    // A comment starts with ';' or '#' as the first non-blank character and takes the whole line;
    // a comment cannot follow a value.
    if (cur.AtEnd() || cur.Peek() == ';' || cur.Peek() == '#') continue;

    if (cur.Peek() == '[') {
      sawKeyLine = true;
      // Reset first, so that if this key line is rejected, the value lines under it are reported
      // instead of going into the previous key.
      current = nullptr;
      const std::size_t open = line.find('[');
      // The last ']' closes the path, because key names may themselves contain ']'.
      const std::size_t close = line.rfind(']');
      if (close == std::string_view::npos || close < open) {
        problem(lineNumber, "key line without ']'");
        continue;
      }
      if (line.find_first_not_of(" \t", close + 1) != std::string_view::npos) {
        problem(lineNumber, "text after the key line's ']'");
        continue;
      }
      auto names = SplitKeyPath(line.substr(open + 1, close - open - 1));
      if (!names) {
        problem(lineNumber, "invalid key path");
        continue;
      }
      // Repeated key lines for the same path, in any ASCII case, reach the same key and merge
      // their values.
      current = &out.root.AddPath(*names);
      continue;
    }

    if (cur.Peek() != '"' && cur.Peek() != '@') {
      problem(lineNumber, "neither a [key] line nor a value line");
      continue;
    }
    if (!current) {
      problem(lineNumber, sawKeyLine ? "value skipped: the [key] line above it is invalid"
                                     : "value line before any [key] line");
      continue;
    }
    std::string name;
    std::string error;
    // '@' stands for the value with the empty name, as AppendKey writes it.
    if (cur.Peek() == '@') {
      cur.Eat('@');
    } else if (!cur.Quoted(name, error)) {
      problem(lineNumber, "value name: " + error);
      continue;
    }
    if (!cur.Eat('=')) {
      problem(lineNumber, "'=' expected after the value name");
      continue;
    }
    RegistryValue value;
    if (!ParseValueData(cur, value, error)) {
      problem(lineNumber, error);
      continue;
    }
    // Only blanks may follow the data.
    if (!cur.AtEnd()) {
      problem(lineNumber, "text after the value");
      continue;
    }
    // A later line for the same name replaces the earlier value.
    current->SetValue(name, value);
  }
  return out;
}

// The header lines begin with ';', so ParseHiveText skips them. The root is written with an empty
// path.
std::string FormatHiveText(const HiveKey& root, std::string_view hiveName) {
  std::string out = "; EUDC suite registry hive ";
  out += hiveName;
  out +=
      "\n; Each [key\\path] line opens a key; the \"name\"=type:data lines below it are its values."
      "\n; The suite rewrites this file whole; edit it while no suite program runs.\n";
  AppendKey(out, root, std::string(), true);
  return out;
}

}  // namespace core
