/*
 * Builds the forms of one status line. LineBytes gives fixed-width Big5 bytes: the name laid over
 * ideographic spaces, the status character at kStatusOffset, and the path from kPathOffset on;
 * these bytes decide the order. DisplayText gives UTF-8 text showing what those bytes show,
 * rebuilding the prefix as overlapping pieces to see which characters survive whole. SortLines
 * orders lines by the Big5 bytes with ASCII case ignored, falling back to the face name.
 */
#include "fontroll/StatusLine.h"

#include <algorithm>
#include <cstdint>

#include "platform/core/CodePage950.h"
#include "platform/core/Utf8.h"

namespace fontroll {
namespace {

struct StatusCharacters {
  FontStatus status;
  const char* utf8;
  const char* big5;
};

// Each status has a UTF-8 and a Big5 spelling of one character; the Big5 one is two bytes and
// fills one two-byte cell.
constexpr StatusCharacters kStatusCharacters[] = {
    {FontStatus::Full, "全", "\xA5\xFE"},
    {FontStatus::CommonOnly, "常", "\xB1\x60"},
    {FontStatus::Unavailable, "無", "\xB5\x4C"},
};

const StatusCharacters& CharactersOf(FontStatus status) {
  for (const auto& entry : kStatusCharacters)
    if (entry.status == status) return entry;
  // A status missing from the table falls back to the third entry, Unavailable.
  return kStatusCharacters[2];
}

// One character laid into the prefix: bytes [start, end) of the line.
struct Piece {
  std::size_t start = 0;
  std::size_t end = 0;
  std::string big5;
};

// The prefix as the pieces that were laid over each other, in the order they
// were laid: the ideographic spaces, the name's characters, the status.
std::vector<Piece> PrefixPieces(std::string_view nameBig5, FontStatus status) {
  std::vector<Piece> pieces;
  // Pieces are laid spaces first, then the name, then the status, and a later piece wins the bytes
  // it covers.
  for (std::size_t at = 0; at < kPathOffset; at += 2) pieces.push_back({at, at + 2, kIdeographicSpaceBig5});
  // A name character is added while its start lies before kPathOffset, so the last one may end
  // past it. NextBig5Char decides its length.
  for (std::size_t at = 0; at < nameBig5.size() && at < kPathOffset;) {
    std::size_t next = core::NextBig5Char(nameBig5, at);
    pieces.push_back({at, next, std::string(nameBig5.substr(at, next - at))});
    at = next;
  }
  pieces.push_back({kStatusOffset, kStatusOffset + 2, std::string(StatusCharacterBig5(status))});
  return pieces;
}

std::string NameBig5(const StatusLine& line) { return core::Utf8ToBig5(line.faceName); }

void AppendValidUtf8(std::string& out, std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    core::Utf8Char c = core::DecodeUtf8(text, at);
    if (c.length == 0) {
      core::AppendUtf8(out, U'\uFFFD');
      at += core::InvalidUtf8Length(text, at);
    } else {
      out.append(text.substr(at, c.length));
      at += c.length;
    }
  }
}

unsigned char FoldCase(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }

}  // namespace

std::string_view StatusCharacter(FontStatus status) { return CharactersOf(status).utf8; }
std::string_view StatusCharacterBig5(FontStatus status) { return CharactersOf(status).big5; }

std::string LinePrefix(std::string_view faceNameBig5, FontStatus status) {
  std::string prefix;
  for (std::size_t at = 0; at < kPathOffset; at += 2) prefix += kIdeographicSpaceBig5;
  // The name overwrites the spaces byte for byte and is cut at kPathOffset, even inside a two-byte
  // character. The status then overwrites two bytes, possibly splitting a name character.
  prefix.replace(0, std::min(faceNameBig5.size(), kPathOffset), faceNameBig5.substr(0, kPathOffset));
  prefix.replace(kStatusOffset, 2, StatusCharacterBig5(status));
  return prefix;
}

std::string LineBytes(const StatusLine& line) { return LinePrefix(NameBig5(line), line.status) + line.path; }

std::string DisplayText(const StatusLine& line) {
  const std::vector<Piece> pieces = PrefixPieces(NameBig5(line), line.status);
  // Which piece each byte of the prefix shows after all were laid.
  std::vector<std::size_t> owner(kPathOffset);
  for (std::size_t i = 0; i < pieces.size(); ++i)
    for (std::size_t at = pieces[i].start; at < pieces[i].end && at < kPathOffset; ++at) owner[at] = i;

  std::string text;
  for (std::size_t at = 0; at < kPathOffset;) {
    const Piece& piece = pieces[owner[at]];
    // A piece is shown as its character only when it starts here, ends within the prefix and still
    // owns each of its bytes. For example, if the status overwrote a name character's second byte,
    // that character is not whole, and its remaining first byte shows as one ASCII space.
    bool whole = piece.start == at && piece.end <= kPathOffset;
    for (std::size_t b = piece.start; whole && b < piece.end; ++b) whole = owner[b] == owner[at];
    if (whole) {
      text += core::Big5ToUtf8(piece.big5);
      at = piece.end;
    } else {
      text += ' ';
      ++at;
    }
  }
  // The path is copied with each invalid UTF-8 sequence replaced by U+FFFD. InvalidUtf8Length
  // gives how many bytes to skip.
  AppendValidUtf8(text, line.path);
  return text;
}

bool LineBytesLess(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    // ASCII letters are folded to upper case and bytes are compared unsigned, so "abc" sorts
    // before "ABD" because 'C' < 'D'.
    unsigned char x = FoldCase(static_cast<unsigned char>(a[i]));
    unsigned char y = FoldCase(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y;
  }
  // When one line is a case-folded prefix of the other, the shorter sorts first. Equal-length
  // lines differing only in case fall back to plain byte order, where upper-case letters sort
  // first.
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

bool LineLess(const StatusLine& a, const StatusLine& b) {
  const std::string x = LineBytes(a), y = LineBytes(b);
  // Lines with identical bytes are ordered by their UTF-8 face names.
  if (x != y) return LineBytesLess(x, y);
  return a.faceName < b.faceName;
}

// The sort is stable, so lines that LineLess treats as equal keep their input order.
void SortLines(std::vector<StatusLine>& lines) { std::stable_sort(lines.begin(), lines.end(), LineLess); }

}  // namespace fontroll
