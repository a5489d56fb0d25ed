// The printer a code table goes to: the system's default printer, or on a
// machine without printers a PDF file, whose path then stands where a
// printer's port would.
#pragma once

#include <QString>

#include <memory>

#include "charsmith/print/PageLayout.h"

class QPrinter;

namespace charsmith {

// A printer for the default printer (the first one when none is marked as
// default), else one that writes PDF to PdfPort().
std::unique_ptr<QPrinter> CreateJobPrinter();

// Where a job without a printer writes its PDF: the file set by SetPdfPort,
// else "外字碼表.pdf" in the user's documents folder (in the suite's data
// folder while EUDC_SUITE_PREFIX keeps everything in one place).
QString PdfPort();
// An empty path goes back to the default.
void SetPdfPort(const QString& path);

bool PrintsToFile(const QPrinter& printer);
// The printer as the print dialog names it: the device ("PDF" for a file)
// and its port (the printer's location, or the PDF file's path).
QString PrinterDeviceName(const QPrinter& printer);
QString PrinterPort(const QPrinter& printer);

// Resolution, printable area and unprintable margins from the printer's page
// layout, in device pixels.
PrinterGeometry GeometryOf(const QPrinter& printer);

}  // namespace charsmith
