// The keys of a desktop entry's [Desktop Entry] group, read the way a
// launcher reads them.
#pragma once

#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace desktop_tests {

using DesktopEntry = std::map<std::string, std::string>;

inline std::optional<DesktopEntry> ReadDesktopEntry(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  DesktopEntry keys;
  bool inMainGroup = false;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      inMainGroup = line == "[Desktop Entry]";
      continue;
    }
    const auto equals = line.find('=');
    if (inMainGroup && equals != std::string::npos) keys[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return keys;
}

// "a;b;c;" as its items.
inline std::vector<std::string> SplitList(const std::string& value, char separator = ';') {
  std::vector<std::string> items;
  std::istringstream in(value);
  for (std::string item; std::getline(in, item, separator);) {
    if (!item.empty()) items.push_back(item);
  }
  return items;
}

// The program an Exec line starts, and its arguments.
inline std::vector<std::string> SplitExec(const std::string& value) {
  std::vector<std::string> words;
  std::istringstream in(value);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

}  // namespace desktop_tests
