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
// it is edited (string 225, the standard Traditional Chinese face).
inline constexpr char kDisplayFaceName[] = "新細明體";
// Where the links live: HKEY_CURRENT_USER, this key.
inline constexpr char kEudcKeyPath[] = "EUDC\\950";

// Makes sure the key exists (called once at program start).
bool EnsureEudcKey();
// The linked path of a value name (UTF-8), or empty when there is none.
std::string ReadEudcLink(const std::string& valueName);
void WriteEudcLink(const std::string& valueName, const std::string& path);
void DeleteEudcLink(const std::string& valueName);
// Every link as (value name, path), in registry order.
std::vector<std::pair<std::string, std::string>> ListEudcLinks();

// Suspends (false) or resumes (true) EUDC processing; suspending fails while
// another program holds the suspension.
bool SetSystemEudcEnabled(bool enable);

}  // namespace fontstore
