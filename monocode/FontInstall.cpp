#include "monocode/FontInstall.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "fontlocate/FontLocate.h"
#include "monocode/SymbolFont.h"
#include "platform/core/Directories.h"
#include "platform/core/FileReplace.h"
#include "platform/core/FontActivation.h"
#include "platform/core/Registry.h"

namespace monocode {
namespace {

std::string RealPath(const std::string& path) {
  char buffer[PATH_MAX];
  return realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

// A regular file (not a link) whose folder is the fonts folder itself.
bool LiesInFontsFolder(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  const std::string fonts = RealPath(core::FontsDirectory());
  return !fonts.empty() && RealPath(core::DirectoryOf(path)) == fonts;
}

}  // namespace

std::string InstalledFontValueName(std::string_view faceName) {
  return std::string(faceName) + fontlocate::kTrueTypeValueSuffix;
}

InstallError CheckInstallTarget(const std::string& fileName) {
  const std::string path = core::FontsDirectory() + "/" + fileName;
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0)
    return errno == ENOENT ? InstallError::None : InstallError::FontsFolder;
  return S_ISREG(info.st_mode) && IsGeneratedSymbolFontFile(path) ? InstallError::None
                                                                  : InstallError::ForeignFile;
}

InstallResult InstallSymbolFont(std::string_view faceName, const std::string& fileName,
                                std::span<const std::uint8_t> bytes) {
  InstallResult result;
  std::error_code folderError;
  const auto fonts = core::EnsureFolder(core::SuiteFolder::Fonts, folderError);
  if (!fonts) {
    result.error = InstallError::FontsFolder;
    result.systemError = folderError.value();
    return result;
  }
  result.path = *fonts + "/" + fileName;
  if ((result.error = CheckInstallTarget(fileName)) != InstallError::None) return result;
  if (!core::ReplaceFileContents(
          result.path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
    result.error = InstallError::WriteFailed;
    result.systemError = errno;
    return result;
  }
  core::RegistryKey key;
  if (!key.Create(core::RegistryRoot::LocalMachine, fontlocate::kInstalledFontsKey) ||
      !key.SetString(InstalledFontValueName(faceName), fileName) || !key.Flush()) {
    unlink(result.path.c_str());
    result.error = InstallError::RegistryFailed;
    return result;
  }
  // A font fontconfig cannot read would be a fault of ours; the file and
  // value stay, as on Windows, and other programs still get the cache.
  core::ActivateFontFile(result.path);
  return result;
}

UninstallResult UninstallSymbolFont(std::string_view faceName, bool deactivate) {
  UninstallResult result;
  core::RegistryKey key;
  if (!key.Open(core::RegistryRoot::LocalMachine, fontlocate::kInstalledFontsKey)) return result;
  const std::string valueName = InstalledFontValueName(faceName);
  const std::optional<core::RegistryValue> value = key.QueryValue(valueName);
  if (!value || !key.DeleteValue(valueName)) return result;
  key.Flush();
  result.valueRemoved = true;
  const std::optional<std::string> text = value->AsString();
  if (!text || text->empty()) return result;
  const std::optional<std::string> path = fontlocate::ResolveFontPath(*text);
  if (!path) return result;
  if (LiesInFontsFolder(*path) && IsGeneratedSymbolFontFile(*path) && unlink(path->c_str()) == 0) {
    result.fileDeleted = true;
    result.deletedFile = *path;
    if (deactivate) core::DeactivateFontFile(*path);
  } else {
    result.keptFile = *path;
  }
  return result;
}

}  // namespace monocode
