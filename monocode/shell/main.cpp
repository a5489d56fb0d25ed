// monocode: text in a library font as single-byte symbol fonts.
#include <iostream>
#include <string>
#include <vector>

#include "monocode/BatchMode.h"
#include "monocode/shell/Application.h"
#include "platform/ui/Startup.h"

int main(int argc, char** argv) {
  // Any argument selects batch mode, which needs no display and reports through the standard
  // streams.
  if (argc > 1) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return monocode::RunBatch(args, std::cout, std::cerr);
  }
  // A nonzero status means no display was found, and it becomes the exit code.
  if (const int status = ui::ReportMissingDisplay("monocode", "or use the batch mode (monocode --help)"))
    return status;
  return monocode::RunMonocode(argc, argv);
}
