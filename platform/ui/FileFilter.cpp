#include "charsmith/codesel/FileFilter.h"

#include <QStringList>

namespace codesel {

QString QtFileFilter(const QString& pairFilter) {
  const QStringList parts = pairFilter.split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    QString patterns = parts[i + 1].trimmed();
    if (description.isEmpty() && patterns.isEmpty()) break;
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    // Qt reads the patterns from the parentheses, so they must be the real
    // ones: a description's own "(*.BMP)" gives way to "(*.bmp)".
    const qsizetype open = description.lastIndexOf(QLatin1Char('('));
    if (open >= 0 && description.endsWith(QLatin1Char(')'))) description = description.left(open).trimmed();
    filters << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return filters.join(QStringLiteral(";;"));
}

}  // namespace codesel
