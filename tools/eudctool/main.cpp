#include <iostream>
#include <string>
#include <vector>

#include "tools/eudctool/Command.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> args(argv + 1, argv + argc);
  return eudctool::RunTool(args, std::cout, std::cerr);
}
