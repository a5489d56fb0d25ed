/*
 * Records one private-use to standard mapping in a tab-separated text file. The old file is read
 * whole and the key's line is rewritten or appended. The result replaces the file, after its
 * folder has been created if needed.
 */
#include "shapematch/StandardMap.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/core/Directories.h"
#include "platform/core/FileReplace.h"
#include "shapematch/Ideographs.h"

namespace shapematch {

namespace {

// A map file is a few lines a character; anything this large is not one.
constexpr off_t kMaxMapBytes = 16 << 20;

}  // namespace

// Uses the same FormatCodePoint form that StoreMapping parses back with ParseCodePoint when it
// looks for the key.
std::string MapLine(char32_t privateUse, char32_t standard) {
  return FormatCodePoint(privateUse) + '\t' + FormatCodePoint(standard);
}

std::string DefaultMapPath() { return core::DataDirectory() + "/standard-map.tsv"; }

bool StoreMapping(const std::string& path, char32_t privateUse, char32_t standard, std::string& error) {
  std::string old;
  struct stat st {};
  // A missing file (ENOENT) starts an empty map. Any other stat failure is reported.
  if (stat(path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      error = core::ReplaceFailureText(path, EINVAL);
      return false;
    }
    // kMaxMapBytes is 16 << 20, or 16 MiB.
    if (st.st_size > kMaxMapBytes) {
      error = path + ": too large for a map file";
      return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      error = path + ": " + std::strerror(errno);
      return false;
    }
    old.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } else if (errno != ENOENT) {
    error = path + ": " + std::strerror(errno);
    return false;
  }

  std::string updated;
  bool replaced = false;
  std::istringstream lines(old);
  // std::getline strips the line end and each kept line gets '\n' again, so a last line without
  // one gains it. Lines without a tab, or with another key, are copied unchanged.
  for (std::string line; std::getline(lines, line);) {
    const std::size_t tab = line.find('\t');
    if (tab != std::string::npos && ParseCodePoint(std::string_view(line).substr(0, tab)) == privateUse) {
      // Later lines for the same key are dropped: a file with two lines for U+E000 ends with one,
      // at the first one's place.
      if (replaced) continue;  // one line per code point
      line = MapLine(privateUse, standard);
      replaced = true;
    }
    updated += line;
    updated += '\n';
  }
  if (!replaced) updated += MapLine(privateUse, standard) + '\n';

  std::error_code made;
  if (!core::MakeDirectories(core::DirectoryOf(path), made)) {
    error = core::DirectoryOf(path) + ": " + made.message();
    return false;
  }
  // The file is written only after the whole new text is built, so a failed read leaves it as it
  // was.
  if (!core::ReplaceFileContents(path, updated)) {
    error = core::ReplaceFailureText(path, errno);
    return false;
  }
  return true;
}

}  // namespace shapematch
