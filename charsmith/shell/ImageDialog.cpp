#include "charsmith/shell/ImageDialog.h"

#include <QFileDialog>

#include "charsmith/resources/Menus.h"
#include "charsmith/resources/ResourceIds.h"
#include "charsmith/shell/DialogRunner.h"
#include "platform/ui/FileFilter.h"
#include "platform/ui/StringTable.h"

namespace charsmith {
namespace {

// A command's menu text as a window title: "載入影像(&L)...\tCtrl+L" gives
// "載入影像".
QString CommandTitle(int command) {
  for (const ui::CommandText& entry : CommandTexts()) {
    if (entry.id != command) continue;
    QString text = QString::fromUtf8(entry.text).section(QLatin1Char('\t'), 0, 0);
    if (text.endsWith(QLatin1String("..."))) text.chop(3);
    const qsizetype mnemonic = text.indexOf(QLatin1String("(&"));
    if (mnemonic >= 0 && text.endsWith(QLatin1Char(')'))) text.truncate(mnemonic);
    return text.remove(QLatin1Char('&'));
  }
  return QString();
}

}  // namespace

void SetUpImageOpenDialog(QFileDialog& dialog) {
  dialog.setWindowTitle(CommandTitle(kCmdLoadImage));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  // The dialog ignores case, so a filter "(*.BMP)" finds "scan.bmp" too.
  dialog.setNameFilter(ui::QtFileFilter(ui::LoadString(kStrImageFilter), Qt::CaseInsensitive));
  dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
}

QString RunImageOpenDialog(QWidget* parent) {
  QFileDialog dialog(parent);
  SetUpImageOpenDialog(dialog);
  if (RunDialog(dialog) != QDialog::Accepted) return QString();
  return dialog.selectedFiles().value(0);
}

}  // namespace charsmith
