/*
 * Gives eudctool's commands one argument parser: it calls the suite's command-line parser with
 * eudctool's rules and turns each parse fault into a message. The second overload also reports
 * that message as bad usage.
 */
#include "tools/eudctool/Arguments.h"

namespace eudctool {

std::optional<Arguments> ParseArguments(std::span<const std::string> args,
                                        std::initializer_list<OptionSpec> known, std::string& error) {
  core::CommandLineRules rules;
  // With this rule an option cannot take an argument that looks like an option as its value, so
  // "--code --into" reports --code as needing a value.
  rules.valueMayLookLikeOption = false;
  core::ArgumentError fault;
  auto parsed = core::ParseCommandLine(args, std::span(known.begin(), known.size()), rules, fault);
  if (parsed) return parsed;
  switch (fault.fault) {
    case core::ArgumentFault::GivenTwice: error = fault.argument + " is given twice"; break;
    case core::ArgumentFault::MissingValue: error = fault.argument + " needs a value"; break;
    // Any fault other than the two named here, including an unknown option, is worded as an
    // unknown option.
    default: error = "unknown option '" + fault.argument + "'"; break;
  }
  return std::nullopt;
}

std::optional<Arguments> ParseArguments(const Invocation& inv, std::initializer_list<OptionSpec> known) {
  std::string error;
  auto parsed = ParseArguments(inv.args, known, error);
  // BadUsage's exit status is dropped here; the caller sees nullopt and returns kExitBadUsage
  // itself.
  if (!parsed) inv.BadUsage(error);
  return parsed;
}

}  // namespace eudctool
