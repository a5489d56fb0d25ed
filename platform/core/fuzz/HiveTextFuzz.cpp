// A hive file edited by hand or damaged: whatever parses formats to a text
// that parses to itself.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "platform/core/RegistryText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const core::ParsedHive parsed = core::ParseHiveText(text);
  fuzzcheck::Require(parsed.problems.size() <= core::ParsedHive::kMaxProblems, "problems are capped");
  const std::string formatted = core::FormatHiveText(parsed.root, "HKEY_CURRENT_USER");
  const core::ParsedHive again = core::ParseHiveText(formatted);
  fuzzcheck::Require(again.problemCount == 0, "a formatted hive parses without problems");
  fuzzcheck::Require(core::FormatHiveText(again.root, "HKEY_CURRENT_USER") == formatted,
                     "a formatted hive parses to the same text");
  return 0;
}
