// The one way eudctool's commands read their arguments: values in the order
// given, and the options the command names, each a flag or an option that
// takes the next argument as its value. An option the command does not name
// is bad usage; "-" (standard input or output) is a value.
#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/eudctool/Command.h"

namespace eudctool {

struct OptionSpec {
  std::string_view name;
  bool takesValue = false;  // the next argument is its value
  bool repeatable = false;  // may be given more than once
};

struct Arguments {
  std::vector<std::string> values;
  std::vector<std::pair<std::string, std::string>> options;  // in order; a flag's value is empty

  bool Has(std::string_view name) const;
  // The value of an option that takes one; nullopt when it was not given.
  std::optional<std::string> Value(std::string_view name) const;
};

// nullopt, with error saying why, when an option is unknown, given twice
// (unless repeatable) or lacks its value.
std::optional<Arguments> ParseArguments(std::span<const std::string> args,
                                        std::initializer_list<OptionSpec> known, std::string& error);

// The same for a command's invocation: the message goes out as bad usage,
// and the command returns kExitBadUsage on nullopt.
std::optional<Arguments> ParseArguments(const Invocation& inv, std::initializer_list<OptionSpec> known = {});

}  // namespace eudctool
