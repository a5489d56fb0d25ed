/*
 * Parses and holds the table that maps private-use code points to standard ones for migrate. Parse
 * reads it line by line, each line being a U+ code, a tab and another U+ code, skipping blank
 * lines and lines starting with #, and fills a MigrationMap through Add. IsPrivateUse and
 * IsStandardCharacter decide which codes may stand on each side. Target then looks a code up, and
 * FormatCodePoint writes codes back in the same U+ form.
 */
#include "tools/eudctool/MigrateMap.h"

#include <cstdio>

namespace eudctool {
namespace {

// Strips spaces and carriage returns but not tabs, since tabs separate the fields; stripping
// carriage returns lets lines ending in CR LF parse.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\r')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string LineError(std::size_t line, const std::string& what) {
  return "line " + std::to_string(line) + ": " + what;
}

}  // namespace

// The three private-use ranges: the one in the Basic Multilingual Plane and those of planes 15 and
// 16, each plane range stopping before its last two code points.
bool IsPrivateUse(char32_t c) {
  return (c >= 0xE000 && c <= 0xF8FF) || (c >= 0xF0000 && c <= 0xFFFFD) || (c >= 0x100000 && c <= 0x10FFFD);
}

// Refuses anything past U+10FFFF, private-use codes, surrogates, C0 controls including tab, DEL
// and the C1 controls, U+FDD0 to U+FDEF, and the last two code points of every plane; for example
// 0x1FFFF & 0xFFFE is 0xFFFE, so U+1FFFF is refused.
bool IsStandardCharacter(char32_t c) {
  if (c > 0x10FFFF || IsPrivateUse(c)) return false;
  if (c >= 0xD800 && c <= 0xDFFF) return false;
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
  if (c >= 0xFDD0 && c <= 0xFDEF) return false;
  return (c & 0xFFFE) != 0xFFFE;
}

std::optional<char32_t> ParseCodePoint(std::string_view text) {
  // Six to eight characters give four to six hex digits after an upper-case U+, so "u+E000" and
  // "U+E00" both fail; six digits cannot overflow char32_t, and values past U+10FFFF, such as
  // U+FFFFFF, are refused below.
  if (text.size() < 6 || text.size() > 8 || text[0] != 'U' || text[1] != '+') return std::nullopt;
  char32_t value = 0;
  for (char c : text.substr(2)) {
    const int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<char32_t>(digit);
  }
  if (value > 0x10FFFF) return std::nullopt;
  return value;
}

std::string FormatCodePoint(char32_t codePoint) {
  char text[16];
  // At least four digits are written: 0x41 gives "U+0041", and 0x2A6D6 gives "U+2A6D6".
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(codePoint));
  return text;
}

char32_t MigrationMap::Target(char32_t codePoint) const {
  const auto it = targets_.find(codePoint);
  // 0 stands for a code with no mapping.
  return it == targets_.end() ? 0 : it->second;
}

// Returns false for a code outside its range or for a second line giving a different target;
// repeating a mapping with the same target is accepted and leaves the map as it was.
bool MigrationMap::Add(char32_t from, char32_t to) {
  if (!IsPrivateUse(from) || !IsStandardCharacter(to)) return false;
  const auto [it, added] = targets_.emplace(from, to);
  return added || it->second == to;
}

std::optional<MigrationMap> MigrationMap::Parse(std::string_view text, std::string& error) {
  // Three fixed leading bytes are dropped if present, so they do not become part of the first
  // field.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  MigrationMap map;
  // The line on which each source code was first mapped, used for the duplicate error; the emplace
  // below keeps the first line when a mapping is repeated.
  std::map<char32_t, std::size_t> lineOf;
  std::size_t lineNumber = 0;
  while (!text.empty()) {
    // Lines are counted before any are skipped, so error numbers match the file's own lines,
    // comments and blank lines included.
    ++lineNumber;
    const std::size_t end = text.find('\n');
    const std::string_view raw = text.substr(0, end);
    // A last line without a newline consumes the rest of the text, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

    const std::string_view line = Trimmed(raw);
    if (line.empty() || line.front() == '#') continue;
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) {
      error = LineError(lineNumber,
                        "expected a private-use code, a tab and a standard code, as U+E000<TAB>U+2A6D6");
      return std::nullopt;
    }
    const std::string_view fromText = Trimmed(line.substr(0, tab));
    const std::string_view rest = line.substr(tab + 1);
    // Only the field up to a second tab is taken as the target, so any further columns are
    // ignored.
    const std::string_view toText = Trimmed(rest.substr(0, rest.find('\t')));
    const auto from = ParseCodePoint(fromText);
    const auto to = ParseCodePoint(toText);
    if (!from || !to) {
      error =
          LineError(lineNumber, "a code is written U+ and 4 to 6 hexadecimal digits, as U+E000<TAB>U+2A6D6");
      return std::nullopt;
    }
    if (!IsPrivateUse(*from)) {
      error = LineError(lineNumber, FormatCodePoint(*from) + " is not a private-use code point");
      return std::nullopt;
    }
    if (!IsStandardCharacter(*to)) {
      error =
          LineError(lineNumber, FormatCodePoint(*to) +
                                    " cannot replace a character: it is private-use, a surrogate, a control "
                                    "character or a noncharacter");
      return std::nullopt;
    }
    // The range checks above have already passed, so a failure here can only be a conflicting
    // earlier mapping.
    if (!map.Add(*from, *to)) {
      error = LineError(lineNumber, FormatCodePoint(*from) + " is mapped to " +
                                        FormatCodePoint(map.Target(*from)) + " on line " +
                                        std::to_string(lineOf[*from]) + " already");
      return std::nullopt;
    }
    lineOf.emplace(*from, lineNumber);
  }
  return map;
}

}  // namespace eudctool
