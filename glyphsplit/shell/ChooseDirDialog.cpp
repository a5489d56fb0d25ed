/*
 * Sets up a Qt file dialog for picking an output folder and turns its answer into one clean
 * absolute path.
 */
#include "glyphsplit/shell/ChooseDirDialog.h"

#include <QDir>

#include "glyphsplit/resources/Resources.h"
#include "platform/ui/ControlId.h"

namespace glyphsplit {

CChooseDirDialog::CChooseDirDialog(int templateId, const QString& initialFolder, QWidget* parent)
    : QFileDialog(parent) {
  ui::SetControlId(this, templateId);
  setWindowTitle(QString::fromUtf8(kTextChooseDirCaption));
  // Qt's own dialog on every desktop, so only folders are ever listed.
  setOption(QFileDialog::DontUseNativeDialog);
  setOption(QFileDialog::ShowDirsOnly);
  setFileMode(QFileDialog::Directory);
  setAcceptMode(QFileDialog::AcceptOpen);
  // The chooser opens on the folder currently shown in the main window.
  setDirectory(initialFolder);
}

QString CChooseDirDialog::ChosenFolder() const {
  const QStringList chosen = selectedFiles();
  // With nothing selected, the folder being shown is taken as the answer.
  const QString folder = chosen.isEmpty() ? directory().absolutePath() : chosen.front();
  // cleanPath removes . and .. parts and doubled separators, so /a/b/../c becomes /a/c.
  return QDir::cleanPath(QDir(folder).absolutePath());
}

}  // namespace glyphsplit
