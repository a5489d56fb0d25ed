/*
 * Picks the QPrinter a job uses and describes it. CreateJobPrinter prefers the default printer,
 * then the first available one, and otherwise makes a high-resolution PDF printer writing to
 * PdfPort(). PdfPort reads a process-wide override set by SetPdfPort, falling back to a default
 * path. The device-name and port functions branch on PrintsToFile. GeometryOf turns the printer's
 * page layout into PrinterGeometry in device pixels.
 */
#include "charsmith/print/PrinterChoice.h"

#include <QDir>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

#include "platform/core/Directories.h"

namespace charsmith {
namespace {

const QString kPdfFileName = QStringLiteral("外字碼表.pdf");

// A function-local static holds one override for the whole process; empty means use the default.
QString& PdfPortOverride() {
  static QString path;
  return path;
}

QString DefaultPdfPort() {
  QString folder;
  // The documents folder is tried only when EUDC_SUITE_PREFIX is unset or empty. If it is set, or
  // the documents location is empty, the data directory is used instead.
  if (qEnvironmentVariableIsEmpty("EUDC_SUITE_PREFIX"))
    folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty()) folder = QString::fromStdString(core::DataDirectory());
  return QDir(folder).filePath(kPdfFileName);
}

}  // namespace

std::unique_ptr<QPrinter> CreateJobPrinter() {
  QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) {
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    if (!printers.isEmpty()) info = printers.first();
  }
  // A real printer is used at its high resolution; the PDF fallback below is used only when no
  // printer is known at all.
  if (!info.isNull()) return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(PdfPort());
  return printer;
}

QString PdfPort() {
  const QString& chosen = PdfPortOverride();
  return chosen.isEmpty() ? DefaultPdfPort() : chosen;
}

void SetPdfPort(const QString& path) { PdfPortOverride() = path; }

bool PrintsToFile(const QPrinter& printer) { return printer.outputFormat() == QPrinter::PdfFormat; }

QString PrinterDeviceName(const QPrinter& printer) {
  return PrintsToFile(printer) ? QStringLiteral("PDF") : printer.printerName();
}

QString PrinterPort(const QPrinter& printer) {
  if (PrintsToFile(printer)) return PdfPort();
  return QPrinterInfo::printerInfo(printer.printerName()).location();
}

PrinterGeometry GeometryOf(const QPrinter& printer) {
  const int dpi = printer.resolution();
  const QPageLayout layout = printer.pageLayout();
  const QRect sheet = layout.fullRectPixels(dpi);
  const QRect printable = layout.paintRectPixels(dpi);
  PrinterGeometry g;
  g.horzRes = printable.width();
  g.vertRes = printable.height();
  g.logPixelsX = dpi;
  g.logPixelsY = dpi;
  // Offsets are the unprintable margins at left and top: e.g. a sheet starting at 0 with printable
  // area at 150 gives offsetX 150. The physical size is the whole sheet.
  g.offsetX = printable.left() - sheet.left();
  g.offsetY = printable.top() - sheet.top();
  g.physicalWidth = sheet.width();
  g.physicalHeight = sheet.height();
  return g;
}

}  // namespace charsmith
