// The table migrate works from: which private-use code point becomes which
// standard character. Its file has one mapping a line, "U+E000<TAB>U+2A6D6"
// (further tab-separated fields, such as a similarity or a note, are left
// aside); blank lines and lines starting with # are skipped.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace eudctool {

// The Unicode private-use areas: U+E000-U+F8FF (which holds the EUDC codes,
// U+E000-U+F848) and planes 15 and 16.
bool IsPrivateUse(char32_t codePoint);

// A character a private-use code point may become: a Unicode scalar value
// outside the private-use areas that can stand in text and in XML, so no
// surrogate, control character or noncharacter.
bool IsStandardCharacter(char32_t codePoint);

// "U+" and 4 to 6 hexadecimal digits naming a value up to U+10FFFF.
std::optional<char32_t> ParseCodePoint(std::string_view text);
// U+XXXX with at least four upper-case digits.
std::string FormatCodePoint(char32_t codePoint);

class MigrationMap {
 public:
  // nullopt with error naming the line when a line is not a mapping, a code
  // is not what its side needs, or a code is mapped to two characters.
  static std::optional<MigrationMap> Parse(std::string_view text, std::string& error);

  // The standard character for a private-use code point; 0 when unmapped.
  char32_t Target(char32_t codePoint) const;
  std::size_t Size() const { return targets_.size(); }
  bool Empty() const { return targets_.empty(); }
  // Adds a mapping; false when the codes are not private-use to standard
  // or the code is already mapped elsewhere.
  bool Add(char32_t from, char32_t to);

 private:
  std::map<char32_t, char32_t> targets_;
};

}  // namespace eudctool
