// Start-up of the exporter: the window, then the font dialog at once.
#pragma once

#include <memory>

namespace shapeout {

class CMainWindow;

// Registers the strings and the message box title; once per process.
void InitialiseResources();
// Creates and shows the window and posts the font command, so that the
// font dialog is the first thing the user sees.
std::unique_ptr<CMainWindow> StartWindow();
// The whole program after the display check.
int RunShapeout(int argc, char** argv);

}  // namespace shapeout
