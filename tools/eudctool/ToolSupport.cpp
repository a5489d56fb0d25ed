/*
 * Helpers the eudctool commands share: parsing a four-digit code, making foreign bytes printable,
 * wording store failures, and reading a whole text file up to a size limit.
 */
#include "tools/eudctool/ToolSupport.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>

#include "fontstore/EudcFontDocument.h"
#include "platform/core/Utf8.h"

namespace eudctool {

// Only four hex digits, in either case, reach ParseCodeHex, so "a140" goes on while "0xA1" or
// "A14" stops here.
std::optional<fontstore::Code> ParseCodeArgument(std::string_view text) {
  if (text.size() != 4) return std::nullopt;
  for (char c : text) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    if (!hex) return std::nullopt;
  }
  return fontstore::ParseCodeHex(text);
}

std::string PrintableText(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (std::size_t pos = 0; pos < bytes.size();) {
    const core::Utf8Char c = core::DecodeUtf8(bytes, pos);
    if (c.length > 0) {
      text.append(bytes.substr(pos, c.length));
      pos += c.length;
      continue;
    }
    // DecodeUtf8 gave length 0, so one byte is escaped and decoding resumes right after it; for
    // example, byte 0xFF becomes \xFF.
    const auto b = static_cast<unsigned char>(bytes[pos++]);
    text += "\\x";
    text += kHex[b >> 4];
    text += kHex[b & 0x0F];
  }
  return text;
}

std::string StoreFailureText(const fontstore::EudcFontDocument& doc) {
  const fontstore::FontError& error = doc.LastError();
  std::string text = fontstore::StoreErrorText(error.kind);
  if (!error.detail.empty()) text += " (" + PrintableText(error.detail) + ")";
  return text;
}

std::string CreateFailedText(std::string_view path) { return "建立外字檔案" + std::string(path) + "失敗。"; }

std::optional<std::string> ReadTextFile(const std::string& path, std::size_t limit, std::string& error) {
  std::ifstream file;
  std::istream* in = &std::cin;
  if (path != "-") {
    file.open(path, std::ios::binary);
    if (!file) {
      error = "cannot read " + path + ": " + std::strerror(errno);
      return std::nullopt;
    }
    in = &file;
  }
  std::string text;
  char buffer[65536];
  // The final read fails on a short chunk, but gcount still holds its bytes. The limit is checked
  // after each chunk, so reading stops early; a file of exactly limit bytes passes.
  while (in->read(buffer, sizeof buffer) || in->gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(in->gcount()));
    if (text.size() > limit) {
      error = path + " is larger than " + std::to_string(limit) + " bytes";
      return std::nullopt;
    }
  }
  // bad() marks a real read error; reaching the end of input sets only eof and fail, which counts
  // as success here.
  if (in->bad()) {
    error = "cannot read " + path;
    return std::nullopt;
  }
  return text;
}

}  // namespace eudctool
