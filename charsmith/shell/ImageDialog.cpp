#include "charsmith/shell/ImageDialog.h"

#include <QFileDialog>
#include <QStringList>

#include "charsmith/shell/DialogRunner.h"
#include "platform/ui/StringTable.h"

namespace charsmith {

QString ImageFileFilter(const QString& pairFilter) {
  const QStringList parts = pairFilter.split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    QString patterns = parts[i + 1].trimmed().replace(QLatin1Char(';'), QLatin1Char(' '));
    if (description.isEmpty() && patterns.isEmpty()) break;
    const qsizetype open = description.lastIndexOf(QLatin1Char('('));
    if (open >= 0 && description.endsWith(QLatin1Char(')'))) {
      const QString shown = description.mid(open + 1, description.size() - open - 2).trimmed();
      // Qt reads the patterns from the parentheses and the dialog matches
      // them without regard to case, so "(*.BMP)" finds "scan.bmp".
      if (shown.compare(patterns, Qt::CaseInsensitive) == 0) {
        filters << description;
        continue;
      }
      description = description.left(open).trimmed();
    }
    filters << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return filters.join(QStringLiteral(";;"));
}

void SetUpImageOpenDialog(QFileDialog& dialog) {
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(ImageFileFilter(ui::LoadString(204)));
  dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
}

QString RunImageOpenDialog(QWidget* parent) {
  QFileDialog dialog(parent);
  SetUpImageOpenDialog(dialog);
  if (RunDialog(dialog) != QDialog::Accepted) return QString();
  return dialog.selectedFiles().value(0);
}

}  // namespace charsmith
