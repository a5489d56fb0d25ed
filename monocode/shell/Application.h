// Start-up of the transcoder's window: the strings, the window, and the font
// dialog posted so that it is the first thing the user sees.
#pragma once

#include <memory>

namespace monocode {

class CMainWindow;

void InitialiseResources();
std::unique_ptr<CMainWindow> StartWindow();
int RunMonocode(int argc, char** argv);

}  // namespace monocode
