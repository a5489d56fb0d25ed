// fontroll: the font-library status list.
#include <iostream>
#include <string>
#include <vector>

#include "fontroll/BatchMode.h"
#include "fontroll/shell/Application.h"
#include "platform/ui/Startup.h"

int main(int argc, char** argv) {
  const fontroll::CommandLine commandLine =
      fontroll::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (commandLine.mode != fontroll::RunMode::Window)
    return fontroll::RunBatchMode(commandLine, std::cout, std::cerr);
  if (const int status = ui::ReportMissingDisplay("fontroll", "or use fontroll --list")) return status;
  return fontroll::RunStatusWindow(argc, argv);
}
