#include "tools/eudctool/PackageFormat.h"

#include <algorithm>

namespace eudctool {
namespace {

bool IsAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Characters allowed in an upstream part or a revision. allowHyphen is set only for the upstream
// part, and only when a revision follows, because the last hyphen is what splits the two.
bool AllOf(std::string_view text, bool allowHyphen) {
  return std::all_of(text.begin(), text.end(), [allowHyphen](char c) {
    return IsAlnum(c) || c == '.' || c == '+' || c == '~' || (allowHyphen && c == '-');
  });
}

// Rebuilds the caches of the machine's font folders in full: the set's
// fontconfig file changes what other fonts are taken to draw, which only a
// rescan of them applies. A failure must not leave the package half
// configured; programs still see the set's files, from a cache made at
// their start. Installed into another root (dpkg --root, which sets
// DPKG_ROOT) the fonts and caches are that system's, rebuilt there.
constexpr char kCacheRebuild[] =
    "    if [ -z \"${DPKG_ROOT:-}\" ] && command -v fc-cache >/dev/null 2>&1; then\n"
    "      fc-cache -s -f || true\n"
    "    fi\n";

}  // namespace

// The name must be 2 to 64 characters long, and its first character a lower-case letter or digit:
// "ab" passes, while "a", "Ab" and "+ab" fail.
bool IsValidPackageName(std::string_view name) {
  if (name.size() < 2 || name.size() > 64) return false;
  if (!((name[0] >= 'a' && name[0] <= 'z') || IsDigit(name[0]))) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || IsDigit(c) || c == '+' || c == '-' || c == '.';
  });
}

// Removes an epoch up to the first colon, then a revision after the last hyphen, and checks what
// is left. Example: "1:2.0-rc-3" gives epoch "1", revision "3" and upstream "2.0-rc", whose hyphen
// is allowed because a revision exists. "2.0-" fails on its empty revision, and "1:a" fails
// because its upstream part does not start with a digit.
bool IsValidPackageVersion(std::string_view version) {
  if (version.empty() || version.size() > 100) return false;
  std::string_view rest = version;
  if (const auto colon = rest.find(':'); colon != std::string_view::npos) {
    const std::string_view epoch = rest.substr(0, colon);
    if (epoch.empty() || epoch.size() > 9 || !std::all_of(epoch.begin(), epoch.end(), IsDigit)) return false;
    rest = rest.substr(colon + 1);
  }
  std::string_view upstream = rest;
  const auto hyphen = rest.rfind('-');
  if (hyphen != std::string_view::npos) {
    const std::string_view revision = rest.substr(hyphen + 1);
    if (revision.empty() || !AllOf(revision, false)) return false;
    upstream = rest.substr(0, hyphen);
  }
  return !upstream.empty() && IsDigit(upstream[0]) && AllOf(upstream, hyphen != std::string_view::npos);
}

// Drops everything up to and including the first colon, so "1:2.0-3" becomes "2.0-3"; a version
// without an epoch is returned whole.
std::string VersionInFileName(std::string_view version) {
  const auto colon = version.find(':');
  return std::string(colon == std::string_view::npos ? version : version.substr(colon + 1));
}

// The name goes in unchanged. A name that passed IsValidPackageName holds no '/', so the result is
// a single folder under the fixed prefix; none of these paths starts with '/'.
std::string SetFolder(std::string_view name) { return "usr/share/eudc-suite/sets/" + std::string(name); }
std::string SetFontFolder(std::string_view name) { return "usr/share/fonts/eudc-suite/" + std::string(name); }
// Read before the users' own files (50-user.conf), so that a user's link of
// a face is put before the set's.
std::string SetFontconfigAvailable(std::string_view name) {
  return "usr/share/fontconfig/conf.avail/45-eudc-suite-" + std::string(name) + ".conf";
}
std::string SetFontconfigLink(std::string_view name) {
  return "etc/fonts/conf.d/45-eudc-suite-" + std::string(name) + ".conf";
}

// Null or empty arguments fall back to the set's name and a fixed address. Either part is refused
// if it holds control characters, DEL, '<', '>' or ','. The address also needs no spaces and an
// '@' that is neither first nor last, and each part may be at most 200 bytes: "a@" and "@b" fail,
// "a@b" passes.
std::optional<std::string> SetMaintainer(std::string_view name, const char* fullName, const char* email) {
  const std::string full = fullName && *fullName ? fullName : "EUDC set " + std::string(name);
  const std::string mail = email && *email ? email : "eudc-suite@example.org";
  const auto plain = [](const std::string& text) {
    return std::none_of(text.begin(), text.end(), [](char c) {
      return static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '<' || c == '>' || c == ',';
    });
  };
  const auto at = mail.find('@');
  if (!plain(full) || !plain(mail) || mail.find(' ') != std::string::npos || at == std::string::npos ||
      at == 0 || at + 1 == mail.size() || full.size() > 200 || mail.size() > 200)
    return std::nullopt;
  return full + " <" + mail + ">";
}

std::string SetCopyright(std::string_view name, std::string_view maintainer, std::string_view year) {
  return "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
         "Upstream-Name: " +
         std::string(name) +
         "\n"
         "Comment: EUDC characters drawn for their users and packaged with eudctool package.\n"
         "\n"
         "Files: *\n"
         "Copyright: " +
         std::string(year) + " " + std::string(maintainer) +
         "\n"
         "License: other\n"
         " The characters of this set are its makers'; ask them before passing them on.\n";
}

// The date goes in as given; the two spaces before it are part of the changelog's trailer-line
// form.
std::string SetChangelog(std::string_view name, std::string_view version, std::string_view maintainer,
                         std::string_view date) {
  return std::string(name) + " (" + std::string(version) +
         ") unstable; urgency=medium\n\n"
         "  * The EUDC set as built by eudctool package.\n\n"
         " -- " +
         std::string(maintainer) + "  " + std::string(date) + "\n";
}

std::string SetControlFile(std::string_view name, std::string_view version, std::string_view maintainer,
                           std::uint64_t installedKiB) {
  const std::string n(name);
  return "Package: " + n +
         "\n"
         "Version: " +
         std::string(version) +
         "\n"
         "Architecture: all\n"
         "Maintainer: " +
         std::string(maintainer) +
         "\n"
         "Installed-Size: " +
         std::to_string(installedKiB) +
         "\n"
         "Section: fonts\n"
         "Priority: optional\n"
         "Recommends: fontconfig\n"
         "Description: EUDC characters " +
         n +
         " for every user of the machine\n"
         " The end-user-defined characters (EUDC) of the set " +
         n +
         ", made with\n"
         " eudctool package: its EUDC font files, linked for every user through\n"
         " fontconfig, so that every program shows the characters. A user's own\n"
         " EUDC links come first.\n";
}

// Rebuilds the caches on configure and when an upgrade or removal is rolled back; any other
// argument falls through to exit 0.
std::string SetPostinst() {
  return std::string(
             "#!/bin/sh\n"
             "set -e\n"
             "case \"$1\" in\n"
             "  configure|abort-upgrade|abort-remove|abort-deconfigure)\n") +
         kCacheRebuild +
         "    ;;\n"
         "esac\n"
         "exit 0\n";
}

// Rebuilds the caches after removal, purge, disappear or a rolled-back install; other arguments,
// such as upgrade, do nothing here.
std::string SetPostrm() {
  return std::string(
             "#!/bin/sh\n"
             "set -e\n"
             "case \"$1\" in\n"
             "  remove|purge|abort-install|disappear)\n") +
         kCacheRebuild +
         "    ;;\n"
         "esac\n"
         "exit 0\n";
}

}  // namespace eudctool
