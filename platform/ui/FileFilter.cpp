/*
 * Turns the pipe-separated description and pattern pairs of the string tables into Qt's
 * ";;"-joined filter string.
 */
#include "platform/ui/FileFilter.h"

#include <QStringList>

namespace ui {

QString QtFileFilter(const QString& pairFilter, Qt::CaseSensitivity dialogMatching) {
  const QStringList parts = pairFilter.split(QLatin1Char('|'));
  QStringList filters;
  // Parts are read in pairs; a last part without a partner is ignored.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    QString patterns = parts[i + 1].trimmed().replace(QLatin1Char(';'), QLatin1Char(' '));
    // An empty pair, such as the one the closing "||" leaves, ends the list.
    if (description.isEmpty() && patterns.isEmpty()) break;
    const qsizetype open = description.lastIndexOf(QLatin1Char('('));
    if (open >= 0 && description.endsWith(QLatin1Char(')'))) {
      const QString shown = description.mid(open + 1, description.size() - open - 2).trimmed();
      // For a case-sensitive dialog, "Bitmap (*.BMP)|*.bmp" becomes "Bitmap (*.bmp)".
      if (dialogMatching == Qt::CaseInsensitive && shown.compare(patterns, Qt::CaseInsensitive) == 0) {
        filters << description;
        continue;
      }
      description = description.left(open).trimmed();
    }
    filters << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return filters.join(QStringLiteral(";;"));
}

}  // namespace ui
