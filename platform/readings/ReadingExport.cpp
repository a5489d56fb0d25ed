#include "platform/readings/ReadingExport.h"

#include <sys/stat.h>

#include <cstdlib>

#include "platform/core/Utf8.h"

namespace core {
namespace {

// Cangjie 5's keys; the suite's own 倉頡 table has no 重, but a reading
// typed into a dictionary by hand may.
constexpr KeyRadical kCangjieKeys[] = {
    {'a', "日"}, {'b', "月"}, {'c', "金"}, {'d', "木"}, {'e', "水"}, {'f', "火"}, {'g', "土"},
    {'h', "竹"}, {'i', "戈"}, {'j', "十"}, {'k', "大"}, {'l', "中"}, {'m', "一"}, {'n', "弓"},
    {'o', "人"}, {'p', "心"}, {'q', "手"}, {'r', "口"}, {'s', "尸"}, {'t', "廿"}, {'u', "山"},
    {'v', "女"}, {'w', "田"}, {'x', "難"}, {'y', "卜"}, {'z', "重"},
};

constexpr std::size_t kCangjieMaxKeys = 5;

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Count(std::size_t n, const char* what) { return std::to_string(n) + " " + what; }

}  // namespace

std::vector<RegisteredReading> AllRegisteredReadings(std::vector<std::string>* problems) {
  std::vector<RegisteredReading> all;
  for (const InputMethod& method : TableInputMethods()) {
    const std::string path = DictionaryPath(method);
    DictionaryError error;
    auto contents = ReadDictionaryFile(path, &error);
    if (!contents) {
      if (problems) problems->push_back(path + ": " + error.Text());
      continue;
    }
    for (DictionaryWord& word : contents->words)
      all.push_back(RegisteredReading{&method, std::move(word.reading), word.character});
  }
  return all;
}

std::string ChewingBopomofo(std::string_view reading) {
  const InputMethod* phonetic = FindInputMethod("phonetic");
  ReadingComposer composer(*phonetic);
  // Only a syllable the suite could have composed goes out: libchewing
  // stores whatever it is given, and a phrase under a syllable nobody can
  // type is lost to the user.
  if (!composer.Preset(reading)) return {};
  return composer.Reading();
}

std::string CangjieTabKeys(std::string_view reading) {
  std::string keys;
  for (std::size_t pos = 0; pos < reading.size();) {
    const Utf8Char c = DecodeUtf8(reading, pos);
    if (c.length == 0) return {};
    const std::string_view radical = reading.substr(pos, c.length);
    pos += c.length;
    char key = 0;
    for (const KeyRadical& k : kCangjieKeys)
      if (k.radical == radical) key = k.key;
    if (!key || keys.size() == kCangjieMaxKeys) return {};
    keys += key;
  }
  return keys;
}

std::vector<TargetReading> ReadingsInTargetForm(std::span<const RegisteredReading> readings,
                                                std::string_view methodId,
                                                std::string (*convert)(std::string_view reading),
                                                ExportReport& report) {
  std::vector<TargetReading> converted;
  for (const RegisteredReading& r : readings) {
    if (!r.method || r.method->id != methodId) continue;
    std::string keys = convert(r.reading);
    if (keys.empty()) {
      ++report.unusable;
      continue;
    }
    std::string character;
    AppendUtf8(character, r.character);
    converted.push_back({std::move(keys), std::move(character)});
  }
  return converted;
}

ChewingTarget ChewingTarget::FromEnvironment() {
  ChewingTarget target;
  target.library = "libchewing.so.3";
  // CHEWING_PATH is libchewing's own list of data folders; the first one
  // holding the dictionary is the one it would use.
  const std::string dataPath = Environment("CHEWING_PATH");
  for (std::size_t start = 0; start < dataPath.size();) {
    std::size_t end = dataPath.find(':', start);
    if (end == std::string::npos) end = dataPath.size();
    const std::string folder = dataPath.substr(start, end - start);
    struct stat st {};
    if (!folder.empty() && ::stat((folder + "/dictionary.dat").c_str(), &st) == 0) {
      target.systemData = folder;
      break;
    }
    start = end + 1;
  }
  if (target.systemData.empty()) target.systemData = "/usr/share/libchewing";

  const std::string userPath = Environment("CHEWING_USER_PATH");
  const std::string home = Environment("HOME");
  if (!userPath.empty())
    target.userDatabase = userPath + "/chewing.sqlite3";
  else if (!home.empty())
    target.userDatabase = home + "/.chewing/chewing.sqlite3";
  return target;
}

CangjieTarget CangjieTarget::FromEnvironment() {
  CangjieTarget target;
  std::string data = Environment("IBUS_TABLE_LOCATION");
  if (!IsFolder(data)) data = "/usr/share/ibus-table";
  target.systemTable = data + "/tables/cangjie5.db";

  std::string home = Environment("IBUS_TABLE_DATA_HOME");
  if (!IsFolder(home)) home = Environment("XDG_DATA_HOME");
  if (!IsFolder(home)) {
    const std::string userHome = Environment("HOME");
    home = userHome.empty() ? std::string() : userHome + "/.local/share";
  }
  if (!home.empty()) target.userDatabase = home + "/ibus-table/tables/cangjie5-user.db";
  return target;
}

std::string ExportReport::Line() const {
  std::string line = target + ": ";
  switch (status) {
    case ExportStatus::Skipped: return line + "skipped, " + note;
    case ExportStatus::Failed:
      line += "not exported, " + note;
      if (added) line += " (" + Count(added, "added before that") + ")";
      return line;
    case ExportStatus::Done: break;
  }
  line += Count(added, "added") + ", " + Count(present, "already there");
  if (unusable) line += ", " + Count(unusable, "not typable there");
  if (!note.empty()) line += "; " + note;
  return line;
}

std::vector<ExportReport> ExportReadings(std::span<const RegisteredReading> readings) {
  return {ExportToChewing(readings, ChewingTarget::FromEnvironment()),
          ExportToCangjie(readings, CangjieTarget::FromEnvironment())};
}

ExportReport ExportReading(const RegisteredReading& reading) {
  const std::span<const RegisteredReading> one(&reading, 1);
  if (reading.method && reading.method->id == "phonetic")
    return ExportToChewing(one, ChewingTarget::FromEnvironment());
  if (reading.method && reading.method->id == "cangjie")
    return ExportToCangjie(one, CangjieTarget::FromEnvironment());
  ExportReport report;
  report.target = reading.method ? std::string(reading.method->name) : std::string("?");
  report.note = "no input method on this system to mirror it to";
  return report;
}

}  // namespace core
