// The one parser of the suite's command lines: the batch modes of the
// font-library tools and eudctool's commands. Arguments are values (in the
// order given) and the options a program names, each a flag or an option
// that takes a value. The programs differ in a few rules and in the words
// of their messages; both are theirs, the parsing is here.
#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace core {

// Whether an argument is an option: a '-' and more ("-" alone names
// standard input or output and is a value).
bool IsOption(std::string_view argument);

struct OptionSpec {
  std::string_view name;    // as typed: "--out", "-h"
  bool takesValue = false;  // --name VALUE
  bool repeatable = false;  // may be given more than once
};

struct CommandLineRules {
  bool inlineValues = false;           // --name=VALUE as well as --name VALUE
  bool doubleDashEndsOptions = false;  // after the first "--" every argument is a value
  bool valueMayLookLikeOption = true;  // false: "--a --b" is --a without its value
  std::size_t maxValues = std::numeric_limits<std::size_t>::max();
};

enum class ArgumentFault { None, UnknownOption, GivenTwice, MissingValue, TooManyValues };

struct ArgumentError {
  ArgumentFault fault = ArgumentFault::None;
  std::string argument;  // the argument at fault, as given ("--face=x", "extra.txt")
};

struct ParsedArguments {
  std::vector<std::string> values;
  std::vector<std::pair<std::string, std::string>> options;  // by name, in order; a flag's value is empty

  bool Has(std::string_view name) const;
  // The value of an option that takes one, the last given; nullopt when absent.
  std::optional<std::string> Value(std::string_view name) const;
};

// The arguments (without the program name), or nullopt and the first fault
// in their order.
std::optional<ParsedArguments> ParseCommandLine(std::span<const std::string> arguments,
                                                std::span<const OptionSpec> known,
                                                const CommandLineRules& rules, ArgumentError& error);

}  // namespace core
