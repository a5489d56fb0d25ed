// The file-open dialog of the load-image command (Ctrl+L).
#pragma once

#include <QString>

class QFileDialog;
class QWidget;

namespace charsmith {

// A string-table filter "Bitmap files (*.BMP)|*.bmp|PCX files (*.PCX)|*.pcx||"
// in Qt's form, "Bitmap files (*.BMP);;PCX files (*.PCX)": a description
// that already shows its patterns (in any case) is kept as it is, any other
// gets its patterns added in parentheses.
QString ImageFileFilter(const QString& pairFilter);

// Existing files only, with the filter of string 204, matched without
// regard to case.
void SetUpImageOpenDialog(QFileDialog& dialog);

// Runs the dialog; the chosen file's full path, or empty when cancelled.
QString RunImageOpenDialog(QWidget* parent);

}  // namespace charsmith
