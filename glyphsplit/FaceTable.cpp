/*
 * Reads the library face table into FaceTable groups and decides which file to read it from. The
 * table is UTF-8 text made of "[title]" group headers and one face name per line. FindFaceTable
 * walks the list from FaceTableCandidates and returns the first regular file. LoadFaceTable reads
 * that file up to a size cap and passes its bytes to ParseFaceTable, which stops at the first bad
 * line and sets the error text. Faces and IndexOf share one flat face order, group by group.
 * FaceLabel and ProgramFolder serve the window: one shortens check-box text, the other gives the
 * folder the program-relative candidates start from.
 */
#include "glyphsplit/FaceTable.h"

#include <cstdlib>
#include <filesystem>
#include <set>

#include "platform/core/Directories.h"
#include "platform/core/Posix.h"
#include "platform/core/Utf8.h"
#include "suite/BuildSettings.h"

#ifndef GLYPHSPLIT_INSTALLED_FACE_TABLE
// With no build-time definition the installed path is empty, and FaceTableCandidates then adds no
// install-prefix place.
#define GLYPHSPLIT_INSTALLED_FACE_TABLE ""
#endif

namespace glyphsplit {
namespace {

namespace fs = std::filesystem;

// 1 << 20 is 1,048,576 bytes; a larger file is reported as too large instead of being parsed.
constexpr std::size_t kMaxFaceTableBytes = 1 << 20;

std::string_view Trim(std::string_view text) {
  // Only spaces, tabs and carriage returns are trimmed; the carriage return handles CRLF files,
  // whose lines are split at '\n' before trimming.
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::string LineError(std::size_t line, const std::string& what) {
  return "line " + std::to_string(line) + ": " + what;
}

}  // namespace

std::vector<std::string> FaceTable::Faces() const {
  std::vector<std::string> faces;
  for (const FaceGroup& group : groups) faces.insert(faces.end(), group.faces.begin(), group.faces.end());
  return faces;
}

// Walks the groups in the same order as Faces, so the result indexes that vector; a parsed table
// holds no duplicates, so at most one position can match.
std::optional<std::size_t> FaceTable::IndexOf(std::string_view face) const {
  std::size_t index = 0;
  for (const FaceGroup& group : groups) {
    for (const std::string& name : group.faces) {
      if (name == face) return index;
      ++index;
    }
  }
  return std::nullopt;
}

std::optional<FaceTable> ParseFaceTable(std::string_view text, std::string& error) {
  // The three-byte prefix is removed before validation so it never becomes part of the first
  // line's text.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  if (!core::IsValidUtf8(text)) {
    error = "the face table is not UTF-8 text";
    return std::nullopt;
  }
  FaceTable table;
  // seen spans all groups, so a face may appear only once in the whole table, not once per group.
  std::set<std::string, std::less<>> seen;
  std::size_t lineNumber = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = Trim(text.substr(0, end));
    // When no newline is left the rest of the text is consumed, so a last line without '\n' still
    // counts.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++lineNumber;
    // lineNumber is counted before blank and comment lines are skipped, so error messages name the
    // file's real line numbers.
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      if (line.back() != ']') {
        error = LineError(lineNumber, "a group header ends with ']'");
        return std::nullopt;
      }
      // The title is trimmed inside the brackets: "[ 第一集 ]" gives "第一集", and "[ ]" is rejected as
      // untitled.
      const std::string_view title = Trim(line.substr(1, line.size() - 2));
      if (title.empty()) {
        error = LineError(lineNumber, "the group has no title");
        return std::nullopt;
      }
      // A header with no faces after it still adds an empty group.
      table.groups.push_back(FaceGroup{std::string(title), {}});
      continue;
    }
    if (table.groups.empty()) {
      error = LineError(lineNumber, "a face before the first group header ([title])");
      return std::nullopt;
    }
    if (!seen.insert(std::string(line)).second) {
      error = LineError(lineNumber, "\"" + std::string(line) + "\" is listed twice");
      return std::nullopt;
    }
    table.groups.back().faces.emplace_back(line);
  }
  // Headers alone are rejected: at least one face must be listed somewhere.
  if (seen.empty()) {
    error = "the face table lists no face";
    return std::nullopt;
  }
  return table;
}

std::optional<FaceTable> LoadFaceTable(const std::string& path, std::string& error) {
  const core::WholeFile file = core::ReadWholeFile(path, kMaxFaceTableBytes);
  switch (file.status) {
    case core::WholeFile::Status::Ok: break;
    case core::WholeFile::Status::Missing:
    // A path that exists but is not a regular file gets the same message as a missing one.
    case core::WholeFile::Status::NotARegularFile: error = path + ": no such file"; return std::nullopt;
    case core::WholeFile::Status::TooLarge:
      error = path + ": too large for a face table";
      return std::nullopt;
    case core::WholeFile::Status::SystemError: error = path + ": cannot be read"; return std::nullopt;
  }
  std::string why;
  std::optional<FaceTable> table = ParseFaceTable(file.bytes, why);
  if (!table) error = path + ": " + why;
  return table;
}

std::vector<std::string> FaceTableCandidates(const std::string& explicitFile,
                                             const std::string& programFolder) {
  // An explicit file, or failing that a non-empty variable, replaces the whole list. FindFaceTable
  // then fails rather than trying the usual places when that one file is absent.
  if (!explicitFile.empty()) return {explicitFile};
  if (const char* named = std::getenv(kFaceTableVariable); named && *named) return {named};
  std::vector<std::string> places;
  places.push_back(core::DataDirectory() + "/glyphsplit/" + kFaceTableFileName);
  // Without a program folder both program-relative places are left out.
  if (!programFolder.empty()) {
    places.push_back(programFolder + "/" + kFaceTableFileName);
    // A program folder /opt/x/bin yields /opt/x/share/eudc-suite/glyphsplit/faces.txt.
    places.push_back(
        (fs::path(programFolder).parent_path() / "share/eudc-suite/glyphsplit" / kFaceTableFileName)
            .lexically_normal()
            .string());
  }
  if (*GLYPHSPLIT_INSTALLED_FACE_TABLE) places.push_back(GLYPHSPLIT_INSTALLED_FACE_TABLE);
  return places;
}

std::optional<std::string> FindFaceTable(const std::string& explicitFile, const std::string& programFolder,
                                         std::string& error) {
  const std::vector<std::string> places = FaceTableCandidates(explicitFile, programFolder);
  for (const std::string& place : places) {
    if (core::IsRegularFile(place)) return place;
  }
  error = "no face table found; looked for";
  // The first place follows a space and the rest follow a comma, as in "no face table found;
  // looked for a, b".
  for (std::size_t i = 0; i < places.size(); ++i) error += (i ? ", " : " ") + places[i];
  return std::nullopt;
}

std::string FaceLabel(std::string_view face) {
  const std::string_view prefix = suite::libraryFacePrefix;
  // The name stays whole when there is no prefix, when the face does not start with it, or when
  // the face is only the prefix.
  if (prefix.empty() || !face.starts_with(prefix) || face.size() == prefix.size()) return std::string(face);
  std::string_view label = face.substr(prefix.size());
  while (!label.empty() && label.front() == ' ') label.remove_prefix(1);
  // A face that is the prefix followed only by spaces leaves an empty label, so the whole name is
  // kept.
  return label.empty() ? std::string(face) : std::string(label);
}

std::string ProgramFolder() {
  std::error_code ec;
  // Resolves the /proc/self/exe link. If it cannot be read the result is empty, and
  // FaceTableCandidates then skips the program-relative places.
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : self.parent_path().string();
}

}  // namespace glyphsplit
