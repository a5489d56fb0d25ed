/*
 * Runs the print command: shows the print dialog through the caller's runDialog and, only if it
 * was accepted, links the document for display, prints its code tables with the dialog's settings,
 * then unlinks it.
 */
#include "charsmith/print/PrintCommand.h"

#include <QPrinter>

#include "charsmith/print/PrintDialog.h"
#include "charsmith/print/PrintJob.h"
#include "charsmith/print/PrinterChoice.h"
#include "charsmith/resources/ResourceIds.h"
#include "charsmith/resources/Strings.h"
#include "fontstore/EudcFontDocument.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"

namespace charsmith {
void RunPrintCommand(QWidget* frame, fontstore::EudcFontDocument& document, QPrinter& printer,
                     const std::function<int(QDialog&)>& runDialog) {
  CPrintDialog dialog(PrinterDeviceName(printer), PrinterPort(printer), frame);
  if (runDialog(dialog) != QDialog::Accepted) return;
  // A failed link reports the document's last error and returns before anything is printed or
  // unlinked.
  if (!document.LinkForDisplay()) {
    ui::ShowMessage(frame, FontErrorStringId(document.LastError().kind));
    return;
  }
  const QString fontName = QString::fromStdString(
      PrintedFontName(document.FaceName(), ui::LoadString(kStrDefaultEudc).toStdString()));
  PrintCodeTables(frame, printer, dialog.Settings(),
                  {QString::fromStdString(document.DisplayFaceName()), fontName,
                   QString::fromStdString(document.FilePath())});
  document.Unlink();
}

}  // namespace charsmith
