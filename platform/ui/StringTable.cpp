#include "platform/ui/StringTable.h"

#include <map>

namespace ui {
namespace {

std::map<int, QString>& Table() {
  static std::map<int, QString> table;
  return table;
}

}  // namespace

void RegisterStrings(std::span<const StringEntry> table) {
  for (const StringEntry& e : table) Table()[e.id] = QString::fromUtf8(e.text);
}

QString LoadString(int id) {
  auto it = Table().find(id);
  return it == Table().end() ? QString() : it->second;
}

QString CommandPrompt(int id) {
  const QString text = LoadString(id);
  const qsizetype cut = text.indexOf(u'\n');
  return cut < 0 ? text : text.left(cut);
}

QString CommandToolTip(int id) {
  const QString text = LoadString(id);
  const qsizetype cut = text.indexOf(u'\n');
  return cut < 0 ? text : text.mid(cut + 1);
}

QString FormatString(int id, const QString& argument) {
  QString text = LoadString(id);
  const qsizetype at = text.indexOf(QLatin1String("%s"));
  if (at >= 0) return text.replace(at, 2, argument);
  const qsizetype at1 = text.indexOf(QLatin1String("%1"));
  if (at1 >= 0) return text.replace(at1, 2, argument);
  return text;
}

}  // namespace ui
