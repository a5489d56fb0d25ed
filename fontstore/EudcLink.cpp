/*
 * Keeps the user's EUDC links as string values under one current-user registry key, and reads
 * machine-wide EUDC sets from folders under the XDG data directories. Each registry function opens
 * the key afresh, so calls need no order, but WriteEudcLink needs the key to exist already, which
 * EnsureEudcKey provides. MachineEudcSets is the single scan of set folders; listing set links and
 * importing readings both build on it. A set's readings are imported again only when its version
 * differs from the stamp kept in the user's data directory.
 */
#include "fontstore/EudcLink.h"

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/core/Directories.h"
#include "platform/core/EudcSuspension.h"
#include "platform/core/FileReplace.h"
#include "platform/core/InputMethods.h"
#include "platform/core/Registry.h"
#include "platform/core/Utf8.h"

namespace fontstore {

// Registry failures are silent: reads give empty text, writes are skipped.

bool EnsureEudcKey() {
  core::RegistryKey key;
  // Opening comes first so an existing key is left as it is; the result is true when the key was
  // there or could be made.
  return key.Open(core::RegistryRoot::CurrentUser, kEudcKeyPath) ||
         key.Create(core::RegistryRoot::CurrentUser, kEudcKeyPath);
}

std::string ReadEudcLink(const std::string& valueName) {
  core::RegistryKey key;
  if (!key.Open(core::RegistryRoot::CurrentUser, kEudcKeyPath)) return {};
  const auto value = key.QueryValue(valueName);
  // A value of any other type counts as no link, the same as a missing one.
  if (!value || value->type != core::RegistryType::Sz) return {};
  return value->AsString().value_or(std::string());
}

bool WriteEudcLink(const std::string& valueName, const std::string& path) {
  core::RegistryKey key;
  // The short-circuit means Flush runs only after SetValue succeeds, and the result is false at
  // the first step that fails.
  return key.Open(core::RegistryRoot::CurrentUser, kEudcKeyPath) &&
         key.SetValue(valueName, core::RegistryValue::String(path)) && key.Flush();
}

bool DeleteEudcLink(const std::string& valueName) {
  core::RegistryKey key;
  if (!key.Open(core::RegistryRoot::CurrentUser, kEudcKeyPath)) return false;
  if (key.DeleteValue(valueName)) return key.Flush();
  // A failed delete still reports success when the value is absent, so deleting a link that does
  // not exist counts as done.
  return !key.QueryValue(valueName).has_value();
}

std::vector<std::pair<std::string, std::string>> ListEudcLinks() {
  std::vector<std::pair<std::string, std::string>> links;
  core::RegistryKey key;
  if (!key.Open(core::RegistryRoot::CurrentUser, kEudcKeyPath)) return links;
  for (const std::string& name : key.ValueNames().value_or(std::vector<std::string>{})) {
    const auto value = key.QueryValue(name);
    if (!value || value->type != core::RegistryType::Sz) continue;
    links.emplace_back(name, value->AsString().value_or(std::string()));
  }
  return links;
}

namespace {

std::vector<std::string> DataDirs() {
  const char* env = std::getenv("XDG_DATA_DIRS");
  // An unset or empty variable falls back to the two standard directories.
  std::string list = env && *env ? env : "/usr/local/share:/usr/share";
  std::vector<std::string> dirs;
  std::istringstream in(list);
  for (std::string dir; std::getline(in, dir, ':');) {
    // Empty and relative entries are dropped, so "a::/usr/share" yields only "/usr/share".
    if (!dir.empty() && dir.front() == '/') dirs.push_back(dir);
  }
  return dirs;
}

std::vector<std::string> TextLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    // Dropping a trailing carriage return makes files with CRLF endings read the same as LF files.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  // Every tab ends a field, so "a\t\tb" gives "a", "", "b", a line without tabs gives one field,
  // and a trailing tab gives an empty last field.
  for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
    fields.push_back(line.substr(start, tab - start));
  fields.push_back(line.substr(start));
  return fields;
}

std::string StampPath(const std::string& setName) { return core::DataDirectory() + "/sets-imported/" + setName; }

}  // namespace

std::vector<MachineEudcSet> MachineEudcSets() {
  std::vector<MachineEudcSet> sets;
  std::set<std::string> seen;
  for (const std::string& dir : DataDirs()) {
    const std::string root = dir + "/" + kMachineSetsFolder;
    std::error_code error;
    std::vector<std::string> names;
    // A missing or unreadable folder ends the scan of that root quietly, with no names from it.
    for (std::filesystem::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
      std::error_code typeError;
      if (it->is_directory(typeError)) names.push_back(it->path().filename().string());
    }
    // Sorting fixes the order of sets within each data directory.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      // A set name already met in an earlier data directory is skipped, so earlier directories
      // win.
      if (!seen.insert(name).second) continue;
      const std::string folder = root + "/" + name;
      const auto version = TextLines(folder + "/" + kMachineSetVersionFile);
      sets.push_back(MachineEudcSet{name, folder, version.empty() ? std::string() : version.front()});
    }
  }
  return sets;
}

std::vector<MachineEudcSetLink> ListMachineEudcLinks() {
  std::vector<MachineEudcSetLink> links;
  for (const MachineEudcSet& set : MachineEudcSets()) {
    for (const std::string& line : TextLines(set.folder + "/" + kMachineSetLinksFile)) {
      const auto fields = SplitTabs(line);
      // Only lines with exactly two non-empty tab-separated fields become links; anything else is
      // skipped without a report.
      if (fields.size() != 2 || fields[0].empty() || fields[1].empty()) continue;
      links.push_back(MachineEudcSetLink{set.name, fields[0], fields[1]});
    }
  }
  return links;
}

ReadingsImport ImportReadingsFile(const std::string& path) {
  ReadingsImport result;
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    result.problems.push_back(path + ": no such readings file");
    return result;
  }
  int number = 0;
  for (const std::string& line : TextLines(path)) {
    // Blank and comment lines are counted too, so the number in a problem is the file's own line
    // number.
    ++number;
    if (line.empty() || line.front() == '#') continue;
    const std::string where = path + ":" + std::to_string(number) + ": ";
    const auto fields = SplitTabs(line);
    if (fields.size() != 3) {
      result.problems.push_back(where + "not METHOD, READING and CHARACTER separated by tabs");
      continue;
    }
    const core::InputMethod* method = core::FindInputMethod(fields[0]);
    if (!method) {
      result.problems.push_back(where + "no input method " + fields[0]);
      continue;
    }
    const core::Utf8Char character = core::DecodeUtf8(fields[2], 0);
    // The decoded character must span the whole field: "ab" decodes one byte of two and is
    // reported.
    if (character.length == 0 || character.length != fields[2].size()) {
      result.problems.push_back(where + "not one character: " + fields[2]);
      continue;
    }
    core::DictionaryError why;
    switch (core::RegisterWord(*method, fields[1], character.codePoint, &why)) {
      case core::RegisterResult::Added: ++result.added; break;
      case core::RegisterResult::AlreadyRegistered: ++result.present; break;
      case core::RegisterResult::Failed: result.problems.push_back(where + why.Text()); break;
    }
  }
  return result;
}

std::vector<std::pair<std::string, ReadingsImport>> ImportNewMachineReadings() {
  std::vector<std::pair<std::string, ReadingsImport>> imports;
  for (const MachineEudcSet& set : MachineEudcSets()) {
    const std::string readings = set.folder + "/" + kMachineSetReadingsFile;
    std::error_code error;
    // Without a version there is nothing to stamp, so such sets are never imported.
    if (set.version.empty() || !std::filesystem::is_regular_file(readings, error)) continue;
    const auto stamp = TextLines(StampPath(set.name));
    if (!stamp.empty() && stamp.front() == set.version) continue;
    ReadingsImport imported = ImportReadingsFile(readings);
    // The stamp is written only after a clean import, so a set with any problem is imported again
    // on the next call.
    if (imported.problems.empty()) {
      std::error_code made;
      core::MakeDirectories(core::DirectoryOf(StampPath(set.name)), made);
      core::ReplaceFileContents(StampPath(set.name), set.version + "\n");
    }
    imports.emplace_back(set.name, std::move(imported));
  }
  return imports;
}

bool SetSystemEudcEnabled(bool enable) {
  if (enable) {
    core::ResumeSystemEudc();
    // Resuming gives no result, so enabling always reports true.
    return true;
  }
  return core::SuspendSystemEudc();
}

}  // namespace fontstore
