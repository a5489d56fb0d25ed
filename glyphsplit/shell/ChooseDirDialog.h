// The output folder chooser: a file dialog that lists folders only and
// answers with the folder the user is in (or has selected).
#pragma once

#include <QFileDialog>
#include <QString>

namespace glyphsplit {

class CChooseDirDialog : public QFileDialog {
  Q_OBJECT
 public:
  CChooseDirDialog(int templateId, const QString& initialFolder, QWidget* parent = nullptr);

  // After OK: the chosen folder, absolute.
  QString ChosenFolder() const;
};

}  // namespace glyphsplit
