// Replacing mapped private-use characters in UTF-8 text, and counting what
// was replaced and what was left.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "tools/eudctool/MigrateMap.h"

namespace eudctool {

struct MigrationTally {
  std::map<char32_t, std::size_t> replaced;  // by private-use code point
  std::map<char32_t, std::size_t> unmapped;  // private-use code points the map does not name

  std::size_t ReplacedCount() const;
  std::size_t UnmappedCount() const;
};

// What a character becomes: its standard character when the map names it,
// else itself; either way counted when it is private-use.
char32_t MigrateCharacter(char32_t codePoint, const MigrationMap& map, MigrationTally& tally);

// The offset of the first byte of text that does not start a valid UTF-8
// character (overlong forms, surrogates and truncated sequences included);
// nullopt when the whole text is valid.
std::optional<std::size_t> FindInvalidUtf8(std::string_view text);

// Valid UTF-8 text with each mapped private-use character replaced; every
// other byte, a byte order mark and line ends included, stays as it was.
std::string MigrateUtf8(std::string_view text, const MigrationMap& map, MigrationTally& tally);
// The same, appended to out. With escapeMarkup a character that would be
// markup in XML character data (< & > " ') is written as a reference.
void AppendMigratedUtf8(std::string& out, std::string_view text, const MigrationMap& map,
                        MigrationTally& tally, bool escapeMarkup = false);

}  // namespace eudctool
