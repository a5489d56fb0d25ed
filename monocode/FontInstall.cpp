#include "monocode/FontInstall.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <optional>
#include <thread>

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

// The file name of a generated font: the user's part, three digits, ".TTF".
bool IsGeneratedFileName(std::string_view name) {
  constexpr std::string_view kSuffix = ".TTF";
  if (name.size() < 3 + kSuffix.size() + 1 || !name.ends_with(kSuffix)) return false;
  const std::string_view digits = name.substr(name.size() - kSuffix.size() - 3, 3);
  return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A temporary of a generated font: its file name, ".tmp-" and six characters.
bool IsGeneratedFontTemporary(std::string_view name) {
  const std::size_t at = name.rfind(".tmp-");
  return at != std::string_view::npos && name.size() - at == 11 && IsGeneratedFileName(name.substr(0, at));
}

// Flushes the folder of path, so that the renames made in it survive a crash.
void SyncFolderOf(const std::string& path) {
  const int fd = open(core::DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return names;
  while (const dirent* entry = readdir(dir)) names.emplace_back(entry->d_name);
  closedir(dir);
  return names;
}

}  // namespace

std::vector<std::string> RepairGeneratedFonts() {
  std::vector<std::string> deleted;
  const std::string fonts = core::FontsDirectory();
  struct stat info {};
  if (stat(fonts.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return deleted;
  const std::vector<std::string> entries = FolderEntries(fonts);
  for (const std::string& name : entries)
    if (IsGeneratedFontTemporary(name)) unlink((fonts + "/" + name).c_str());

  core::RegistryKey key;
  std::vector<std::string> named;  // the files the values name
  if (!key.Open(core::RegistryRoot::LocalMachine, fontlocate::kInstalledFontsKey)) return deleted;
  const std::optional<std::vector<std::string>> values = key.ValueNames();
  if (!values) return deleted;  // unreadable: no file is known to be without its value
  std::vector<core::RegistryValueChange> orphans;
  for (const std::string& value : *values) {
    const std::optional<std::string> file = key.QueryString(value);
    if (!file) continue;
    named.push_back(*file);
    const std::string path = fonts + "/" + *file;
    if (value.ends_with(fontlocate::kTrueTypeValueSuffix) && IsGeneratedFileName(*file) &&
        file->find('/') == std::string::npos && lstat(path.c_str(), &info) != 0 && errno == ENOENT)
      orphans.push_back({value, std::nullopt});
  }
  if (!orphans.empty()) key.SetValues(orphans);
  for (const std::string& name : entries) {
    if (!IsGeneratedFileName(name) || std::find(named.begin(), named.end(), name) != named.end()) continue;
    const std::string path = fonts + "/" + name;
    if (LiesInFontsFolder(path) && IsGeneratedSymbolFontFile(path) && unlink(path.c_str()) == 0)
      deleted.push_back(path);
  }
  return deleted;
}

FontInstallLock::FontInstallLock() {
  std::error_code folderError;
  const auto folder = core::EnsureFolder(core::SuiteFolder::Registry, folderError);
  if (!folder) return;
  const std::string path = *folder + "/GeneratedFonts.lock";
  while (!file_.Open(path, core::FileAccess::CreateReadWrite, core::FileShare::DenyAll)) {
    if (!file_.LastError().IsSharingViolation()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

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

InstallResult StageSymbolFont(std::string_view faceName, const std::string& fileName,
                              std::span<const std::uint8_t> bytes, StagedFont& staged) {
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
  std::string temporary = core::TemporaryStem(result.path, 11) + ".tmp-XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    result.error = InstallError::WriteFailed;
    result.systemError = errno;
    return result;
  }
  fchmod(fd, core::ReplacementMode(result.path));
  std::size_t done = 0;
  int error = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (!error && fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && !error) error = errno;
  if (error) {
    unlink(temporary.c_str());
    result.error = InstallError::WriteFailed;
    result.systemError = error;
    return result;
  }
  staged = {std::string(faceName), fileName, result.path, temporary};
  return result;
}

void DiscardStagedFonts(const std::vector<StagedFont>& fonts) {
  for (const StagedFont& font : fonts) unlink(font.temporary.c_str());
}

InstallResult InstallStagedFonts(const std::vector<StagedFont>& fonts,
                                 std::vector<UninstallResult>& replaced) {
  InstallResult result;
  if (fonts.empty()) return result;
  // Every value of the run in one write of the hive: a crash leaves all the
  // old values or all the new ones, and the disk is flushed once, not once
  // per font.
  core::RegistryKey key;
  std::vector<core::RegistryValueChange> changes;
  for (const StagedFont& font : fonts)
    changes.push_back({InstalledFontValueName(font.faceName), core::RegistryValue::String(font.fileName)});
  std::vector<std::optional<core::RegistryValue>> oldValues;
  const bool ok = key.Create(core::RegistryRoot::LocalMachine, fontlocate::kInstalledFontsKey) &&
                  key.SetValues(changes, &oldValues) && oldValues.size() == fonts.size();
  std::vector<std::optional<std::string>> oldFiles;
  for (const auto& value : oldValues) oldFiles.push_back(value ? value->AsString() : std::nullopt);
  if (!ok) {
    // Nothing was written: the old values and files are all still in place.
    DiscardStagedFonts(fonts);
    result.error = InstallError::RegistryFailed;
    result.path = fonts.front().path;
    return result;
  }
  // The files renamed in, then the folder flushed once for all of them: a
  // crash before that leaves some renames undone, which is what a kill
  // between two renames leaves too (values whose old file or temporary is
  // still there, set right by the next run's repair).
  std::vector<std::string> placed;
  for (const StagedFont& font : fonts) {
    if (rename(font.temporary.c_str(), font.path.c_str()) != 0) {
      const int error = errno;
      unlink(font.temporary.c_str());
      if (result.Ok()) {
        result.error = InstallError::WriteFailed;
        result.systemError = error;
        result.path = font.path;
      }
      continue;
    }
    placed.push_back(font.path);
  }
  if (!placed.empty()) SyncFolderOf(placed.front());
  for (const std::string& path : placed) core::ActivateFontFile(path);
  // The older fonts of these faces: replaced in place, or their own files
  // deleted now that the new ones stand.
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    if (!oldFiles[i]) continue;
    UninstallResult old;
    old.valueRemoved = true;
    const std::optional<std::string> path =
        oldFiles[i]->empty() ? std::nullopt : fontlocate::ResolveFontPath(*oldFiles[i]);
    if (path && RealPath(*path) == RealPath(fonts[i].path)) {
      old.fileDeleted = true;
      old.deletedFile = fonts[i].path;
    } else if (path && LiesInFontsFolder(*path) && IsGeneratedSymbolFontFile(*path) &&
               unlink(path->c_str()) == 0) {
      old.fileDeleted = true;
      old.deletedFile = *path;
    } else if (path) {
      old.keptFile = *path;
    }
    replaced.push_back(old);
  }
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
