/*
 * Turns fontroll's arguments into a run mode and carries out the modes that need no window.
 * ParseCommandLine runs first, and its result goes to RunBatchMode. That prints the usage text,
 * prints the list built from BuildStatusReport through ListText together with refusal reasons on
 * the error stream, or reports bad usage. It then returns one of the three exit statuses. Window
 * mode is not carried out here; passed to RunBatchMode, it is reported as bad usage.
 */
#include "fontroll/BatchMode.h"

#include <ostream>

#include "fontroll/StatusList.h"
#include "platform/core/CommandLine.h"
#include "suite/BuildSettings.h"

namespace fontroll {

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  // No arguments means the window. More than one argument is refused before option parsing, so
  // "--list --help" is bad usage.
  if (arguments.empty()) return {RunMode::Window, {}};
  if (arguments.size() > 1) return {RunMode::BadUsage, "too many arguments"};
  static constexpr core::OptionSpec kOptions[] = {{"--list"}, {"--help"}, {"-h"}};
  core::CommandLineRules rules;
  // With maxValues 0 no option takes a value, so any argument other than the three options fails
  // to parse, and error.argument names it.
  rules.maxValues = 0;
  core::ArgumentError error;
  const auto parsed = core::ParseCommandLine(arguments, kOptions, rules, error);
  if (!parsed) return {RunMode::BadUsage, "unknown argument '" + error.argument + "'"};
  // Exactly one known option is present here: "--list" gives List, and "--help" or "-h" gives
  // Help.
  return {parsed->Has("--list") ? RunMode::List : RunMode::Help, {}};
}

// The face prefix and the OS/2 vendor id come from the build settings and are spliced between
// literal pieces. The leading std::string lets those pieces join with + at all.
std::string UsageText() {
  return std::string(
             "Usage: fontroll [--list | --help]\n"
             "\n"
             "Lists the installed fonts of the font library (TrueType fonts with the Big5\n"
             "character set whose face name begins with \"") +
         suite::libraryFacePrefix +
         "\"), whether each carries the full\n"
         "character set, and where its file lies.\n"
         "\n"
         "Without arguments the list is shown in a window.\n"
         "\n"
         "  --list   print the list instead, one face per line in the window's order:\n"
         "           face name, status, file path (empty when the file was not found),\n"
         "           separated by tabs, in UTF-8. The status is\n"
         "             全  full set: code C940 maps to a glyph with outline data\n"
         "             常  common characters only: code C940 maps to an empty glyph\n"
         "             無  not available: no file, not a library font (OS/2 vendor\n"
         "                 " +
         suite::libraryVendorId +
         "), a font the font-library tools refuse (damaged\n"
         "                 tables, em values out of range), or code C940 not mapped;\n"
         "                 why a font is refused goes to standard error, one line each\n"
         "  --help   show this text\n"
         "\n"
         "Exit status: 0 success, 1 error, 2 bad usage.\n";
}

// Every line ends in '\n', the last one included, and an empty list gives an empty string.
std::string ListText(const std::vector<StatusLine>& lines) {
  std::string text;
  for (const StatusLine& line : lines) {
    text += line.faceName;
    text += '\t';
    text += StatusCharacter(line.status);
    text += '\t';
    text += line.path;
    text += '\n';
  }
  return text;
}

int RunBatchMode(const CommandLine& commandLine, std::ostream& out, std::ostream& err) {
  switch (commandLine.mode) {
    case RunMode::Help:
      out << UsageText();
      out.flush();
      break;
    case RunMode::List: {
      // The reports are built once and serve both the list and the error lines, so both name the
      // same faces in the same order.
      const std::vector<FaceReport> reports = BuildStatusReport();
      std::vector<StatusLine> lines;
      for (const FaceReport& report : reports) lines.push_back(report.line);
      out << ListText(lines);
      // The list is flushed before any refusal reason goes to err.
      out.flush();
      // Why the tools refuse a font the list shows as not available.
      for (const FaceReport& report : reports)
        if (report.fault != fontstore::LibraryFontFault::None)
          err << "fontroll: " << report.line.faceName << ": not usable: " << report.detail << '\n';
      break;
    }
    case RunMode::BadUsage:
    case RunMode::Window:
      // Window mode arrives here with an empty problem and prints "no batch mode given".
      err << "fontroll: " << (commandLine.problem.empty() ? "no batch mode given" : commandLine.problem)
          << " (try fontroll --help)\n";
      return kExitBadUsage;
  }
  // If writing to out failed after Help or List, the stream is in a failed state, and the exit
  // status becomes 1 instead of 0.
  if (!out) {
    err << "fontroll: cannot write the output\n";
    return kExitFailure;
  }
  return kExitSuccess;
}

}  // namespace fontroll
