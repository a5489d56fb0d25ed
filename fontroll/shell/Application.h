// fontroll's start: the status dialog as the main window.
#pragma once

namespace fontroll {


// Shows the status dialog modally; returns when it has closed.
int RunStatusWindow(int argc, char** argv);

}  // namespace fontroll
