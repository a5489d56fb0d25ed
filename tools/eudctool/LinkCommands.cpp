/*
 * Implements the links, link and unlink commands over the per-user EUDC links in the registry.
 * Link and unlink hold a Suspension of system EUDC for their whole run. It is declared before any
 * registry write and released by its destructor on every return, so MirrorLinksAfterChange also
 * runs while EUDC is still suspended. Link and unlink each read the registry back after writing
 * and count the change as made only if the read-back agrees.
 */
#include "tools/eudctool/LinkCommands.h"

#include <filesystem>

#include "fontstore/EudcFontDocument.h"
#include "fontstore/EudcFontFile.h"
#include "fontstore/EudcLink.h"
#include "fontstore/StoreError.h"
#include "tools/eudctool/Arguments.h"
#include "tools/eudctool/FontconfigCommand.h"
#include "tools/eudctool/ToolSupport.h"

namespace eudctool {
namespace {

namespace fs = std::filesystem;

// Holds the EUDC suspension for a change of links; resumes on every path.
class Suspension {
 public:
  // held_ records whether suspending succeeded. The destructor re-enables EUDC only in that case,
  // so a failed suspension is never followed by an enable.
  Suspension() : held_(fontstore::SetSystemEudcEnabled(false)) {}
  ~Suspension() {
    if (held_) fontstore::SetSystemEudcEnabled(true);
  }
  Suspension(const Suspension&) = delete;
  Suspension& operator=(const Suspension&) = delete;
  bool Held() const { return held_; }

 private:
  bool held_;
};

int CannotSuspend(const Invocation& inv) {
  return inv.UserError(fontstore::StoreErrorText(fontstore::StoreError::CannotSuspend));
}

}  // namespace

int RunLinks(const Invocation& inv) {
  if (!inv.args.empty()) return inv.BadUsage("links takes no arguments");
  // Per-user links come first. Machine-wide sets follow with an extra "system:" column naming
  // their set.
  for (const auto& [face, path] : fontstore::ListEudcLinks()) {
    inv.out << PrintableText(face) << '\t' << PrintableText(path) << '\n';
  }
  // The sets installed for every user, read-only, after the user's own.
  for (const fontstore::MachineEudcSetLink& link : fontstore::ListMachineEudcLinks()) {
    inv.out << PrintableText(link.face) << '\t' << PrintableText(link.path) << "\tsystem:" << PrintableText(link.set)
            << '\n';
  }
  return kExitSuccess;
}

int RunLink(const Invocation& inv) {
  const auto a = ParseArguments(inv);
  if (!a) return kExitBadUsage;
  if (a->values.size() != 2) return inv.BadUsage("link takes a face and a file");
  const std::string& face = a->values[0];
  if (face.empty()) return inv.BadUsage("the face name is empty");
  std::error_code ec;
  // The registry stores an absolute, lexically normalised path, so "a/../x.tte" given from /w
  // becomes "/w/x.tte". The read-back check at 749 compares against this exact string.
  const std::string path = fs::absolute(a->values[1], ec).lexically_normal().string();
  if (ec) return inv.UserError("cannot tell the full path of " + a->values[1]);

  // The key is ensured before suspending, so a registry failure here needs no resume.
  if (!fontstore::EnsureEudcKey()) return inv.UserError("cannot open the EUDC links in the registry");
  Suspension suspension;
  if (!suspension.Held()) return CannotSuspend(inv);

  bool created = false;
  if (fs::exists(path, ec)) {
    // Checked as opening it for editing does, so no program is pointed at a
    // damaged font.
    fontstore::EudcFontDocument document;
    // An existing file is opened as editing would open it. A damaged file is refused before any
    // link points to it.
    if (!document.Open(face, path)) return inv.UserError(path + ": 這不是一個正確的外字檔案。");
  } else {
    if (!fontstore::CreateEudcFontFile(path)) return inv.UserError(CreateFailedText(path));
    created = true;
  }
  // A write that returns true but reads back differently is still treated as failure.
  if (!fontstore::WriteEudcLink(face, path) || fontstore::ReadEudcLink(face) != path) {
    // Leave nothing behind when the link could not be made.
    if (created) fs::remove(path, ec);
    return inv.UserError("cannot write the link of " + face + " to the registry");
  }
  inv.out << face << " -> " << path << (created ? " (created)" : "") << '\n';
  MirrorLinksAfterChange(inv);
  return kExitSuccess;
}

int RunUnlink(const Invocation& inv) {
  const auto a = ParseArguments(inv);
  if (!a) return kExitBadUsage;
  if (a->values.size() != 1) return inv.BadUsage("unlink takes a face");
  const std::string& face = a->values[0];
  Suspension suspension;
  if (!suspension.Held()) return CannotSuspend(inv);
  // An empty read-back means the face has no link. The same test after DeleteEudcLink confirms the
  // removal.
  if (fontstore::ReadEudcLink(face).empty()) return inv.UserError(face + " has no EUDC link");
  if (!fontstore::DeleteEudcLink(face) || !fontstore::ReadEudcLink(face).empty())
    return inv.UserError("cannot remove the link of " + face);
  inv.out << face << ": unlinked\n";
  MirrorLinksAfterChange(inv);
  return kExitSuccess;
}

}  // namespace eudctool
