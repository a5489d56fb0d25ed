// Which installed fonts belong to the font library, and what each of them
// carries: the list the status window shows and `fontroll --list` prints.
#pragma once

#include <string>
#include <vector>

#include "fontroll/StatusLine.h"
#include "fontstore/LibraryFontCheck.h"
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

// Why a face is listed as not available ("無"); None for the other two.
enum class UnavailableReason {
  None,
  NotInstalled,       // the installed-fonts key names no TrueType file for the face
  FileMissing,        // the key names a file that is not there (or not a regular file)
  Unreadable,         // the file cannot be opened or read (held by another copy, a read error)
  NotTrueType,        // the file is not a TrueType font
  ForeignVendor,      // OS/2 names another maker (vendorId)
  NotLibraryLayout,   // a table the library's fonts carry is missing or damaged, or no usable cmap
  Refused,            // the font-library tools refuse it (em values out of range, loca unreadable)
  ProbeCodeUnmapped,  // the font has no glyph for code C940
};

// A face's status with the reason behind it.
struct FontCheck {
  FontStatus status = FontStatus::Unavailable;
  UnavailableReason reason = UnavailableReason::NotInstalled;
  std::string vendorId;  // OS/2 achVendID as read, for ForeignVendor
  // The suite's judgement of the file when it refused it, and its words.
  fontstore::LibraryFontFault fault = fontstore::LibraryFontFault::None;
  std::string detail;  // English, one line
};

// The status of the font in the file at path, and why when it is
// Unavailable. A font the font-library tools refuse (the judgement of
// fontstore::OpenLibraryFont, which the extractor and the transcoder make
// too) is never shown as carrying characters. The file is opened for reading
// with writing denied to others and closed again.
FontCheck CheckFontFile(const std::string& path);
FontStatus ClassifyFontFile(const std::string& path);

// What the window shows of one face: its line and why it has its status.
struct FaceReport {
  StatusLine line;
  UnavailableReason reason = UnavailableReason::NotInstalled;
  std::string vendorId;
  fontstore::LibraryFontFault fault = fontstore::LibraryFontFault::None;
  std::string detail;  // why the font was refused, in English
};

// The line of one face: its file through the installed-fonts key, then the
// status of that file. A face whose file cannot be located has no path.
FaceReport ExamineFace(const std::string& faceName);
StatusLine ClassifyFace(const std::string& faceName);

// Every installed library face, examined, in the list's order.
std::vector<FaceReport> BuildStatusReport();
// The same, the lines only.
std::vector<StatusLine> BuildStatusList();

}  // namespace fontroll
