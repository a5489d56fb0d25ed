// The map from drawn characters to the standard ones they are: one line per
// private-use code point, "U+E000<TAB>U+2A6D6", as eudctool migrate --map
// reads it.
#pragma once

#include <string>

namespace shapematch {

// "U+E000\tU+2A6D6" (without the line end).
std::string MapLine(char32_t privateUse, char32_t standard);

// <data folder>/standard-map.tsv: $XDG_DATA_HOME/eudc-suite (else
// ~/.local/share/eudc-suite), or <prefix>/data with EUDC_SUITE_PREFIX.
std::string DefaultMapPath();

// Sets the line of privateUse in the map file at path: replaces the line
// that maps it, else appends one; every other line stays as it was. The file
// is written whole beside itself and renamed into place. False, with error
// saying why and the file untouched, when it cannot be read or written.
bool StoreMapping(const std::string& path, char32_t privateUse, char32_t standard, std::string& error);

}  // namespace shapematch
