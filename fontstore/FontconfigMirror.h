// The EUDC links as every other program on the desktop sees them: a
// fontconfig configuration file of the suite's own, generated from the links.
//
// fontconfig is shared by the whole desktop, so the file changes nothing but
// where the drawn codes come from:
// - A linked EUDC file is reached through a symbolic link in a folder the
//   suite owns (FontconfigLinkFolder), never through the folder it sits in,
//   so no other file becomes a font. At scan time it gets a family name of
//   its own and a character set of exactly its drawn codes.
// - Its family is put after the linked face, never before it: asking for
//   the face still gives the face. A font of the face that has glyphs of its
//   own at drawn codes is reached through the suite's folder as well, with
//   those codes taken out of its character set (the original file is
//   rejected), so programs that fall back by coverage take exactly the drawn
//   codes from the EUDC file.
// - The default EUDC file is put after every other installed family, with
//   that family's binding, and takes its drawn codes out of those fonts the
//   same way.
//
// fontconfig does not notice a changed scan rule by itself, so whenever the
// generated text or the links change, the cache of the suite's folder (and no
// other) is rebuilt.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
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

// $XDG_DATA_HOME/eudc-suite/fonts (under EUDC_SUITE_PREFIX=P, P/data/fonts):
// the only folder the file makes a font folder; it holds nothing but the
// suite's symbolic links.
std::string FontconfigLinkFolder();

struct FontconfigMirror {
  std::string text;                   // the configuration file's contents
  std::vector<std::string> folders;   // font folders it names (the link folder)
  // The symbolic links the text describes: (name in the link folder, target).
  std::vector<std::pair<std::string, std::string>> links;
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

// A link of an EUDC set installed for every user of a machine: the face
// (kSystemDefaultEudcFont for the set's default file), the file where it is
// installed and the codes it draws.
struct MachineEudcLink {
  std::string face;
  std::string path;
  std::vector<std::uint16_t> drawn;
};

// The fontconfig file of such a set, for /etc/fonts/conf.d: the same rules
// as a user's links, with the files found where they are installed (a font
// folder fontconfig reads already). The machine's other fonts are not known
// when the set is built: the fonts of a linked face (for the default file,
// every font) give their own glyphs at the drawn codes away by scan rules,
// which take effect when the caches are rebuilt in full. It is read before the
// users' own files (its number is lower than 50), so a user's link of a face
// comes before the set's. nullopt, with the reason, for a face or path that
// cannot be written into the file.
std::optional<std::string> MachineEudcSetConfig(const std::vector<MachineEudcLink>& links, std::string* problem);

// Writes the configuration when its text differs from the file on disk
// (crash-safe) and sets the link folder to hold exactly the links it
// describes, then rebuilds the fontconfig cache of the link folder (under a
// suite prefix only when FONTCONFIG_FILE names a configuration, which is then
// the one that reads the file). A file of an older form is replaced like any
// other; the folders it named are left alone. A failed cache rebuild is
// reported, the file stays written (the next update tries again).
MirrorUpdate UpdateFontconfigMirror();

// Whether the file on disk holds exactly what BuildFontconfigMirror gives and
// the link folder holds exactly its links.
bool FontconfigMirrorIsCurrent();

}  // namespace fontstore
