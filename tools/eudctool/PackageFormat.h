// What goes into an EUDC set's Debian package besides the fonts: the checks
// of its name and version (both end up in control files, file names and
// paths), its control file and its maintainer scripts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace eudctool {

// A Debian package name: lower-case letters, digits, '+', '-' and '.',
// at least two, starting with a letter or digit (at most 64 here).
bool IsValidPackageName(std::string_view name);

// A Debian version: [epoch:]upstream[-revision], the epoch digits, the
// upstream part starting with a digit and made of letters, digits and
// . + ~ (and '-' when there is a revision), the revision of letters,
// digits and . + ~ (at most 100 characters here).
bool IsValidPackageVersion(std::string_view version);

// The version as it stands in the package's file name: without the epoch.
std::string VersionInFileName(std::string_view version);

// <data dir>/eudc-suite/sets/NAME, the fonts' folder and the fontconfig
// file's names, relative to the root.
std::string SetFolder(std::string_view name);
std::string SetFontFolder(std::string_view name);
std::string SetFontconfigAvailable(std::string_view name);
std::string SetFontconfigLink(std::string_view name);

// The Maintainer field: "DEBFULLNAME <DEBEMAIL>" as Debian's tools take
// them from the environment, else the set's own placeholder. nullopt when
// either holds what cannot stand in a control file.
std::optional<std::string> SetMaintainer(std::string_view name, const char* fullName, const char* email);

// DEBIAN/control of the set's package.
std::string SetControlFile(std::string_view name, std::string_view version, std::string_view maintainer,
                           std::uint64_t installedKiB);

// /usr/share/doc/NAME/copyright and the changelog (before gzip) of the set.
std::string SetCopyright(std::string_view name, std::string_view maintainer, std::string_view year);
std::string SetChangelog(std::string_view name, std::string_view version, std::string_view maintainer,
                         std::string_view date);

// DEBIAN/postinst and DEBIAN/postrm: fontconfig's caches of the machine's
// font folders rebuilt (where fc-cache is installed), so that programs
// started afterwards see the set as installed, upgraded or removed, without
// a new login.
std::string SetPostinst();
std::string SetPostrm();

}  // namespace eudctool
