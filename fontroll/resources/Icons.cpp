#include "fontroll/resources/Icons.h"

#include <QFile>

namespace fontroll {

QIcon LoadIcon(int id) {
  QIcon icon;
  for (int size : {16, 32, 48}) {
    const QString file = QStringLiteral(":/fontroll/icons/icon_%1_%2.png").arg(id).arg(size);
    if (QFile::exists(file)) icon.addFile(file, QSize(size, size));
  }
  return icon;
}

}  // namespace fontroll
