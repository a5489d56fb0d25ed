#include "tools/eudctool/ToolSupport.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>

#include "fontstore/EudcFontDocument.h"

namespace eudctool {

std::optional<fontstore::Code> ParseCodeArgument(std::string_view text) {
  if (text.size() != 4) return std::nullopt;
  for (char c : text) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    if (!hex) return std::nullopt;
  }
  return fontstore::ParseCodeHex(text);
}

std::string StoreFailureText(const fontstore::EudcFontDocument& doc) {
  std::string text = fontstore::StoreErrorText(doc.LastError());
  if (!doc.LastErrorDetail().empty()) text += " (" + doc.LastErrorDetail() + ")";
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
  while (in->read(buffer, sizeof buffer) || in->gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(in->gcount()));
    if (text.size() > limit) {
      error = path + " is larger than " + std::to_string(limit) + " bytes";
      return std::nullopt;
    }
  }
  if (in->bad()) {
    error = "cannot read " + path;
    return std::nullopt;
  }
  return text;
}

}  // namespace eudctool
