// The links of font faces to their EUDC files (registry key
// HKEY_CURRENT_USER\EUDC\950, one REG_SZ value per face) and the suspension
// of EUDC processing around every change of a link or a linked file.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace fontstore {

inline constexpr char kSystemDefaultEudcFont[] = "SystemDefaultEUDCFont";
// The face whose link shows the default EUDC file in system-drawn text while
// it is edited (the standard Traditional Chinese face).
inline constexpr char kDisplayFaceName[] = "新細明體";
// Where the links live: HKEY_CURRENT_USER, this key.
inline constexpr char kEudcKeyPath[] = "EUDC\\950";

// Makes sure the key exists (called once at program start).
bool EnsureEudcKey();
// The linked path of a value name (UTF-8), or empty when there is none.
std::string ReadEudcLink(const std::string& valueName);
// Sets or removes a link; true when the registry holds the change (a link
// that is not there is removed already), false when it could not be written.
[[nodiscard]] bool WriteEudcLink(const std::string& valueName, const std::string& path);
[[nodiscard]] bool DeleteEudcLink(const std::string& valueName);
// Every link as (value name, path), in registry order.
std::vector<std::pair<std::string, std::string>> ListEudcLinks();

// --- EUDC sets installed for every user of the machine ---
//
// A package made by `eudctool package` installs a set NAME: its EUDC files,
// a fontconfig file in /etc/fonts/conf.d, and the folder
// <data dir>/eudc-suite/sets/NAME (data dirs: $XDG_DATA_DIRS, by default
// /usr/local/share and /usr/share) holding
//   version        the package's version, one line
//   links          "face<TAB>path" lines, the set's links
//   readings.tsv   (optional) "method<TAB>reading<TAB>character" lines
// The set's links are read-only for the programs: a user's own link of a
// face comes first.

inline constexpr char kMachineSetsFolder[] = "eudc-suite/sets";
inline constexpr char kMachineSetVersionFile[] = "version";
inline constexpr char kMachineSetLinksFile[] = "links";
inline constexpr char kMachineSetReadingsFile[] = "readings.tsv";

struct MachineEudcSet {
  std::string name;
  std::string folder;   // <data dir>/eudc-suite/sets/NAME
  std::string version;  // empty when unreadable
};

// The installed sets, by name; a name found in two data dirs counts once,
// from the first.
std::vector<MachineEudcSet> MachineEudcSets();

struct MachineEudcSetLink {
  std::string set;
  std::string face;
  std::string path;
};

// Every link of every installed set, set by set, in file order.
std::vector<MachineEudcSetLink> ListMachineEudcLinks();

struct ReadingsImport {
  int added = 0;
  int present = 0;                    // registered already
  std::vector<std::string> problems;  // lines refused, and why (UTF-8)
};

// Registers the readings of a readings file into the user's input-method
// dictionaries; a reading registered already is not added again.
ReadingsImport ImportReadingsFile(const std::string& path);

// At a program's start: the readings of every installed set whose version
// differs from the one last imported for this user (a stamp in the suite's
// data folder), imported, and the stamp set when nothing failed.
std::vector<std::pair<std::string, ReadingsImport>> ImportNewMachineReadings();

// Suspends (false) or resumes (true) EUDC processing; suspending fails while
// another program holds the suspension.
bool SetSystemEudcEnabled(bool enable);

}  // namespace fontstore
