// Finding the TrueType file behind an installed face name: the installed-fonts
// registry key names the file (or a .FOT font resource that points at it),
// relative names live in the fonts folder, relative .FOT targets in the
// System directory. Every function is a plain query of the registry and the
// disk; none keeps state.
//
// Paths are native: absolute when they begin with '/'. The installed-fonts
// key also answers for faces that are not stored in it, with the TrueType file
// fontconfig knows for that family (platform/core/InstalledFontsKey.h).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace fontlocate {

// HKEY_LOCAL_MACHINE\<kInstalledFontsKey>, value "<face> (TrueType)".
inline constexpr char kInstalledFontsKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Fonts";
inline constexpr char kTrueTypeValueSuffix[] = " (TrueType)";

// Where a .FOT file keeps the path of the TrueType file it stands for: a
// zero-terminated string of at most kFotTargetMaxLength bytes (terminator
// included) at kFotTargetOffset.
inline constexpr std::size_t kFotTargetOffset = 1024;
inline constexpr std::size_t kFotTargetMaxLength = 128;

// The REG_SZ text of the face's " (TrueType)" value; nullopt when the key
// cannot be opened, the value does not exist, is of another type, or its
// text is empty. A face installed only as a bitmap font has no such value.
std::optional<std::string> FindFontRegistryValue(std::string_view faceName);

// An absolute text unchanged; a relative one inside the fonts folder
// (<Windows directory>/fonts/<text>).
std::string ResolveInFontsDir(const std::string& text);

// The TrueType path stored in a .FOT file; empty when the file cannot be
// opened as a regular file, is too short to hold the string, or holds no
// terminator in its kFotTargetMaxLength bytes. A relative target lies in the
// System directory; '\' in the stored text becomes '/'. The stored text is
// upper-cased (ASCII letters) as the file's makers expected on a file system
// that ignores case; on ours the upper-cased spelling is used only when a
// file of that name exists, otherwise the stored spelling.
std::string ReadFotTarget(const std::string& fotPath);

// True when text's extension (from its last '.') is ".FOT", ignoring case.
bool HasFotExtension(std::string_view text);

// ResolveInFontsDir, then ReadFotTarget when the result is a .FOT file;
// nullopt when the result is empty.
std::optional<std::string> ResolveFontPath(const std::string& registryText);

// FindFontRegistryValue followed by ResolveFontPath. Callers that must tell
// a face that is not installed as TrueType from a file that cannot be
// reached call the two steps themselves.
std::optional<std::string> LocateFontFile(std::string_view faceName);

}  // namespace fontlocate
