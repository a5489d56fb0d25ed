// The one way eudctool's commands read their arguments: values in the order
// given, and the options the command names, each a flag or an option that
// takes the next argument as its value. An option the command does not name
// is bad usage; "-" (standard input or output) is a value. The parsing is
// the suite's command-line parser with eudctool's rules and words.
#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <string>

#include "platform/core/CommandLine.h"
#include "tools/eudctool/Command.h"

namespace eudctool {

using OptionSpec = core::OptionSpec;
using Arguments = core::ParsedArguments;

// nullopt, with error saying why, when an option is unknown, given twice
// (unless repeatable) or lacks its value (an option is no value).
std::optional<Arguments> ParseArguments(std::span<const std::string> args,
                                        std::initializer_list<OptionSpec> known, std::string& error);

// The same for a command's invocation: the message goes out as bad usage,
// and the command returns kExitBadUsage on nullopt.
std::optional<Arguments> ParseArguments(const Invocation& inv, std::initializer_list<OptionSpec> known = {});

}  // namespace eudctool
