// Start-up of glyphsplit's window: the display check, the face table, the
// main dialog.
#pragma once

#include <string>

namespace glyphsplit {


// The window program: the application, the face table (faceTableFile when
// given, else the usual places), the main dialog until it closes.
int RunGlyphsplitWindow(int argc, char** argv, const std::string& faceTableFile);

}  // namespace glyphsplit
