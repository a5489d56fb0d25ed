// The commands that carry characters to other machines, documents and input
// methods (migrate, webfont, package, readings) need libxml2, libzip, the
// WOFF2 encoder and SQLite, and with them ICU, OpenSSL's crypto, brotli,
// bzip2 and lzma: loading those libraries costs every run of eudctool more
// than saving a glyph does. They live in eudctool-carry; in eudctool their
// handlers hand the run over to it.
//
// The companion is found from where this program lies, never from the
// environment or PATH: beside it in a build tree, in the suite's libexec
// folder when installed.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tools/eudctool/Command.h"
#include "tools/eudctool/MigrateCommand.h"
#include "tools/eudctool/PackageCommand.h"
#include "tools/eudctool/ReadingCommands.h"
#include "tools/eudctool/WebfontCommand.h"

namespace eudctool {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCompanionName = "eudctool-carry";

// Where the companion lies for this program: beside it, or at the installed
// path relative to the folder of programs.
std::vector<fs::path> CompanionCandidates() {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error) return {};
  const fs::path folder = self.parent_path();
  return {folder / kCompanionName, (folder / EUDCTOOL_CARRY_FROM_BINDIR).lexically_normal()};
}

int HandOver(const Invocation& invocation) {
  std::vector<std::string> args{kCompanionName, std::string(invocation.command.name)};
  args.insert(args.end(), invocation.args.begin(), invocation.args.end());
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  // What this process wrote so far must come before the companion's output.
  invocation.out.flush();
  invocation.err.flush();
  int lastError = ENOENT;
  for (const fs::path& candidate : CompanionCandidates()) {
    if (access(candidate.c_str(), X_OK) != 0) continue;
    execv(candidate.c_str(), argv.data());
    lastError = errno;  // only reached when the exec failed
  }
  return invocation.UserError(std::string("cannot run ") + kCompanionName + " (part of eudctool): " +
                              std::strerror(lastError));
}

}  // namespace

int RunMigrate(const Invocation& invocation) { return HandOver(invocation); }
int RunWebfont(const Invocation& invocation) { return HandOver(invocation); }
int RunPackage(const Invocation& invocation) { return HandOver(invocation); }
int RunReadings(const Invocation& invocation) { return HandOver(invocation); }

}  // namespace eudctool
