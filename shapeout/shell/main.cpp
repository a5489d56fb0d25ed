// shapeout: text outlines of a library font as EPS, Illustrator, DXF, CGM
// and SVG drawings. With arguments it runs as a batch command.
#include <iostream>
#include <string>
#include <vector>

#include "platform/ui/Startup.h"
#include "shapeout/BatchMode.h"
#include "shapeout/shell/Application.h"

int main(int argc, char** argv) {
  if (argc > 1) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return shapeout::RunBatch(args, std::cout, std::cerr);
  }
  if (const int status =
          ui::ReportMissingDisplay("shapeout", "for a file without a window see 'shapeout --help'"))
    return status;
  return shapeout::RunShapeout(argc, argv);
}
