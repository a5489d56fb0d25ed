/*
 * Implements the fontconfig command and the follow-up step after link changes. With --check the
 * command only compares the fontconfig mirror with the current links. With --update it rewrites
 * the mirror. With neither it prints the mirror text to standard output without writing anything.
 * Problems reported while building or updating the mirror go to standard error as "left out" lines
 * and do not change the exit status.
 */
#include "tools/eudctool/FontconfigCommand.h"

#include "fontstore/FontconfigMirror.h"
#include "tools/eudctool/Arguments.h"
#include "tools/eudctool/ToolSupport.h"

namespace eudctool {

int RunFontconfig(const Invocation& inv) {
  const auto a = ParseArguments(inv, {{"--check"}, {"--update"}});
  if (!a) return kExitBadUsage;
  if (!a->values.empty()) return inv.BadUsage("fontconfig takes no file");
  // --check and --update are separate modes. Naming both is bad usage rather than running them in
  // turn.
  if (a->Has("--check") && a->Has("--update")) return inv.BadUsage("give --check or --update, not both");

  const std::string path = fontstore::FontconfigMirrorPath();
  if (a->Has("--check")) {
    if (!fontstore::FontconfigMirrorIsCurrent()) {
      return inv.UserError(PrintableText(path) +
                           " is not up to date (eudctool fontconfig --update writes it)");
    }
    inv.out << PrintableText(path) << ": up to date\n";
    return kExitSuccess;
  }
  if (a->Has("--update")) {
    const fontstore::MirrorUpdate update = fontstore::UpdateFontconfigMirror();
    for (const std::string& problem : update.problems)
      inv.err << kProgramName << ": left out: " << PrintableText(problem) << '\n';
    if (!update.ok) return inv.UserError(PrintableText(update.error));
    // written is false when the file on disk already matched, so nothing was rewritten.
    inv.out << PrintableText(path) << (update.written ? ": written\n" : ": already up to date\n");
    return kExitSuccess;
  }
  const fontstore::FontconfigMirror mirror = fontstore::BuildFontconfigMirror();
  for (const std::string& problem : mirror.problems)
    inv.err << kProgramName << ": left out: " << PrintableText(problem) << '\n';
  inv.out << mirror.text;
  return kExitSuccess;
}

// Only a failed update is reported. The warning goes to standard error and the caller's exit
// status is untouched, so the glyph or link change still counts as done.
void MirrorLinksAfterChange(const Invocation& inv) {
  const fontstore::MirrorUpdate update = fontstore::UpdateFontconfigMirror();
  if (!update.ok) {
    inv.err << kProgramName
            << ": warning: other programs do not see the change yet: " << PrintableText(update.error) << '\n';
  }
}

}  // namespace eudctool
