// The installed-fonts key (HKEY_LOCAL_MACHINE, kInstalledFontsKeyPath)
// answers for every TrueType face fontconfig knows, not only for the faces
// stored in it: a query of "<face> (TrueType)" that the hive does not hold
// gives the file fontconfig has for that family, as a REG_SZ absolute path.
// Values stored in the hive always win.
#pragma once

#include <optional>
#include <string_view>

#include "platform/core/Registry.h"

namespace core {

inline constexpr char kInstalledFontsKeyPath[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Fonts";

// Whether key of the hive kept in hivePath is the installed-fonts key (the
// key path compared ignoring ASCII case, as the registry does).
bool IsInstalledFontsKey(std::string_view hivePath, std::string_view key);

// The value fontconfig gives for a value name of the installed-fonts key:
// "<face> (TrueType)" (suffix compared ignoring case) names the TrueType
// file of the family <face>; nullopt for any other name or when fontconfig
// knows no TrueType font of that family.
std::optional<RegistryValue> InstalledFontValueFromFontconfig(std::string_view valueName);

}  // namespace core
