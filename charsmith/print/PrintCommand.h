// The frame's print command: the print dialog, then the job with the open
// EUDC file shown through its display link.
#pragma once

#include <functional>

class QDialog;
class QPrinter;
class QWidget;

namespace fontstore {
class EudcFontDocument;
}

namespace charsmith {

class CPrintDialog;

// runDialog runs the modal print dialog and returns its result.
void RunPrintCommand(QWidget* frame, fontstore::EudcFontDocument& document, QPrinter& printer,
                     const std::function<int(QDialog&)>& runDialog);

}  // namespace charsmith
