// Telling fontconfig about font files the suite has written: the running
// process learns of a new file at once, and every other program through the
// folder's cache, which fc-cache rebuilds.
#pragma once

#include <string>

namespace core {

// Rebuilds fontconfig's cache of one folder (`fc-cache -f FOLDER`), under the
// fontconfig configuration in force (FONTCONFIG_FILE included), so programs
// started from now on see the folder's fonts as they are on disk and as the
// configuration's scan rules describe them. False, with the reason in error,
// when fc-cache cannot be run or fails.
bool RebuildFontCache(const std::string& folder, std::string* error = nullptr);

}  // namespace core
