// Where the suite keeps things on disk: the folders that stand in for the
// Windows and System directories, the fonts folder fontconfig scans, the
// config folder holding the registry, and the data folder for input-method
// dictionaries.
//
// Normal layout (XDG base directories; a relative XDG value is ignored, as
// the XDG rules say):
//   Windows directory  $XDG_DATA_HOME                (~/.local/share)
//   fonts folder       <Windows>/fonts                (~/.local/share/fonts)
//   data folder        $XDG_DATA_HOME/eudc-suite      (~/.local/share/eudc-suite)
//   config folder      $XDG_CONFIG_HOME/eudc-suite    (~/.config/eudc-suite)
//   System directory   <config>/system
//   registry folder    <config>/registry
//
// With EUDC_SUITE_PREFIX=P everything moves under P, like a Wine prefix, and
// the XDG variables are not consulted:
//   Windows directory  P/windows
//   fonts folder       P/windows/fonts
//   data folder        P/data
//   config folder      P/config
//   System directory   P/config/system
//   registry folder    P/config/registry
// A relative P is taken from the current directory at the time of the call.
//
// Paths are computed from the environment on every call and returned without
// a trailing '/'. The plain functions never touch the disk; EnsureFolder
// creates the folder (and its parents) when a caller needs it to exist.
#pragma once

#include <optional>
#include <string>
#include <system_error>

namespace core {

enum class SuiteFolder {
  Windows,
  Fonts,
  Data,
  Config,
  System,
  Registry,
};

std::string FolderPath(SuiteFolder folder);

inline std::string WindowsDirectory() { return FolderPath(SuiteFolder::Windows); }
inline std::string FontsDirectory() { return FolderPath(SuiteFolder::Fonts); }
inline std::string DataDirectory() { return FolderPath(SuiteFolder::Data); }
inline std::string ConfigDirectory() { return FolderPath(SuiteFolder::Config); }
inline std::string SystemDirectory() { return FolderPath(SuiteFolder::System); }
inline std::string RegistryDirectory() { return FolderPath(SuiteFolder::Registry); }

// mkdir -p: creates path and any missing parents. True when the folder exists
// afterwards; otherwise error says why (a file in the way is ENOTDIR).
bool MakeDirectories(const std::string& path, std::error_code& error);

// The folder's path once it exists on disk; nullopt (and error) when it
// cannot be created.
std::optional<std::string> EnsureFolder(SuiteFolder folder, std::error_code& error);
std::optional<std::string> EnsureFolder(SuiteFolder folder);

}  // namespace core
