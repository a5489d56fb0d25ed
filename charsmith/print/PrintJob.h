// The print job: code tables of an EUDC file on a printer, a page at a time,
// with the status dialog showing the page and cancelling between pages.
#pragma once

#include <QFont>
#include <QString>

#include <optional>
#include <span>
#include <vector>

#include "charsmith/print/PageLayout.h"
#include "charsmith/print/PrintDialog.h"
#include "charsmith/text/EudcText.h"
#include "platform/core/InputMethods.h"

class QPaintDevice;
class QPainter;
class QPrinter;
class QWidget;

namespace charsmith {

// What a job prints besides the codes: the face whose EUDC link shows the
// file's glyphs, and the font name and file path of the page header.
struct PrintJobTexts {
  QString glyphFace;
  QString fontName;
  QString filePath;
};

// The fonts, texts, readings and layout of one job on one paint device.
class CodeTablePages {
 public:
  // Measures the fonts on the device and lays the page out; nullopt when not
  // even one cell fits on the page.
  static std::optional<CodeTablePages> Prepare(QPaintDevice& device, const PrinterGeometry& geometry,
                                               const PrintSettings& settings, const PrintJobTexts& texts);

  const PageLayout& Layout() const { return layout_; }
  // Everything on the page of these cells, in drawing order.
  std::vector<PageItem> Compose(std::span<const Code> cells) const;
  void Draw(QPainter& painter, std::span<const Code> cells) const;

 private:
  CodeTablePages() = default;

  PageLayout layout_;
  PageTexts texts_;
  charsmith::EudcTextFace glyphFace_;
  QFont labelFont_;
  qreal labelAscent_ = 0;
  std::vector<core::ReadingTable> readings_;  // of the chosen input methods
};

// A point size in device pixels, as a font for a printer is made.
int PointsToPixels(int points, int dpi);

enum class PrintOutcome {
  Printed,
  NotPrinted,   // no printer, or no room on the page for a cell
  StartFailed,  // the document could not be started (kStrPrintFailed shown)
  Cancelled,    // the person cancelled; nothing is kept
  Failed,       // a page could not be printed; nothing is kept
};

// Prints the codes the settings name. The status dialog belongs to owner
// and takes all input while the job runs. A job printing to a PDF file
// writes a file beside it and puts it in place only when every page was
// printed, so a cancelled job leaves no file and an earlier one untouched.
PrintOutcome PrintCodeTables(QWidget* owner, QPrinter& printer, const PrintSettings& settings,
                             const PrintJobTexts& texts);

}  // namespace charsmith
