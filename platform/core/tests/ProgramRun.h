// Another program run from a test as a user runs it from a shell, with what
// it printed and how it exited, for the test folders that check a program's
// output or feed its files to an outside tool.
#pragma once

#include <string>
#include <vector>

namespace fixture {

struct ProgramRun {
  int status = -1;  // exit status; -1 when it could not run or was killed
  std::string out;
  std::string err;
};

// Runs a program (found through PATH when not a path) with exactly these
// arguments in the folder (a fresh temporary one when none is given),
// standard input empty. Output goes to files rather than pipes, so a long
// listing cannot block.
ProgramRun RunProgram(const std::vector<std::string>& argv, const std::string& folder = {});

}  // namespace fixture
