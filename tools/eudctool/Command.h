// The command table of eudctool: each command is a name, its argument
// synopsis, a one-line summary, further help and a handler. A new command is
// a handler in a file of its own and one row in Commands.cpp.
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/CommandLine.h"

namespace eudctool {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitUserError = 1;
inline constexpr int kExitBadUsage = 2;

inline constexpr std::string_view kProgramName = "eudctool";

struct Command;

// One run of a command: its arguments (after the command name) and where it
// writes. The helpers print the message and give the exit status to return.
struct Invocation {
  const Command& command;
  std::span<const std::string> args;
  std::ostream& out;
  std::ostream& err;

  int UserError(std::string_view message) const;
  int BadUsage(std::string_view message) const;
};

struct Command {
  std::string_view name;
  std::string_view usage;    // the arguments, as in "eudctool NAME USAGE"
  std::string_view summary;  // one line
  std::string_view details;  // further help, may be empty
  int (*run)(const Invocation& invocation);
};

std::span<const Command> AllCommands();

// Runs the tool on its arguments (without the program name); returns the
// exit status.
int RunTool(std::span<const std::string> args, std::ostream& out, std::ostream& err);

// True for an argument that looks like an option rather than a value.
using core::IsOption;

}  // namespace eudctool
