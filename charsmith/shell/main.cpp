// charsmith: the EUDC character editor.
#include <cstdio>

#include "charsmith/shell/Application.h"

int main(int argc, char** argv) {
  if (!charsmith::HasDisplay()) {
    std::fputs(
        "charsmith needs a display: run it in a desktop session, or start Xvfb (Xvfb :99 &) and "
        "set DISPLAY=:99\n",
        stderr);
    return 1;
  }
  return charsmith::RunCharsmith(argc, argv);
}
