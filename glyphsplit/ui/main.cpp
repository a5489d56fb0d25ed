// glyphsplit: extracts the EUDC characters of library fonts into EUDC files
// of their own and links them to their faces.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "glyphsplit/BatchMode.h"
#include "glyphsplit/FaceTable.h"
#include "glyphsplit/ui/Application.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (glyphsplit::WantsBatchMode(args)) {
    return glyphsplit::RunBatchMode(args, glyphsplit::ProgramFolder(), std::cout, std::cerr);
  }
  if (!glyphsplit::HasDisplay()) {
    std::fputs(
        "glyphsplit needs a display: run it in a desktop session, or start Xvfb (Xvfb :99 &) and set "
        "DISPLAY=:99; for scripts see glyphsplit --help\n",
        stderr);
    return 1;
  }
  return glyphsplit::RunGlyphsplitWindow(argc, argv, glyphsplit::FaceTableOption(args));
}
