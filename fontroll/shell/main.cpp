// fontroll: the font-library status list.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "fontroll/BatchMode.h"
#include "fontroll/shell/Application.h"

int main(int argc, char** argv) {
  const fontroll::CommandLine commandLine =
      fontroll::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (commandLine.mode != fontroll::RunMode::Window)
    return fontroll::RunBatchMode(commandLine, std::cout, std::cerr);
  if (!fontroll::HasDisplay()) {
    std::fputs(
        "fontroll needs a display: run it in a desktop session, start Xvfb (Xvfb :99 &) and set "
        "DISPLAY=:99, or use fontroll --list\n",
        stderr);
    return fontroll::kExitFailure;
  }
  return fontroll::RunStatusWindow(argc, argv);
}
