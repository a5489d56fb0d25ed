// Printing code tables: laying out a page (measuring the printer's fonts,
// the layout, composing the items of a full page) and printing ten full
// pages to PDF through the whole job, without and with the readings of both
// input methods. Uses the installed fonts, as the program does.
#include <benchmark/benchmark.h>

#include <QPrinter>
#include <QTemporaryDir>

#include <memory>

#include "bench/GuiBenchMain.h"
#include "charsmith/print/PrintDialog.h"
#include "charsmith/print/PrintJob.h"
#include "charsmith/print/PrinterChoice.h"
#include "charsmith/resources/Strings.h"
#include "fontstore/EudcCodeSpace.h"
#include "fontstore/EudcFontDocument.h"
#include "fontstore/EudcFontFile.h"
#include "fontstore/EudcLink.h"
#include "outline/Fixed.h"
#include "platform/core/Fonts.h"
#include "platform/core/InputMethods.h"

namespace {

using charsmith::Code;

constexpr int kPages = 10;

// The n-th EUDC code from FA40 on, across the ranges in code order.
Code NthCodeFrom(Code first, int n) {
  for (std::uint32_t code = first; code <= 0xFEFE; ++code)
    if (fontstore::IsEudcCode(static_cast<Code>(code)) && n-- == 0) return static_cast<Code>(code);
  return 0xFEFE;
}

// A fresh prefix with the default EUDC file shown through 新細明體: a square
// in every fifth cell of the printed codes, and a reading of each printed
// character in both input methods.
class PrintedFile {
 public:
  PrintedFile() {
    qputenv("EUDC_SUITE_PREFIX", dir_.path().toUtf8());
    charsmith::SetPdfPort(dir_.path() + QStringLiteral("/codes.pdf"));
    path_ = dir_.path().toStdString() + "/EUDC.tte";
    fontstore::EnsureEudcKey();
    fontstore::CreateEudcFontFile(path_);
    if (!fontstore::WriteEudcLink(core::kStandardChineseFace, path_)) qFatal("the EUDC link cannot be written");
    printer_ = charsmith::CreateJobPrinter();
    printer_->setOutputFormat(QPrinter::PdfFormat);
  }

  void Fill(int codes) {
    fontstore::EudcFontDocument document;
    if (!document.Open(fontstore::kSystemDefaultEudcFont, path_)) return;
    const outline::EmGeometry em = document.Geometry();
    const auto& methods = core::TableInputMethods();
    for (int i = 0; i < codes; ++i) {
      const Code code = NthCodeFrom(0x8140, i);
      const char32_t pua = fontstore::Big5ToPua(code);
      core::RegisterWord(methods[0], "ㄓㄨㄥ", pua);
      core::RegisterWord(methods[1], "日卜", pua);
      if (i % 5) continue;
      outline::GlyphOutline glyph;
      auto square = std::make_unique<outline::Contour>();
      const int s = (em.emBox.right - em.emBox.left) / 4;
      for (auto [x, y] : {std::pair{s, s}, {s, 3 * s}, {3 * s, 3 * s}, {3 * s, s}})
        square->points.push_back(
            {1, outline::ToFixed(em.emBox.left + x), outline::ToFixed(em.emBox.bottom + y)});
      outline::ContourBounds(*square);
      outline::ContourList contours;
      contours.push_back(std::move(square));
      glyph.AttachOutline(std::move(contours));
      document.WriteGlyph(code, glyph);
    }
  }

  ~PrintedFile() { charsmith::SetPdfPort(QString()); }

  QPrinter& Printer() { return *printer_; }
  charsmith::PrintJobTexts Texts() const {
    return {QString::fromUtf8(core::kStandardChineseFace), QStringLiteral("(預設外字)"),
            QString::fromStdString(path_)};
  }

 private:
  QTemporaryDir dir_;
  std::string path_;
  std::unique_ptr<QPrinter> printer_;
};

charsmith::PrintSettings Settings(Code first, Code last, bool readings) {
  charsmith::PrintSettings settings;
  settings.firstCode = first;
  settings.lastCode = last;
  if (readings) settings.methods = charsmith::PrintableInputMethods();
  return settings;
}

int CellsPerPage(PrintedFile& file, bool readings) {
  auto pages = charsmith::CodeTablePages::Prepare(file.Printer(), charsmith::GeometryOf(file.Printer()),
                                                  Settings(0, 0, readings), file.Texts());
  return pages ? pages->Layout().CellsPerPage() : 0;
}

void BM_LayOutFullPage(benchmark::State& state) {
  const bool readings = state.range(0) != 0;
  PrintedFile file;
  const int cells = CellsPerPage(file, readings);
  file.Fill(cells);
  std::vector<Code> page;
  charsmith::CodePager(0x8140, 0xFEFE, cells).FillNextPage(page);
  for (auto _ : state) {
    auto pages = charsmith::CodeTablePages::Prepare(file.Printer(), charsmith::GeometryOf(file.Printer()),
                                                    Settings(0x8140, 0xFEFE, readings), file.Texts());
    if (!pages) {
      state.SkipWithError("no layout");
      break;
    }
    auto items = pages->Compose(page);
    benchmark::DoNotOptimize(items.data());
  }
  state.counters["cells"] = cells;
}
BENCHMARK(BM_LayOutFullPage)->Arg(0)->Arg(1)->ArgName("readings")->Unit(benchmark::kMillisecond);

void BM_PrintTenPagesToPdf(benchmark::State& state) {
  const bool readings = state.range(0) != 0;
  PrintedFile file;
  const int cells = CellsPerPage(file, readings);
  file.Fill(kPages * cells);
  const charsmith::PrintSettings settings =
      Settings(0x8140, NthCodeFrom(0x8140, kPages * cells - 1), readings);
  for (auto _ : state) {
    if (charsmith::PrintCodeTables(nullptr, file.Printer(), settings, file.Texts()) !=
        charsmith::PrintOutcome::Printed) {
      state.SkipWithError("not printed");
      break;
    }
  }
  state.counters["pages"] = kPages;
  state.counters["cells"] = cells;
}
BENCHMARK(BM_PrintTenPagesToPdf)->Arg(0)->Arg(1)->ArgName("readings")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunGuiBenchmarks(argc, argv, charsmith::RegisterCharsmithStrings);
}
