/*
 * Runs the migrate command: it reads a mapping file from private-use to standard code points and
 * an input file, replaces the mapped characters, and writes the result to a separate output file.
 * A zip input is handled as an OpenDocument file by MigrateOpenDocument, and anything else must be
 * UTF-8 text, which goes through MigrateUtf8. Both paths count replacements into one
 * MigrationTally, which PrintSummary reports after the output is written. Inputs are read whole
 * under size caps, and the output may not be the input file itself.
 */
#include "tools/eudctool/MigrateCommand.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/core/FileReplace.h"
#include "platform/core/Posix.h"
#include "tools/eudctool/Arguments.h"
#include "tools/eudctool/MigrateDocument.h"
#include "tools/eudctool/MigrateMap.h"
#include "tools/eudctool/MigrateText.h"
#include "tools/eudctool/ToolSupport.h"

namespace eudctool {
namespace {

// Text is held twice (as read and as written) and a document's XML parts
// a few times over; these keep that well inside an ordinary machine.
constexpr std::size_t kMapLimit = 16u << 20;
constexpr std::size_t kInputLimit = 256u << 20;

// How many mappings and unmapped codes the summary names one by one.
constexpr std::size_t kListedMappings = 40;
constexpr std::size_t kListedUnmapped = 20;

// Returns the whole file or, for each failure status, nullopt with a message in error; the cap is
// shown in MiB, so kMapLimit gives "larger than 16 MiB".
std::optional<std::string> ReadInput(const std::string& path, std::size_t cap, std::string& error) {
  core::WholeFile file = core::ReadWholeFile(path, cap);
  switch (file.status) {
    case core::WholeFile::Status::Ok: return std::move(file.bytes);
    case core::WholeFile::Status::Missing: error = PrintableText(path) + ": no such file"; break;
    case core::WholeFile::Status::NotARegularFile:
      error = PrintableText(path) + ": not a regular file";
      break;
    case core::WholeFile::Status::TooLarge:
      error = PrintableText(path) + ": larger than " + std::to_string(cap >> 20) + " MiB; refused";
      break;
    case core::WholeFile::Status::SystemError:
      error = "cannot read " + PrintableText(path) + ": " + std::strerror(file.error);
      break;
  }
  return std::nullopt;
}

// The same file under two names: the same path, or the same device and
// inode (a hard or symbolic link).
bool SameFile(const std::string& a, const std::string& b) {
  // When either stat fails, for instance because OUT does not exist yet, the names count as
  // different files.
  if (a == b) return true;
  struct stat sa {
  }, sb{};
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// Each list prints at most its limit of entries and then counts the rest: with 45 replaced codes,
// 40 lines are printed, followed by "and 5 more mappings".
void PrintSummary(const Invocation& inv, const MigrationMap& map, const MigrationTally& tally) {
  inv.out << "replaced " << tally.ReplacedCount() << " characters, left " << tally.UnmappedCount()
          << " private-use characters unmapped\n";
  std::size_t listed = 0;
  for (const auto& [from, count] : tally.replaced) {
    if (listed++ == kListedMappings) {
      inv.out << "  and " << tally.replaced.size() - kListedMappings << " more mappings\n";
      break;
    }
    inv.out << "  " << FormatCodePoint(from) << " -> " << FormatCodePoint(map.Target(from)) << ": " << count
            << '\n';
  }
  if (tally.unmapped.empty()) return;
  inv.out << "unmapped:";
  listed = 0;
  for (const auto& [code, count] : tally.unmapped) {
    if (listed++ == kListedUnmapped) {
      inv.out << " and " << tally.unmapped.size() - kListedUnmapped << " more codes";
      break;
    }
    inv.out << ' ' << FormatCodePoint(code) << " (" << count << ')';
  }
  inv.out << '\n';
}

}  // namespace

int RunMigrate(const Invocation& inv) {
  const auto parsed = ParseArguments(inv, {{"--map", true}});
  if (!parsed) return kExitBadUsage;
  const Arguments& a = *parsed;
  const auto mapPath = a.Value("--map");
  if (!mapPath || mapPath->empty()) return inv.BadUsage("migrate needs --map MAP.tsv");
  if (a.values.size() != 2) return inv.BadUsage("give IN and OUT");
  const std::string& in = a.values[0];
  const std::string& out = a.values[1];
  // A "-" for either name is refused, because both must be paths on disk.
  if (in == "-" || out == "-") return inv.BadUsage("IN and OUT are files");
  // This is checked before anything is read, so a migration never reads its input and then
  // overwrites it.
  if (SameFile(in, out)) {
    return inv.UserError(PrintableText(out) +
                         " is the input file itself; migrate writes a new file and never over IN");
  }

  // error is shared by every read and parse below, and each failure returns right after setting
  // it.
  std::string error;
  // The map is read and parsed before the input, so a bad map is reported without reading the
  // input.
  const auto mapText = ReadInput(*mapPath, kMapLimit, error);
  if (!mapText) return inv.UserError(error);
  const auto map = MigrationMap::Parse(*mapText, error);
  if (!map) return inv.UserError(PrintableText(*mapPath) + ": " + error);
  const auto input = ReadInput(in, kInputLimit, error);
  if (!input) return inv.UserError(error);

  MigrationTally tally;
  std::string result;
  std::optional<DocumentMigration> document;
  // A zip signature sends the input down the OpenDocument path; document stays empty for plain
  // text, which later decides whether the parts list is printed.
  if (LooksLikeZip(*input)) {
    document = MigrateOpenDocument(*input, *map, tally, error);
    if (!document) return inv.UserError(PrintableText(in) + ": " + PrintableText(error));
    result = std::move(document->bytes);
  } else {
    // A UTF-16 byte order mark at the start is refused with a conversion hint, before the UTF-8
    // check would report it as an invalid byte at offset 0.
    if (input->starts_with("\xFF\xFE") || input->starts_with("\xFE\xFF")) {
      return inv.UserError(PrintableText(in) +
                           ": UTF-16 text; convert it to UTF-8 first (iconv -f UTF-16 -t UTF-8)");
    }
    if (const auto bad = FindInvalidUtf8(*input)) {
      return inv.UserError(PrintableText(in) +
                           ": not UTF-8 text (nor an OpenDocument file): invalid byte at offset " +
                           std::to_string(*bad));
    }
    result = MigrateUtf8(*input, *map, tally);
  }
  // errno is read right after the failed replace, before anything else can change it; the summary
  // is printed only once the output is written.
  if (!core::ReplaceFileContents(out, result)) {
    return inv.UserError(core::ReplaceFailureText(out, errno));
  }

  PrintSummary(inv, *map, tally);
  if (document) {
    inv.out << "parts rewritten:";
    for (const std::string& part : document->changedParts) inv.out << ' ' << PrintableText(part);
    inv.out << (document->changedParts.empty() ? " none\n" : "\n");
    // A signed document with no changed parts comes back byte for byte, so its signatures still
    // match and no note is given.
    if (document->signed_ && !document->changedParts.empty()) {
      inv.err << kProgramName << ": note: the document's digital signatures no longer match its text\n";
    }
  }
  return kExitSuccess;
}

}  // namespace eudctool
