// The text a run converts: typed or loaded by the user as Unicode (UTF-8),
// handed to the run as code page 950 bytes with CR LF line ends, the form
// the transcoder and the Write document work on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace monocode {

// The most characters a text may hold.
inline constexpr std::size_t kMaxTextCharacters = 32767;
inline constexpr int kTabWidth = 8;

enum class TextEncoding { Utf8, Big5 };

struct LoadedText {
  std::string text;  // UTF-8, tabs expanded
  TextEncoding encoding = TextEncoding::Utf8;
  bool truncated = false;  // the limit cut the file short
};

// Characters (code points) of UTF-8 text.
std::size_t CharacterCount(std::string_view utf8);

// A text file's bytes appended to existing text: UTF-8 when the bytes are
// valid UTF-8 (a byte-order mark is dropped), code page 950 otherwise; every
// tab becomes eight spaces; reading stops when the whole text reaches
// kMaxTextCharacters characters.
LoadedText AppendTextFile(std::string_view existing, std::string_view fileBytes);

// The most bytes a text of kMaxTextCharacters characters takes: four per
// character in UTF-8, after a byte-order mark. A file (or /dev/zero) that
// goes on past that holds more characters than a text may have, so reading
// stops there instead of filling memory.
inline constexpr std::size_t kMaxTextFileBytes = 4 * kMaxTextCharacters + 3;

enum class TextFileProblem {
  None,
  TooLong,      // more than kMaxTextFileBytes: bytes hold the first of them
  NotReadable,  // missing, a folder, no permission, a read error (error says which)
};

// A text file's bytes, at most kMaxTextFileBytes of them; "-" is standard
// input. A folder is an error, never an empty text. When the file is too
// long, bytes end on a whole character (a UTF-8 sequence cut by the limit is
// left out, so the text's encoding is still recognised).
TextFileProblem ReadTextFile(const std::string& path, std::string& bytes, std::string& error);

// The run's input: code page 950 bytes, CR LF line ends (a lone CR or LF
// counts as one line end). Characters without a Big5 code are listed, in
// order of first appearance, and left out of the bytes.
struct RunText {
  std::string big5;
  std::vector<char32_t> unconvertible;
};
RunText ToRunText(std::string_view utf8);

// The converted text for the clipboard and standard output: LF line ends.
std::string ToPlainText(std::string_view converted);

// A name cut to at most maxBytes of code page 950 without splitting a
// double-byte character, returned as UTF-8. Characters without a Big5 code
// are listed in unconvertible.
std::string CutName(std::string_view utf8, std::size_t maxBytes, std::vector<char32_t>* unconvertible);

}  // namespace monocode
