// The file-open dialog of the load-image command (Ctrl+L).
#pragma once

#include <QString>

class QFileDialog;
class QWidget;

namespace charsmith {

// Existing files only, with the filter kStrImageFilter, matched without
// regard to case.
void SetUpImageOpenDialog(QFileDialog& dialog);

// Runs the dialog; the chosen file's full path, or empty when cancelled.
QString RunImageOpenDialog(QWidget* parent);

}  // namespace charsmith
