/*
 * Checks core::ParseCommandLine against one fixed table of known options. Parse folds either the
 * parsed result or the reported ArgumentError into one Outcome, so each case compares fault,
 * blamed argument, values and options in one place. Rules sets the four CommandLineRules fields
 * the cases vary, while {} keeps the defaults. The cases pin down which argument is blamed when
 * several are wrong, and how "--", "=" and values that look like options fare under each rule.
 */
#include "platform/core/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using core::ArgumentFault;
using core::CommandLineRules;
using core::OptionSpec;

// Going by the cases, the second field marks an option that takes a value and the third one that
// may be repeated: "--face" and "-h" given twice pass, while "--out" twice is GivenTwice.
constexpr OptionSpec kKnown[] = {
    {"--out", true}, {"--face", true, true}, {"--keep"}, {"--help", false, true}, {"-h", false, true}};

struct Outcome {
  ArgumentFault fault = ArgumentFault::None;
  std::string argument;  // at fault
  std::vector<std::string> values;
  std::vector<std::pair<std::string, std::string>> options;
};

Outcome Parse(const std::vector<std::string>& args, const CommandLineRules& rules) {
  core::ArgumentError error;
  const auto parsed = core::ParseCommandLine(args, kKnown, rules, error);
  // On failure only the fault and its argument are kept, and values and options stay empty.
  if (!parsed) return {error.fault, error.argument, {}, {}};
  return {ArgumentFault::None, {}, parsed->values, parsed->options};
}

// maxValues defaults to 99, more than any case here supplies, so only the TooManyValues case sets
// a real limit.
CommandLineRules Rules(bool inlineValues, bool doubleDash, bool valueMayLookLikeOption,
                       std::size_t maxValues = 99) {
  CommandLineRules rules;
  rules.inlineValues = inlineValues;
  rules.doubleDashEndsOptions = doubleDash;
  rules.valueMayLookLikeOption = valueMayLookLikeOption;
  rules.maxValues = maxValues;
  return rules;
}

TEST(CommandLine, ValuesAndOptionsInTheirOrder) {
  // A lone "-" is kept as a value, and "--keep", which takes no value, is recorded with an empty
  // string.
  const Outcome o = Parse({"a", "--out", "dir", "-", "--keep", "b"}, {});
  EXPECT_EQ(o.fault, ArgumentFault::None);
  EXPECT_EQ(o.values, (std::vector<std::string>{"a", "-", "b"}));
  EXPECT_EQ(o.options, (std::vector<std::pair<std::string, std::string>>{{"--out", "dir"}, {"--keep", ""}}));
}

TEST(CommandLine, TheFirstFaultInTheArgumentsOrderIsTheOneReported) {
  struct Case {
    std::vector<std::string> args;
    CommandLineRules rules;
    ArgumentFault fault;
    std::string argument;
  };
  // With the default rules "=" is not split off and "--" ends nothing, so both give UnknownOption.
  // In the sixth case "b" is blamed rather than "--bogus" because it comes first. Even with inline
  // values allowed, "--keep=yes" and "--outer=dir" stay unknown.
  const Case cases[] = {
      {{"--bogus", "--out"}, {}, ArgumentFault::UnknownOption, "--bogus"},
      {{"--out", "a", "--out", "b"}, {}, ArgumentFault::GivenTwice, "--out"},
      {{"--face", "a", "--face", "b", "-h", "-h"}, {}, ArgumentFault::None, ""},
      {{"x", "--out"}, {}, ArgumentFault::MissingValue, "--out"},
      {{"--out", "--keep"}, Rules(false, false, false), ArgumentFault::MissingValue, "--out"},
      {{"a", "b", "--bogus"}, Rules(false, false, true, 1), ArgumentFault::TooManyValues, "b"},
      {{"--out=dir"}, {}, ArgumentFault::UnknownOption, "--out=dir"},
      {{"--keep=yes"}, Rules(true, false, true), ArgumentFault::UnknownOption, "--keep=yes"},
      {{"--outer=dir"}, Rules(true, false, true), ArgumentFault::UnknownOption, "--outer=dir"},
      {{"--out=a", "--out=b"}, Rules(true, false, true), ArgumentFault::GivenTwice, "--out=b"},
      {{"--"}, {}, ArgumentFault::UnknownOption, "--"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const Outcome o = Parse(c.args, c.rules);
    EXPECT_EQ(o.fault, c.fault);
    EXPECT_EQ(o.argument, c.argument);
  }
}

TEST(CommandLine, RulesTheProgramsChoose) {
  // --name=VALUE, and the value after an option taken whatever it looks like.
  Outcome o = Parse({"--out=", "--face", "--keep"}, Rules(true, false, true));
  EXPECT_EQ(o.fault, ArgumentFault::None);
  EXPECT_EQ(o.options,
            (std::vector<std::pair<std::string, std::string>>{{"--out", ""}, {"--face", "--keep"}}));
  // After the first "--" everything is a value, a second "--" too.
  o = Parse({"--keep", "--", "--out", "--", "-h"}, Rules(false, true, true));
  EXPECT_EQ(o.fault, ArgumentFault::None);
  EXPECT_EQ(o.values, (std::vector<std::string>{"--out", "--", "-h"}));
  // The last value of a repeated option is the one it has.
  core::ArgumentError error;
  const std::vector<std::string> args = {"--face", "a", "--face", "b"};
  // Parsed directly because Outcome drops the Value and Has lookups. An option not given has no
  // value and is not present.
  const auto parsed = core::ParseCommandLine(args, kKnown, {}, error);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->Value("--face"), "b");
  EXPECT_FALSE(parsed->Value("--out"));
  EXPECT_FALSE(parsed->Has("--keep"));
}

}  // namespace
