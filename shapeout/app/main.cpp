// shapeout: text outlines of a library font as EPS, Illustrator, DXF, CGM
// and SVG drawings. With arguments it runs as a batch command.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "shapeout/BatchMode.h"
#include "shapeout/app/Application.h"

int main(int argc, char** argv) {
  if (argc > 1) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return shapeout::RunBatch(args, std::cout, std::cerr);
  }
  if (!shapeout::HasDisplay()) {
    std::fputs(
        "shapeout needs a display: run it in a desktop session, or start Xvfb (Xvfb :99 &) and "
        "set DISPLAY=:99; for a file without a window see 'shapeout --help'\n",
        stderr);
    return 1;
  }
  return shapeout::RunShapeout(argc, argv);
}
