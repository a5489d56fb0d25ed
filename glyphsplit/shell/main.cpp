// glyphsplit: extracts the EUDC characters of library fonts into EUDC files
// of their own and links them to their faces.
#include <iostream>
#include <string>
#include <vector>

#include "glyphsplit/BatchMode.h"
#include "glyphsplit/FaceTable.h"
#include "glyphsplit/shell/Application.h"
#include "platform/ui/Startup.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (glyphsplit::WantsBatchMode(args)) {
    return glyphsplit::RunBatchMode(args, glyphsplit::ProgramFolder(), std::cout, std::cerr);
  }
  if (const int status = ui::ReportMissingDisplay("glyphsplit", "for scripts see glyphsplit --help"))
    return status;
  return glyphsplit::RunGlyphsplitWindow(argc, argv, glyphsplit::FaceTableOption(args));
}
