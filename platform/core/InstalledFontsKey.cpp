/*
 * Answers two questions about the installed-fonts key. One is whether a hive path and key name it;
 * the other is what value fontconfig supplies for a "<face> (TrueType)" name, found by stripping
 * the suffix and asking FindFaceFile for that face's file.
 */
#include "platform/core/InstalledFontsKey.h"

#include <algorithm>
#include <string>

#include "platform/core/Fonts.h"

namespace core {
namespace {

constexpr std::string_view kTrueTypeSuffix = " (TrueType)";

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

}  // namespace

bool IsInstalledFontsKey(std::string_view hivePath, std::string_view key) {
  return hivePath == RegistryHivePath(RegistryRoot::LocalMachine) &&
         EqualIgnoringAsciiCase(key, kInstalledFontsKeyPath);
}

std::optional<RegistryValue> InstalledFontValueFromFontconfig(std::string_view valueName) {
  // The name must be strictly longer than the suffix, so a bare " (TrueType)" with no face is
  // refused, while "Sans (TrueType)" yields the face "Sans".
  if (valueName.size() <= kTrueTypeSuffix.size() ||
      !EqualIgnoringAsciiCase(valueName.substr(valueName.size() - kTrueTypeSuffix.size()), kTrueTypeSuffix)) {
    return std::nullopt;
  }
  const std::string face(valueName.substr(0, valueName.size() - kTrueTypeSuffix.size()));
  const auto location = FindFaceFile(face);
  // A location without a path counts as not found, so no empty string value is returned.
  if (!location || location->path.empty()) return std::nullopt;
  return RegistryValue::String(location->path);
}

}  // namespace core
