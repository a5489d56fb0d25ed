// monocode: text in a library font as single-byte symbol fonts.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "monocode/BatchMode.h"
#include "monocode/app/Application.h"

int main(int argc, char** argv) {
  if (argc > 1) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return monocode::RunBatch(args, std::cout, std::cerr);
  }
  if (!monocode::HasDisplay()) {
    std::fputs(
        "monocode needs a display: run it in a desktop session, or start Xvfb (Xvfb :99 &) and set "
        "DISPLAY=:99; or use the batch mode (monocode --help)\n",
        stderr);
    return 1;
  }
  return monocode::RunMonocode(argc, argv);
}
