/*
 * Builds a Debian package that installs a machine-wide EUDC font set. It carries the given font
 * files, a links file pairing faces with installed paths, a version file, fontconfig configuration
 * with its enabling symlink, documentation, optional readings and maintainer scripts. RunPackage
 * validates options and names, reads each font's drawn code points, and builds the fontconfig text
 * and readings before the output folder is touched. It then lays out the package tree in a staging
 * folder inside the output folder, sets folder permissions, writes the control file with the
 * installed size, runs dpkg-deb and renames the result into place. The staging folder is removed
 * on every return.
 */
#include "tools/eudctool/PackageCommand.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <system_error>
#include <vector>

#include "fontstore/EudcCodeSpace.h"
#include "fontstore/EudcLink.h"
#include "fontstore/FontconfigMirror.h"
#include "platform/core/Utf8.h"
#include "platform/readings/ReadingExport.h"
#include "tools/eudctool/Arguments.h"
#include "tools/eudctool/PackageFormat.h"
#include "tools/eudctool/ToolSupport.h"

extern char** environ;

namespace eudctool {
namespace {

namespace fs = std::filesystem;

// One font of the set; drawn is filled from the source file before any link or readings line is
// made from it.
struct SetFile {
  std::string face;    // kSystemDefaultEudcFont for --default
  std::string source;  // the file given
  std::string name;    // its name in the set's font folder
  std::vector<std::uint16_t> drawn;
};

// Folds each byte into a 32-bit value by xor then multiply, and prints it as 8 lower-case hex
// digits. Any face name, whatever characters it holds, thus gives a fixed-form file name: face-, 8
// hex digits, .tte.
std::string HashText(const std::string& text) {
  std::uint32_t hash = 2166136261u;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  char out[9];
  std::snprintf(out, sizeof out, "%08x", hash);
  return out;
}

// A face goes into the set's links file (one line, tab-separated) and into
// fontconfig's XML: no control characters at all.
bool IsValidFaceName(const std::string& face) {
  // At most 255 bytes of valid UTF-8. Tab and newline are among the refused bytes, so a face can
  // never split a links-file line.
  if (face.empty() || face.size() > 255 || !core::IsValidUtf8(face)) return false;
  for (const char c : face) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  }
  return true;
}

// The staging folder, removed on every path.
class StagingFolder {
 public:
  // mkdtemp fills in the six X's and creates the folder with mode 0700. On failure path_ stays
  // empty, which RunPackage checks through Path() before using it.
  explicit StagingFolder(const std::string& parent, const std::string& name) {
    std::string pattern = parent + "/." + name + ".build-XXXXXX";
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  // Errors from remove_all are ignored; an empty path_ means nothing was created.
  ~StagingFolder() {
    if (path_.empty()) return;
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Creates missing parent folders, truncates any existing file and then sets mode explicitly, so
// the umask does not decide the permissions inside the package. The stream's state after close()
// also catches a failed write.
bool WriteFile(const std::string& path, const std::string& bytes, mode_t mode, std::string& error) {
  std::error_code made;
  fs::create_directories(fs::path(path).parent_path(), made);
  if (made) {
    error = fs::path(path).parent_path().string() + ": " + made.message();
    return false;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out || chmod(path.c_str(), mode) != 0) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

// nullopt when the file cannot be opened or the read fails; an empty file gives an empty string.
std::optional<std::string> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return bytes.str();
}

// Every folder 0755, whatever the umask: dpkg installs them as they are.
void OpenFolders(const std::string& root) {
  // A walk error ends the walk quietly. Directory symlinks are left alone, so nothing outside root
  // has its mode changed.
  std::error_code error;
  chmod(root.c_str(), 0755);
  for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
    std::error_code typeError;
    if (it->is_directory(typeError) && !it->is_symlink(typeError)) chmod(it->path().c_str(), 0755);
  }
}

// Sums regular files in whole KiB, each rounded up, skipping only the top-level DEBIAN folder.
// E.g. files of 1 and 1025 bytes count 1 + 2 = 3.
std::uint64_t InstalledKiB(const std::string& root) {
  std::uint64_t total = 0;
  std::error_code error;
  for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
    if (it->path().filename() == "DEBIAN" && it.depth() == 0) {
      it.disable_recursion_pending();
      continue;
    }
    std::error_code sizeError;
    if (it->is_regular_file(sizeError) && !it->is_symlink(sizeError))
      total += (it->file_size(sizeError) + 1023) / 1024;
  }
  return total;
}

// Declared ahead because BuildDeb and Gzip call it.
bool RunTo(std::vector<std::string> args, const char* stdoutPath, const std::string& logPath,
           std::string& error);

// dpkg-deb --build; its complaint in error on failure.
bool BuildDeb(const std::string& root, const std::string& deb, const std::string& logPath,
              std::string& error) {
  // --root-owner-group records every file as owned by root, and -Zxz compresses with xz.
  return RunTo({"dpkg-deb", "--root-owner-group", "-Zxz", "--build", root, deb}, "/dev/null", logPath, error);
}

// gzip -9n, as Debian's documentation is compressed: no name, no time.
bool Gzip(const std::string& path, std::string& error) {
  // gzip replaces path with path.gz. The log lies in the documentation folder inside the package
  // tree, so it is removed after success.
  return RunTo({"gzip", "-9n", path}, "/dev/null", path + ".log", error) &&
         (std::filesystem::remove(path + ".log"), true);
}

// The changelog's date, in the form Debian's changelogs take.
std::string ChangelogDate() {
  // Always UTC, so the offset can be written as a fixed +0000.
  char text[64];
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S +0000", &utc);
  return text;
}

// Runs a program, standard output to stdoutPath, standard error to logPath;
// on failure error says what it complained of.
bool RunTo(std::vector<std::string> args, const char* stdoutPath, const std::string& logPath,
           std::string& error) {
  // program is copied before argv takes pointers into the strings of args. args is held by value,
  // so those pointers stay valid until the spawn returns.
  const std::string program = args.front();
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard output opens stdoutPath without O_CREAT, so it must already exist. Standard error
  // opens logPath, created with mode 0600 or truncated.
  posix_spawn_file_actions_addopen(&actions, 1, stdoutPath, O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    error = "cannot run " + program + ": " + std::strerror(spawned);
    return false;
  }
  int status = 0;
  // waitpid is retried when a signal interrupts it. Any exit other than a normal 0, including
  // death by a signal, is a failure whose log, trailing newlines trimmed, becomes the message.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  error = program + " failed: " + ReadBytes(logPath).value_or("");
  while (!error.empty() && error.back() == '\n') error.pop_back();
  return false;
}

// The registered readings of the characters the set draws, as the set's
// readings file holds them.
std::string ReadingsText(const std::vector<SetFile>& files, std::size_t& count,
                         std::vector<std::string>& problems) {
  // The drawn code points of all files are pooled, so a character drawn in two fonts still gives
  // each of its readings once. Each kept reading becomes a tab-separated line of method id,
  // reading and the character in UTF-8.
  std::set<char32_t> drawn;
  for (const SetFile& file : files) drawn.insert(file.drawn.begin(), file.drawn.end());
  std::string text;
  count = 0;
  for (const core::RegisteredReading& r : core::AllRegisteredReadings(&problems)) {
    if (!drawn.count(r.character)) continue;
    text += std::string(r.method->id) + '\t' + r.reading + '\t';
    core::AppendUtf8(text, r.character);
    text += '\n';
    ++count;
  }
  return text;
}

}  // namespace

int RunPackage(const Invocation& inv) {
  // --face is read below from a.options, one entry per use, since several faces may be given.
  const auto parsed = ParseArguments(inv, {{"--name", true},
                                           {"--version", true},
                                           {"--default", true},
                                           {"--face", true, true},
                                           {"--readings", false},
                                           {"--out", true}});
  if (!parsed) return kExitBadUsage;
  const Arguments& a = *parsed;
  if (!a.values.empty()) return inv.BadUsage("package takes only options");
  const auto name = a.Value("--name");
  const auto version = a.Value("--version");
  const auto out = a.Value("--out");
  if (!name || !version || !out || out->empty())
    return inv.BadUsage("package needs --name, --version and --out");

  // Both go into the control file and into paths: nothing else gets through.
  if (!IsValidPackageName(*name)) {
    return inv.UserError(
        "'" + PrintableText(*name) +
        "' cannot be a package name: use 2 to 64 lower-case letters, digits, '+', '-' and '.', "
        "starting with a letter or digit");
  }
  if (!IsValidPackageVersion(*version)) {
    return inv.UserError(
        "'" + PrintableText(*version) +
        "' cannot be a package version: use [EPOCH:]UPSTREAM[-REVISION], UPSTREAM starting with "
        "a digit, of letters, digits and . + ~");
  }

  std::vector<SetFile> files;
  // --default installs as default.tte under kSystemDefaultEudcFont, which is why --face refuses
  // that face name.
  if (const auto file = a.Value("--default"))
    files.push_back({fontstore::kSystemDefaultEudcFont, *file, "default.tte", {}});
  std::set<std::string> faces;
  for (const auto& [option, value] : a.options) {
    if (option != "--face") continue;
    const auto equals = value.find('=');
    // Splits FACE=FILE at the first '=', and both sides must be nonempty, so "=a.tte" and "A=" are
    // refused. The file part may itself hold further '=' characters.
    if (equals == std::string::npos || equals == 0 || equals + 1 == value.size())
      return inv.BadUsage("--face takes FACE=FILE.tte");
    const std::string face = value.substr(0, equals);
    if (!IsValidFaceName(face) || face == fontstore::kSystemDefaultEudcFont)
      return inv.UserError("'" + PrintableText(face) + "' cannot be a face name here" +
                           (face == fontstore::kSystemDefaultEudcFont ? " (use --default)" : ""));
    if (!faces.insert(face).second) return inv.UserError(PrintableText(face) + " is given twice");
    // The installed file name comes from the face's hash, so the face's own text never appears in
    // a path.
    files.push_back({face, value.substr(equals + 1), "face-" + HashText(face) + ".tte", {}});
  }
  if (files.empty()) return inv.BadUsage("give --default FILE.tte or --face FACE=FILE.tte");

  const auto maintainer = SetMaintainer(*name, std::getenv("DEBFULLNAME"), std::getenv("DEBEMAIL"));
  if (!maintainer)
    return inv.UserError("DEBFULLNAME or DEBEMAIL cannot stand in the package's Maintainer field");

  std::vector<fontstore::MachineEudcLink> links;
  for (SetFile& file : files) {
    // Each source must read as an EUDC file; its drawn code points feed the links, the fontconfig
    // text, the readings and the final count.
    auto drawn = fontstore::DrawnCodePoints(file.source);
    if (!drawn) return inv.UserError(PrintableText(file.source) + ": 這不是一個正確的外字檔案。");
    file.drawn = std::move(*drawn);
    // Links name the absolute path the font will have once installed, under the set's font folder.
    links.push_back({file.face, "/" + SetFontFolder(*name) + "/" + file.name, file.drawn});
  }
  std::string problem;
  const auto config = fontstore::MachineEudcSetConfig(links, &problem);
  if (!config) return inv.UserError(PrintableText(problem));

  std::size_t readingCount = 0;
  std::string readings;
  if (a.Has("--readings")) {
    std::vector<std::string> problems;
    readings = ReadingsText(files, readingCount, problems);
    // Only the first problem is shown.
    if (!problems.empty()) return inv.UserError(PrintableText(problems.front()));
  }

  struct stat st {};
  // Only a missing path is created. Any other stat failure leaves st zeroed, which is reported as
  // not a folder.
  const bool missing = stat(out->c_str(), &st) != 0 && errno == ENOENT;
  if (!missing && !S_ISDIR(st.st_mode)) return inv.UserError(PrintableText(*out) + ": not a folder");
  std::error_code made;
  if (missing && !fs::create_directories(*out, made))
    return inv.UserError(PrintableText(*out) + ": cannot make the folder: " + made.message());

  // Staging inside the output folder keeps the final rename on one filesystem.
  StagingFolder staging(*out, *name);
  if (staging.Path().empty())
    return inv.UserError(PrintableText(*out) + ": cannot write there: " + std::strerror(errno));
  const std::string root = staging.Path() + "/root";
  std::string error;
  // ok chains the writes. After the first failure no further file is written, and error keeps that
  // first message.
  bool ok = true;
  for (const SetFile& file : files) {
    const auto bytes = ReadBytes(file.source);
    if (!bytes) return inv.UserError(PrintableText(file.source) + ": cannot read it");
    ok = ok && WriteFile(root + "/" + SetFontFolder(*name) + "/" + file.name, *bytes, 0644, error);
  }
  std::string linksText;
  // One FACE<TAB>PATH line per file, in the order given, with --default first.
  for (const auto& link : links) linksText += link.face + '\t' + link.path + '\n';
  const std::string setFolder = root + "/" + SetFolder(*name);
  ok = ok && WriteFile(root + "/" + SetFontconfigAvailable(*name), *config, 0644, error) &&
       WriteFile(setFolder + "/" + fontstore::kMachineSetVersionFile, *version + "\n", 0644, error) &&
       WriteFile(setFolder + "/" + fontstore::kMachineSetLinksFile, linksText, 0644, error);
  if (ok && a.Has("--readings"))
    ok = WriteFile(setFolder + "/" + fontstore::kMachineSetReadingsFile, readings, 0644, error);
  if (ok) {
    // The fontconfig file is enabled as Debian's font packages enable theirs.
    const std::string link = root + "/" + SetFontconfigLink(*name);
    fs::create_directories(fs::path(link).parent_path(), made);
    // The target is the absolute installed path of the available file, so the link resolves only
    // after installation. made is reused, and the symlink call's result is what gets checked.
    fs::create_symlink("/" + SetFontconfigAvailable(*name), link, made);
    if (made) {
      ok = false;
      error = link + ": " + made.message();
    }
  }
  if (ok) {
    const std::string doc = root + "/usr/share/doc/" + *name;
    // A version with a revision is a Debian revision of the set: its
    // changelog has the name Debian gives those.
    const bool revised = VersionInFileName(*version).find('-') != std::string::npos;
    const std::string changelog = revised ? "changelog.Debian" : "changelog";
    // substr(12, 4) is the year: with three-letter day and month names, "%a, %d %b %Y" puts 12
    // characters before %Y.
    ok = WriteFile(doc + "/copyright", SetCopyright(*name, *maintainer, ChangelogDate().substr(12, 4)), 0644,
                   error) &&
         WriteFile(doc + "/" + changelog, SetChangelog(*name, *version, *maintainer, ChangelogDate()), 0644,
                   error) &&
         Gzip(doc + "/" + changelog, error);
  }
  // Folders get 0755 before the size is measured. The call after the DEBIAN writes repeats this
  // for the DEBIAN folder, which those writes create.
  OpenFolders(root);
  ok = ok &&
       WriteFile(root + "/DEBIAN/control", SetControlFile(*name, *version, *maintainer, InstalledKiB(root)),
                 0644, error) &&
       WriteFile(root + "/DEBIAN/postinst", SetPostinst(), 0755, error) &&
       WriteFile(root + "/DEBIAN/postrm", SetPostrm(), 0755, error);
  if (!ok) return inv.UserError(PrintableText(error));
  OpenFolders(root);

  // The file is named name_version_all.deb, using VersionInFileName's form of the version.
  const std::string deb = *out + "/" + *name + "_" + VersionInFileName(*version) + "_all.deb";
  const std::string building = staging.Path() + "/package.deb";
  // dpkg-deb writes into staging and the result is then renamed, so the output folder never holds
  // a half-built .deb. The dpkg-deb log goes with the staging folder.
  if (!BuildDeb(root, building, staging.Path() + "/dpkg-deb.log", error))
    return inv.UserError(PrintableText(error));
  // rename replaces an existing package of the same name in the output folder.
  fs::rename(building, deb, made);
  if (made) return inv.UserError(PrintableText(deb) + ": " + made.message());

  std::size_t characters = 0;
  // Counted per file, so a code point drawn in two files counts twice.
  for (const SetFile& file : files) characters += file.drawn.size();
  inv.out << deb << ": " << files.size() << (files.size() == 1 ? " EUDC file, " : " EUDC files, ")
          << characters << " characters";
  if (a.Has("--readings")) inv.out << ", " << readingCount << " readings";
  inv.out << '\n';
  return kExitSuccess;
}

}  // namespace eudctool
