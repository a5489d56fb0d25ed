// fontroll's command line: no arguments shows the status window; --list
// prints the same list for scripts; --help explains both.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "fontroll/StatusLine.h"

namespace fontroll {

enum class RunMode { Window, List, Help, BadUsage };

struct CommandLine {
  RunMode mode = RunMode::Window;
  std::string problem;  // for BadUsage: what was wrong, one line
};

// The arguments after the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

std::string UsageText();

// One line per entry, in the given order: face name, status character and
// path (empty when there is none), separated by tabs, in UTF-8.
std::string ListText(const std::vector<StatusLine>& lines);

// Exit statuses of the batch mode.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitBadUsage = 2;

// Runs a batch mode (List, Help or BadUsage) and returns the exit status.
int RunBatchMode(const CommandLine& commandLine, std::ostream& out, std::ostream& err);

}  // namespace fontroll
