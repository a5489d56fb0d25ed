// One line of the font-library status list: a library face, how much of the
// Big5 character set its font carries, and where its file lies.
//
// The list keeps each line as code page 950 text with fixed byte columns:
//   bytes  0-15  the face name, padded with ideographic spaces (A1 40)
//   bytes 16-17  the status character
//   bytes 18-23  three ideographic spaces
//   bytes 24-    the font file's path
// A name of more than 24 bytes is cut after 24 bytes, and one of more than 16
// bytes is partly covered by the status character, which is written last.
// In a font whose double-byte characters are twice as wide as its single-byte
// ones a byte is one half-width cell, so these columns line up on screen.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fontroll {

enum class FontStatus {
  Full,         // code C940 maps to a glyph with outline data
  CommonOnly,   // code C940 maps to a glyph whose data are empty
  Unavailable,  // no file, not a library font, or C940 not mapped
};

// The character the list shows for a status: "全", "常" or "無".
std::string_view StatusCharacter(FontStatus status);      // UTF-8
std::string_view StatusCharacterBig5(FontStatus status);  // code page 950

inline constexpr std::size_t kNameColumnBytes = 16;
inline constexpr std::size_t kStatusOffset = 16;
inline constexpr std::size_t kPathOffset = 24;
inline constexpr char kIdeographicSpaceBig5[] = "\xA1\x40";

struct StatusLine {
  std::string faceName;  // as enumerated (UTF-8), never cut
  FontStatus status = FontStatus::Unavailable;
  std::string path;  // the font file; empty when it was not found
  bool operator==(const StatusLine&) const = default;
};

// The 24 code page 950 bytes in front of the path.
std::string LinePrefix(std::string_view faceNameBig5, FontStatus status);

// The whole line in code page 950: the prefix, then the path's bytes.
std::string LineBytes(const StatusLine& line);

// The line as the user reads it, in UTF-8. Every byte of the prefix keeps
// its width: a double-byte character that lost a byte to the cut or to the
// status character shows its remaining byte as a single space instead of
// pairing with a byte of its neighbour, so the status and path columns stay
// where they are. Bytes of the path that are not UTF-8 show as U+FFFD.
std::string DisplayText(const StatusLine& line);

// The list's order: the code page 950 lines compared byte by byte with ASCII
// letters folded to one case, then exactly, so equal lines never tie by
// accident of order.
bool LineBytesLess(std::string_view a, std::string_view b);
bool LineLess(const StatusLine& a, const StatusLine& b);
void SortLines(std::vector<StatusLine>& lines);

}  // namespace fontroll
