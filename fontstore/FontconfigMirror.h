// The EUDC links as every other program on the desktop sees them: a
// fontconfig configuration file of the suite's own, generated from the links.
//
// For each linked EUDC file the file gets, at scan time, a family name of its
// own and a character set of exactly the codes it has drawn; that family is
// put in front of the linked face's family, so a drawn EUDC character comes
// from the file and everything else (the undrawn codes included) from the
// face. The default EUDC file stands in front of every face without a link of
// its own. The folders of the linked files are font folders.
//
// fontconfig does not notice a changed scan rule by itself, so whenever the
// generated text changes, the caches of the folders concerned are rebuilt.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fontstore {

// $XDG_CONFIG_HOME/fontconfig/conf.d/60-eudc-suite.conf, which fontconfig's
// standard configuration reads for the user; under EUDC_SUITE_PREFIX=P it is
// P/fontconfig/conf.d/60-eudc-suite.conf, for a configuration of P's own to
// include.
std::string FontconfigMirrorPath();

// The Unicode code points (U+E000 ... U+F848) of the EUDC codes whose glyphs
// in the EUDC file have outline data; nullopt when the file cannot be read
// as an EUDC file.
std::optional<std::vector<std::uint16_t>> DrawnCodePoints(const std::string& eudcPath);

// The family name a linked file gets: its name and a short hash of its path,
// so two files of the same name in different folders stay apart.
std::string MirrorFamilyName(const std::string& eudcPath);

struct FontconfigMirror {
  std::string text;                   // the configuration file's contents
  std::vector<std::string> folders;   // folders of the files it describes
  std::vector<std::string> problems;  // links left out, and why (UTF-8)
};

// The configuration for the links in the registry now.
FontconfigMirror BuildFontconfigMirror();

struct MirrorUpdate {
  bool ok = true;
  bool written = false;  // the file changed on disk
  std::string error;     // what failed, when !ok
  std::vector<std::string> problems;
};

// Writes the configuration when its text differs from the file on disk
// (crash-safe), then rebuilds the fontconfig caches of the folders the old
// and the new text describe (under a suite prefix only when FONTCONFIG_FILE
// names a configuration, which is then the one that reads the file). A failed
// cache rebuild is reported, the file stays written (the next update tries
// again).
MirrorUpdate UpdateFontconfigMirror();

// Whether the file on disk holds exactly what BuildFontconfigMirror gives.
bool FontconfigMirrorIsCurrent();

}  // namespace fontstore
