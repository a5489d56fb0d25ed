#include "monocode/TextInput.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "fontstore/EudcCodeSpace.h"
#include "platform/core/CodePage950.h"
#include "platform/core/Utf8.h"

namespace monocode {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Decodes UTF-8, an invalid sequence as U+FFFD; false when visit stopped
// before the end.
template <typename Visit>
bool ForEachCodePoint(std::string_view utf8, Visit visit) {
  for (std::size_t pos = 0; pos < utf8.size();) {
    const core::Utf8Char c = core::DecodeUtf8(utf8, pos);
    const std::size_t length = c.length ? c.length : core::InvalidUtf8Length(utf8, pos);
    if (!visit(c.length ? c.codePoint : U'\uFFFD', utf8.substr(pos, length))) return false;
    pos += length;
  }
  return true;
}

std::uint16_t Big5CodeOf(char32_t cp) {
  if (std::uint16_t eudc = fontstore::PuaToBig5(cp)) return eudc;
  return core::UnicodeToBig5Code(cp);
}

}  // namespace

TextFileProblem ReadTextFile(const std::string& path, std::string& bytes, std::string& error) {
  int fd = STDIN_FILENO;
  if (path != "-") {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      error = path + ": " + std::strerror(errno);
      return TextFileProblem::NotReadable;
    }
  }
  TextFileProblem problem = TextFileProblem::None;
  char block[4096];
  for (;;) {
    const ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = path + ": " + std::strerror(errno);
      problem = TextFileProblem::NotReadable;
      break;
    }
    if (got == 0) break;
    const std::size_t room = kMaxTextFileBytes - bytes.size();
    if (static_cast<std::size_t>(got) > room) {
      bytes.append(block, room);
      problem = TextFileProblem::TooLong;
      break;
    }
    bytes.append(block, static_cast<std::size_t>(got));
  }
  if (fd != STDIN_FILENO) ::close(fd);
  if (problem == TextFileProblem::TooLong) {
    // Back to the start of a UTF-8 sequence the limit cut short.
    std::size_t lead = bytes.size();
    while (lead > 0 && bytes.size() - lead < 4 &&
           (static_cast<unsigned char>(bytes[lead - 1]) & 0xC0) == 0x80)
      --lead;
    if (lead > 0) {
      const auto first = static_cast<unsigned char>(bytes[lead - 1]);
      const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
      if (length > bytes.size() - (lead - 1)) bytes.resize(lead - 1);
    }
  }
  return problem;
}

std::size_t CharacterCount(std::string_view utf8) {
  std::size_t count = 0;
  ForEachCodePoint(utf8, [&](char32_t, std::string_view) { return ++count, true; });
  return count;
}

LoadedText AppendTextFile(std::string_view existing, std::string_view fileBytes) {
  LoadedText loaded;
  std::string decoded;
  if (core::IsValidUtf8(fileBytes)) {
    if (fileBytes.starts_with(kByteOrderMark)) fileBytes.remove_prefix(kByteOrderMark.size());
    decoded = fileBytes;
  } else {
    loaded.encoding = TextEncoding::Big5;
    decoded = core::Big5ToUtf8(fileBytes,
                               [](std::uint16_t code) -> char32_t { return fontstore::Big5ToPua(code); });
  }
  loaded.text = existing;
  std::size_t count = CharacterCount(existing);
  bool tabCut = false;
  const bool complete = ForEachCodePoint(decoded, [&](char32_t cp, std::string_view bytes) {
    if (count >= kMaxTextCharacters) return false;
    if (cp == U'\t') {
      const std::size_t spaces = std::min<std::size_t>(kTabWidth, kMaxTextCharacters - count);
      tabCut = spaces < kTabWidth;
      loaded.text.append(spaces, ' ');
      count += spaces;
    } else {
      loaded.text.append(bytes.data(), bytes.size());
      ++count;
    }
    return true;
  });
  loaded.truncated = !complete || tabCut;
  return loaded;
}

RunText ToRunText(std::string_view utf8) {
  RunText run;
  bool afterCr = false;
  ForEachCodePoint(utf8, [&](char32_t cp, std::string_view) {
    const bool wasAfterCr = afterCr;
    afterCr = cp == U'\r';
    if (cp == U'\r') {
      run.big5 += "\r\n";
    } else if (cp == U'\n') {
      if (!wasAfterCr) run.big5 += "\r\n";
    } else if (cp < 0x80) {
      run.big5 += static_cast<char>(cp);
    } else if (std::uint16_t code = Big5CodeOf(cp); code >= 0x100) {
      run.big5 += core::Big5CodeBytes(code);
    } else if (std::find(run.unconvertible.begin(), run.unconvertible.end(), cp) == run.unconvertible.end()) {
      run.unconvertible.push_back(cp);
    }
    return true;
  });
  return run;
}

std::string ToPlainText(std::string_view converted) {
  std::string plain;
  plain.reserve(converted.size());
  for (std::size_t i = 0; i < converted.size(); ++i) {
    if (converted[i] == '\r' && i + 1 < converted.size() && converted[i + 1] == '\n') continue;
    plain += converted[i];
  }
  return plain;
}

std::string CutName(std::string_view utf8, std::size_t maxBytes, std::vector<char32_t>* unconvertible) {
  std::string cut;
  std::size_t bytes = 0;
  ForEachCodePoint(utf8, [&](char32_t cp, std::string_view text) {
    std::size_t width = 1;
    if (cp >= 0x80) {
      if (Big5CodeOf(cp) < 0x100) {
        if (unconvertible) unconvertible->push_back(cp);
        return true;
      }
      width = 2;
    }
    if (bytes + width > maxBytes) return false;
    bytes += width;
    cut.append(text.data(), text.size());
    return true;
  });
  return cut;
}

}  // namespace monocode
