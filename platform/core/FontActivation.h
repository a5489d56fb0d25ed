// Telling fontconfig about a font file the suite has just put into (or taken
// out of) a fonts folder, the way installing a font on Windows made it
// usable at once: this process sees the change immediately, and every other
// program after the folder's fontconfig cache has been rebuilt
// (RebuildFontCache in FontCache.h).
#pragma once

#include <string>
#include <vector>

namespace core {

// Makes this process's fontconfig list the font in file, also when its
// folder is not one the configuration scans. False when fontconfig cannot
// read the file as a font.
bool ActivateFontFile(const std::string& file);

// Forgets a font file this process activated (call after deleting it): the
// configuration is reloaded and the other activated files are added again.
// Returns whether the reload worked.
bool DeactivateFontFile(const std::string& file);
// The same for several files at once, with one reload.
bool DeactivateFontFiles(const std::vector<std::string>& files);

}  // namespace core
