// Which installed fonts belong to the font library, and what each of them
// carries: the list the status window shows and `fontroll --list` prints.
#pragma once

#include <string>
#include <vector>

#include "fontroll/StatusLine.h"
#include "platform/core/Fonts.h"

namespace fontroll {

// The first Big5 code after the frequently used characters: a font that has
// outline data for it carries the full character set.
inline constexpr std::uint16_t kFullSetProbeCode = 0xC940;

// A TrueType font with the Big5 character set whose face name begins with
// the library's face prefix.
bool IsLibraryFace(const core::FontFace& face);

// The library faces among the enumerated fonts, one per family name, in the
// order of the enumeration.
std::vector<std::string> LibraryFaceNames(const std::vector<core::FontFace>& faces);

// The status of the font in the file at path. The file is opened for reading
// with writing denied to others and closed again; anything that keeps it
// from being read as a library font gives Unavailable.
FontStatus ClassifyFontFile(const std::string& path);

// The line of one face: its file through the installed-fonts key, then the
// status of that file. A face whose file cannot be located has no path.
StatusLine ClassifyFace(const std::string& faceName);

// Every installed library face, classified and in the list's order.
std::vector<StatusLine> BuildStatusList();

}  // namespace fontroll
