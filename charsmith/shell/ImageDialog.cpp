#include "charsmith/shell/ImageDialog.h"

#include <QFileDialog>

#include "charsmith/resources/ResourceIds.h"
#include "charsmith/shell/DialogRunner.h"
#include "platform/ui/FileFilter.h"
#include "platform/ui/StringTable.h"

namespace charsmith {

void SetUpImageOpenDialog(QFileDialog& dialog) {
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
