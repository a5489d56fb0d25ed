/*
 * Entry point of eudctool. RunTool passes the argument list to Dispatch, which finds the command
 * named by the first word in AllCommands and runs it with an Invocation holding the remaining
 * arguments and both streams. Help is handled before any command runs: through the help word, a
 * bare -h or --help, or -h or --help anywhere after a command. Exit statuses are 0, 1 for errors
 * in what was asked, and 2 for bad usage; RunTool also turns a failed flush of the output into 1.
 */
#include <algorithm>
#include <string>

#include "tools/eudctool/Command.h"

namespace eudctool {
namespace {

bool IsHelpOption(std::string_view arg) { return arg == "--help" || arg == "-h"; }

// Searches linearly; the first command with exactly that name wins, and nullptr is returned when
// none matches.
const Command* FindCommand(std::string_view name) {
  for (const Command& command : AllCommands()) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

std::string UsageLine(const Command& command) {
  std::string line = "usage: " + std::string(kProgramName) + " " + std::string(command.name);
  if (!command.usage.empty()) line += " " + std::string(command.usage);
  return line;
}

void PrintToolHelp(std::ostream& out) {
  out << "usage: " << kProgramName << " COMMAND [ARGUMENTS]\n\n"
      << "Works on Big5 end-user-defined characters (EUDC) and their fonts.\n\n"
      << "commands:\n";
  // Width of the longest synopsis, so that every summary starts in one column two spaces past it.
  // Example: synopses of 11 and 4 characters get 2 and 9 spaces of padding.
  std::size_t width = 0;
  for (const Command& command : AllCommands()) {
    width = std::max(width, command.name.size() + 1 + command.usage.size());
  }
  for (const Command& command : AllCommands()) {
    std::string synopsis = std::string(command.name);
    if (!command.usage.empty()) synopsis += " " + std::string(command.usage);
    out << "  " << synopsis << std::string(width - synopsis.size() + 2, ' ') << command.summary << '\n';
  }
  out << "\nRun '" << kProgramName << " help COMMAND' or '" << kProgramName
      << " COMMAND --help' for the help of a command.\n"
      << "Exit status: 0 on success, 1 on an error in what was asked, 2 on bad usage.\n";
}

void PrintCommandHelp(const Command& command, std::ostream& out) {
  out << UsageLine(command) << "\n\n" << command.summary << '\n';
  if (!command.details.empty()) out << '\n' << command.details << '\n';
}

int ToolUsageError(std::ostream& err, std::string_view message) {
  err << kProgramName << ": " << message << '\n'
      << "Run '" << kProgramName << " --help' for the list of commands.\n";
  return kExitBadUsage;
}

int RunHelp(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    PrintToolHelp(out);
    return kExitSuccess;
  }
  if (args.size() > 1) return ToolUsageError(err, "help takes at most one command name");
  const Command* command = FindCommand(args[0]);
  if (!command) return ToolUsageError(err, "unknown command '" + args[0] + "'");
  PrintCommandHelp(*command, out);
  return kExitSuccess;
}

// Order matters here: 'help', -h and --help are taken before the option check, so they are never
// reported as unknown options.
int Dispatch(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return ToolUsageError(err, "no command given");
  const std::string& name = args[0];
  const auto rest = args.subspan(1);
  if (name == "help") return RunHelp(rest, out, err);
  if (IsHelpOption(name)) {
    if (!rest.empty()) return ToolUsageError(err, name + " takes no arguments");
    PrintToolHelp(out);
    return kExitSuccess;
  }
  if (IsOption(name)) return ToolUsageError(err, "unknown option '" + name + "'");

  const Command* command = FindCommand(name);
  if (!command) return ToolUsageError(err, "unknown command '" + name + "'");
  // Any -h or --help among the arguments, even one given as an option's value, shows the command's
  // help and skips parsing the rest.
  if (std::any_of(rest.begin(), rest.end(), [](const std::string& a) { return IsHelpOption(a); })) {
    PrintCommandHelp(*command, out);
    return kExitSuccess;
  }
  return command->run(Invocation{*command, rest, out, err});
}

}  // namespace

int Invocation::UserError(std::string_view message) const {
  err << kProgramName << ": " << message << '\n';
  return kExitUserError;
}

// Unlike UserError, bad usage also repeats the command's usage line.
int Invocation::BadUsage(std::string_view message) const {
  err << kProgramName << ": " << message << '\n' << UsageLine(command) << '\n';
  return kExitBadUsage;
}

int RunTool(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  int status = Dispatch(args, out, err);
  // A full disk or a closed pipe must not pass for success.
  if (!out.flush()) {
    err << kProgramName << ": cannot write the output\n";
    if (status == kExitSuccess) status = kExitUserError;
  }
  return status;
}

}  // namespace eudctool
