#include "tools/eudctool/Arguments.h"

namespace eudctool {

bool Arguments::Has(std::string_view name) const {
  for (const auto& option : options) {
    if (option.first == name) return true;
  }
  return false;
}

std::optional<std::string> Arguments::Value(std::string_view name) const {
  for (const auto& option : options) {
    if (option.first == name) return option.second;
  }
  return std::nullopt;
}

std::optional<Arguments> ParseArguments(std::span<const std::string> args,
                                        std::initializer_list<OptionSpec> known, std::string& error) {
  Arguments parsed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!IsOption(arg)) {
      parsed.values.push_back(arg);
      continue;
    }
    const OptionSpec* spec = nullptr;
    for (const OptionSpec& k : known) {
      if (k.name == arg) spec = &k;
    }
    if (!spec) {
      error = "unknown option '" + arg + "'";
      return std::nullopt;
    }
    if (!spec->repeatable && parsed.Has(arg)) {
      error = arg + " is given twice";
      return std::nullopt;
    }
    std::string value;
    if (spec->takesValue) {
      if (i + 1 >= args.size() || IsOption(args[i + 1])) {
        error = arg + " needs a value";
        return std::nullopt;
      }
      value = args[++i];
    }
    parsed.options.emplace_back(arg, std::move(value));
  }
  return parsed;
}

std::optional<Arguments> ParseArguments(const Invocation& inv, std::initializer_list<OptionSpec> known) {
  std::string error;
  auto parsed = ParseArguments(inv.args, known, error);
  if (!parsed) inv.BadUsage(error);
  return parsed;
}

}  // namespace eudctool
