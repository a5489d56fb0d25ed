/*
 * Prints the code tables of an EUDC font. Prepare sets up the glyph and label fonts at the
 * printer's resolution, measures them and computes the page layout, and Draw paints what
 * ComposePage lists for one page. PrintCodeTables drives the job: it shows a status dialog, takes
 * pages from a CodePager and checks for cancellation before and after drawing each page. When the
 * printer writes to a file, PdfTarget sends output to a hidden temporary file and moves it over
 * the port only if every page was printed.
 */
#include "charsmith/print/PrintJob.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QPrinter>
#include <QTemporaryFile>

#include <cmath>
#include <filesystem>
#include <memory>

#include "charsmith/print/PrintStatusDialog.h"
#include "charsmith/print/PrinterChoice.h"
#include "charsmith/resources/ResourceIds.h"
#include "fontstore/EudcCodeSpace.h"
#include "platform/core/Fonts.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"

namespace charsmith {
namespace {

// Measuring against the printer device gives widths and heights in its pixels, the units the
// layout uses.
TextExtent ExtentOf(const QFont& font, QPaintDevice& device, const QString& text) {
  const QFontMetrics metrics(font, &device);
  return {metrics.horizontalAdvance(text), metrics.height()};
}

// The abort procedure: lets the status dialog (and only it) take its input
// between pages; false once the person cancelled.
bool KeepPrinting(const CPrintStatusDialog& status) {
  // Once cancelled, no more events are processed; an application closing down also ends the job.
  if (!status.Cancelled()) QCoreApplication::processEvents();
  return !status.Cancelled() && !QCoreApplication::closingDown();
}

// A PDF job writes into a hidden file beside the port and renames it over
// the port only when the document is complete.
class PdfTarget {
 public:
  bool Open(QPrinter& printer) {
    port_ = PdfPort();
    const QFileInfo info(port_);
    // A port naming a directory, or a folder that cannot be created, fails the open.
    if (info.isDir() || !QDir().mkpath(info.absolutePath())) return false;
    // The temporary file sits in the port's own directory, so the later rename stays within it.
    // Opening and closing the file creates it and fixes its name.
    file_ = std::make_unique<QTemporaryFile>(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                                             QStringLiteral(".XXXXXX"));
    if (!file_->open()) return false;
    file_->close();
    printer.setOutputFileName(file_->fileName());
    printer_ = &printer;
    return true;
  }

  // Puts the finished document in place; the port is the printer's file
  // again either way.
  bool Commit() {
    // Permissions are set before the rename, so the placed file is owner-writable and readable by
    // group and others.
    file_->setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    std::error_code error;
    std::filesystem::rename(file_->fileName().toStdString(), port_.toStdString(), error);
    // After a successful rename the temporary name no longer exists, so auto-removal is turned
    // off. On failure, the destructor of file_ deletes the partial file.
    if (!error) file_->setAutoRemove(false);
    Restore();
    return !error;
  }

  void Discard() { Restore(); }  // the temporary file goes with file_

 private:
  void Restore() {
    // printer_ is set only when Open got to its end, so an earlier Discard leaves the output name
    // alone.
    if (printer_) printer_->setOutputFileName(port_);
  }

  QString port_;
  std::unique_ptr<QTemporaryFile> file_;
  QPrinter* printer_ = nullptr;
};

}  // namespace

int PointsToPixels(int points, int dpi) {
  // 18 points at 600 dpi: 18 * 600 / 72 = 150 pixels, rounded to the nearest pixel.
  return static_cast<int>(std::lround(static_cast<double>(points) * dpi / 72.0));
}

std::optional<CodeTablePages> CodeTablePages::Prepare(QPaintDevice& device, const PrinterGeometry& geometry,
                                                      const PrintSettings& settings,
                                                      const PrintJobTexts& texts) {
  CodeTablePages pages;
  // The vertical resolution sizes both fonts.
  const int dpi = geometry.logPixelsY;
  pages.glyphFace_.SetFace(texts.glyphFace, PointsToPixels(settings.glyphPointSize, dpi));
  pages.labelFont_ =
      QFont(QString::fromStdString(core::ResolveFaceName(ui::LoadString(kStrStandardFace).toStdString())));
  // At least one pixel, so a tiny resolution still gives the label font a size.
  pages.labelFont_.setPixelSize(std::max(1, PointsToPixels(settings.labelPointSize, dpi)));
  // The ascent turns a text's top, which the layout gives, into the baseline that drawText needs.
  pages.labelAscent_ = QFontMetricsF(pages.labelFont_, &device).ascent();

  const QString header1 = ui::LoadString(kStrFontLabel) + texts.fontName;
  const QString header2 = ui::LoadString(kStrFileLabel) + texts.filePath;
  pages.texts_.header1 = header1.toStdString();
  pages.texts_.header2 = header2.toStdString();
  pages.texts_.codeHeading = ui::LoadString(kStrCodeHeading).toStdString();

  const QString measured = ui::LoadString(kStrMeasuredChar);
  PageMeasures measures;
  measures.glyph = ExtentOf(pages.glyphFace_.Font(), device, measured);
  measures.label = ExtentOf(pages.labelFont_, device, measured);
  measures.header1Width = ExtentOf(pages.labelFont_, device, header1).width;
  measures.header2Width = ExtentOf(pages.labelFont_, device, header2).width;
  measures.logPixelsY = dpi;
  // Key counts, names and reading tables are pushed in step, so method k in ComposePage means
  // readings_[k].
  for (const PrintInputMethod& method : settings.methods) {
    measures.maxKeys.push_back(method.maxKeys);
    pages.texts_.methodNames.push_back(method.name.toStdString());
    pages.readings_.push_back(core::ReadingTable::Load(*method.method));
  }

  std::optional<PageLayout> layout = ComputePageLayout(PrintableArea(geometry), measures);
  if (!layout) return std::nullopt;
  pages.layout_ = std::move(*layout);
  return pages;
}

std::vector<PageItem> CodeTablePages::Compose(std::span<const Code> cells) const {
  return ComposePage(layout_, cells, texts_, [this](int method, Code code) {
    return readings_[static_cast<std::size_t>(method)].Lookup(fontstore::Big5ToPua(code));
  });
}

void CodeTablePages::Draw(QPainter& painter, std::span<const Code> cells) const {
  const QPen textPen(Qt::black);
  QPen rulePen(Qt::black, layout_.penWidth, Qt::SolidLine, Qt::FlatCap);
  painter.setBackgroundMode(Qt::TransparentMode);
  painter.setPen(textPen);
  painter.setFont(labelFont_);
  for (const PageItem& item : Compose(cells)) {
    switch (item.kind) {
      case PageItem::Glyph: glyphFace_.DrawCode(painter, QPointF(item.x, item.y), item.code); break;
      case PageItem::Text:
        painter.drawText(QPointF(item.x, item.y + labelAscent_), QString::fromStdString(item.text));
        break;
      case PageItem::Rule:
        // The rule pen is set only for the line, and the text pen is restored after it.
        painter.setPen(rulePen);
        painter.drawLine(QPoint(item.x, item.y), QPoint(item.x2, item.y));
        painter.setPen(textPen);
        break;
    }
  }
}

PrintOutcome PrintCodeTables(QWidget* owner, QPrinter& printer, const PrintSettings& settings,
                             const PrintJobTexts& texts) {
  // An invalid printer, or a page with no room for a cell, ends the job without a message.
  if (!printer.isValid()) return PrintOutcome::NotPrinted;
  const PrinterGeometry geometry = GeometryOf(printer);
  const std::optional<CodeTablePages> pages = CodeTablePages::Prepare(printer, geometry, settings, texts);
  if (!pages) return PrintOutcome::NotPrinted;

  printer.setDocName(texts.fontName);
  CPrintStatusDialog status(texts.fontName, PrinterDeviceName(printer), PrinterPort(printer), owner);
  status.show();
  // Lets the status dialog paint before drawing starts.
  QCoreApplication::processEvents();

  PdfTarget pdf;
  QPainter painter;
  // Failing to set up the file target or to begin painting shows a message. Discard restores the
  // output name if Open had changed it.
  if ((PrintsToFile(printer) && !pdf.Open(printer)) || !painter.begin(&printer)) {
    pdf.Discard();
    status.hide();
    ui::ShowMessage(owner, kStrPrintFailed);
    return PrintOutcome::StartFailed;
  }

  CodePager pager(settings.firstCode, settings.lastCode, pages->Layout().CellsPerPage());
  std::vector<Code> cells;
  PrintOutcome outcome = PrintOutcome::Printed;
  // The page number counts from 1 for the status display; the loop ends when the pager has no code
  // left.
  for (unsigned page = 1; pager.FillNextPage(cells); ++page) {
    status.SetPage(page);
    if (!KeepPrinting(status)) {
      outcome = PrintOutcome::Cancelled;
      break;
    }
    // newPage is called only between pages, never before the first.
    if (page > 1 && !printer.newPage()) {
      outcome = PrintOutcome::Failed;
      break;
    }
    pages->Draw(painter, cells);
    if (!KeepPrinting(status)) {
      outcome = PrintOutcome::Cancelled;
      break;
    }
  }
  // Any cancel or failure aborts the job before the painter is ended.
  if (outcome != PrintOutcome::Printed) printer.abort();
  painter.end();
  status.hide();

  // A file job's document is put in place only when every page printed; a failed rename turns the
  // outcome into Failed.
  if (PrintsToFile(printer)) {
    if (outcome != PrintOutcome::Printed) {
      pdf.Discard();
    } else if (!pdf.Commit()) {
      ui::ShowMessage(owner, kStrPrintFailed);
      outcome = PrintOutcome::Failed;
    }
  }
  return outcome;
}

}  // namespace charsmith
