// fontroll's start: the status dialog as the main window.
#pragma once

namespace fontroll {

// Whether a window system is reachable (X11, Wayland, or a Qt platform
// named explicitly).
bool HasDisplay();

// Shows the status dialog modally; returns when it has closed.
int RunStatusWindow(int argc, char** argv);

}  // namespace fontroll
