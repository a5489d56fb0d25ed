/*
 * Parses a command line in one pass: ParseCommandLine sorts each argument into a value or an
 * option. An option is matched against the known specs, with Match also accepting the name=VALUE
 * form when the rules allow it. The first fault stops the parse and is recorded in error. Has and
 * Value scan the recorded options linearly.
 */
#include "platform/core/CommandLine.h"

namespace core {

bool IsOption(std::string_view argument) { return argument.size() > 1 && argument[0] == '-'; }

bool ParsedArguments::Has(std::string_view name) const {
  for (const auto& option : options)
    if (option.first == name) return true;
  return false;
}

std::optional<std::string> ParsedArguments::Value(std::string_view name) const {
  std::optional<std::string> value;
  for (const auto& option : options)
    if (option.first == name) value = option.second;
  return value;
}

namespace {

// The option an argument names, and its inline value when it has one.
const OptionSpec* Match(std::string_view argument, std::span<const OptionSpec> known, bool inlineValues,
                        std::optional<std::string>& inlineValue) {
  for (const OptionSpec& spec : known) {
    if (argument == spec.name) return &spec;
    // The '=' must follow the name directly, so "--outfile" never matches "--out"; "--out=a.txt"
    // yields "a.txt" and "--out=" an empty value. Flags have no inline form, so "--flag=x" is
    // unknown.
    if (inlineValues && spec.takesValue && argument.size() > spec.name.size() &&
        argument.starts_with(spec.name) && argument[spec.name.size()] == '=') {
      inlineValue = std::string(argument.substr(spec.name.size() + 1));
      return &spec;
    }
  }
  return nullptr;
}

}  // namespace

std::optional<ParsedArguments> ParseCommandLine(std::span<const std::string> arguments,
                                                std::span<const OptionSpec> known,
                                                const CommandLineRules& rules, ArgumentError& error) {
  ParsedArguments parsed;
  bool optionsEnded = false;
  const auto fail = [&error](ArgumentFault fault, const std::string& argument) {
    error = {fault, argument};
    return std::nullopt;
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Only the first "--" ends options; any later one is a value.
    if (!optionsEnded && rules.doubleDashEndsOptions && argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (optionsEnded || !IsOption(argument)) {
      // With maxValues 1, the second value fails and is the argument reported.
      if (parsed.values.size() >= rules.maxValues) return fail(ArgumentFault::TooManyValues, argument);
      parsed.values.push_back(argument);
      continue;
    }
    std::optional<std::string> value;
    const OptionSpec* spec = Match(argument, known, rules.inlineValues, value);
    if (!spec) return fail(ArgumentFault::UnknownOption, argument);
    if (!spec->repeatable && parsed.Has(spec->name)) return fail(ArgumentFault::GivenTwice, argument);
    if (spec->takesValue && !value) {
      // The value is the next argument; this fails when there is none, or when the next argument
      // looks like an option and the rules forbid that.
      if (i + 1 >= arguments.size() || (!rules.valueMayLookLikeOption && IsOption(arguments[i + 1])))
        return fail(ArgumentFault::MissingValue, argument);
      // The increment consumes the value so it is not parsed as an argument of its own.
      value = arguments[++i];
    }
    parsed.options.emplace_back(std::string(spec->name), value.value_or(std::string()));
  }
  return parsed;
}

}  // namespace core
