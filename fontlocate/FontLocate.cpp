/*
 * Finds a face's TrueType file in steps. The registry's installed-fonts value gives a text, and a
 * relative text is placed in the fonts folder. When the result names a .FOT file, the
 * zero-terminated path stored at a fixed offset is read and, when relative, placed in the System
 * directory. ReadFotTarget picks between the upper-cased and the stored spelling by checking which
 * one exists on disk.
 */
#include "fontlocate/FontLocate.h"


#include <algorithm>
#include <array>

#include "platform/core/Directories.h"
#include "platform/core/File.h"
#include "platform/core/Posix.h"
#include "platform/core/Registry.h"

namespace fontlocate {
namespace {

// Only a leading '/' counts as absolute, so a drive-letter or backslash path is treated as
// relative.
bool IsAbsolute(std::string_view path) { return !path.empty() && path.front() == '/'; }

// Only a to z change, regardless of locale, so non-ASCII bytes such as Big5 or UTF-8 pass through
// unchanged.
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string AsciiUpper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](char c) { return AsciiUpper(c); });
  return text;
}

// The stored target of a .FOT file, or empty.
std::string ReadFotText(const std::string& fotPath) {
  // A folder named like a .FOT file gives empty here rather than being opened.
  if (!core::IsRegularFile(fotPath)) return {};
  core::File file;
  if (!file.Open(fotPath, core::FileAccess::Read, core::FileShare::DenyWrite)) return {};
  std::array<char, kFotTargetMaxLength> bytes{};
  std::size_t got = 0;
  // If the seek fails, got stays 0 and the result is empty. Read may return fewer bytes than
  // asked, so it loops; a read error or end of file stops with what arrived.
  if (file.Seek(kFotTargetOffset)) {
    while (got < bytes.size()) {
      const auto n = file.Read(bytes.data() + got, bytes.size() - got);
      if (!n || *n == 0) break;
      got += *n;
    }
  }
  file.Close();
  // The terminator must lie within the bytes actually read. A file cut off 5 bytes into the name
  // has none, while a 127-byte name plus terminator fills all 128 bytes and is accepted. An empty
  // stored string also gives empty.
  const auto end = std::find(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(got), '\0');
  if (end == bytes.begin() + static_cast<std::ptrdiff_t>(got)) return {};  // no terminator in what is there
  std::string text(bytes.begin(), end);
  // For example, "Lib\abcx.ttf" becomes "Lib/abcx.ttf".
  std::replace(text.begin(), text.end(), '\\', '/');
  return text;
}

}  // namespace

std::optional<std::string> FindFontRegistryValue(std::string_view faceName) {
  core::RegistryKey key;
  if (!key.Open(core::RegistryRoot::LocalMachine, kInstalledFontsKey)) return std::nullopt;
  const auto value = key.QueryValue(std::string(faceName) + kTrueTypeValueSuffix);
  // Only REG_SZ is accepted, so a REG_EXPAND_SZ or DWORD value under the same name gives nullopt.
  if (!value || value->type != core::RegistryType::Sz) return std::nullopt;
  auto text = value->AsString();
  if (!text || text->empty()) return std::nullopt;
  return text;
}

std::string ResolveInFontsDir(const std::string& text) {
  if (IsAbsolute(text)) return text;
  // For example, "ABC.TTF" becomes "<Windows directory>/fonts/ABC.TTF" with its case kept.
  return core::WindowsDirectory() + "/fonts/" + text;
}

std::string ReadFotTarget(const std::string& fotPath) {
  const std::string stored = ReadFotText(fotPath);
  if (stored.empty()) return {};
  // Only the stored name is upper-cased, never the folder we put in front.
  const std::string prefix = IsAbsolute(stored) ? std::string() : core::SystemDirectory() + "/";
  const std::string upper = prefix + AsciiUpper(stored);
  const std::string asStored = prefix + stored;
  // The upper-cased path is chosen when it equals the stored one, when it exists, or when the
  // stored spelling does not exist either. With only System/mixed.ttf on disk, "mixed.ttf" keeps
  // its spelling. With neither file on disk, "none.ttf" gives System/NONE.TTF.
  if (upper == asStored || core::IsRegularFile(upper) || !core::IsRegularFile(asStored)) return upper;
  return asStored;
}

bool HasFotExtension(std::string_view text) {
  const auto dot = text.rfind('.');
  if (dot == std::string_view::npos) return false;
  // The extension includes the dot and starts at the last one: "a.b.fot" gives ".fot", and ".FOTX"
  // fails on size.
  const std::string_view extension = text.substr(dot);
  static constexpr std::string_view kFot = ".FOT";
  return extension.size() == kFot.size() && std::equal(extension.begin(), extension.end(), kFot.begin(),
                                                       [](char a, char b) { return AsciiUpper(a) == b; });
}

std::optional<std::string> ResolveFontPath(const std::string& registryText) {
  std::string path = ResolveInFontsDir(registryText);
  // A .FOT whose target cannot be read becomes empty and so nullopt. Other paths are returned
  // without checking that they exist.
  if (HasFotExtension(path)) path = ReadFotTarget(path);
  if (path.empty()) return std::nullopt;
  return path;
}

std::optional<std::string> LocateFontFile(std::string_view faceName) {
  const auto text = FindFontRegistryValue(faceName);
  if (!text) return std::nullopt;
  return ResolveFontPath(*text);
}

}  // namespace fontlocate
