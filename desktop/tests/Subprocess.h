// Runs a program from an argument vector (never through a shell) and
// collects what it printed.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace desktop_tests {

struct RunResult {
  int exitCode = -1;   // -1 when the program could not be started or was killed
  std::string output;  // standard output and standard error, interleaved
};

// `environment` entries are set (or, with an empty value, removed) on top of
// the test's own environment.
RunResult RunProgram(const std::vector<std::string>& argv,
                     const std::map<std::string, std::string>& environment = {});

}  // namespace desktop_tests
