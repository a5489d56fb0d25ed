// The in-memory tree of one registry hive and its text form (the format is
// described in Registry.h). Used by Registry.cpp only.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Registry.h"

namespace core {

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

// The names of a key path; nullopt when a name is empty, longer than 255
// bytes, not UTF-8 or holds a control character. "" is the root (no names).
std::optional<std::vector<std::string>> SplitKeyPath(std::string_view path);

struct HiveValue {
  std::string name;
  RegistryValue value;
};

struct HiveKey {
  std::string name;
  std::vector<HiveValue> values;                  // in the order first set
  std::vector<std::unique_ptr<HiveKey>> subkeys;  // sorted ignoring ASCII case

  HiveKey* FindSubkey(std::string_view subkey) const;
  // The subkey, added when missing.
  HiveKey& AddSubkey(std::string_view subkey);
  bool RemoveSubkey(std::string_view subkey);

  // The key at the end of names below this one, or null.
  HiveKey* Find(const std::vector<std::string>& names);
  HiveKey& AddPath(const std::vector<std::string>& names);

  const HiveValue* FindValue(std::string_view valueName) const;
  // False when the value was already exactly this.
  bool SetValue(std::string_view valueName, const RegistryValue& value);
  bool RemoveValue(std::string_view valueName);
};

struct ParsedHive {
  HiveKey root;
  std::vector<HiveProblem> problems;  // the first kMaxProblems
  std::size_t problemCount = 0;
  static constexpr std::size_t kMaxProblems = 100;
};

ParsedHive ParseHiveText(std::string_view text);
std::string FormatHiveText(const HiveKey& root, std::string_view hiveName);

}  // namespace core
