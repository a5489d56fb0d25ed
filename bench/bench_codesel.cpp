// Code selection: opening the select-code dialog until its grid has been
// painted (face lookup through fontconfig, the EUDC link, the EUDC file's
// font), with the font cache warm and cold; listing the Big5 faces; opening
// the association dialog.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QTemporaryDir>

#include "bench/GuiBenchMain.h"
#include "charsmith/codesel/AssociateDialog.h"
#include "charsmith/codesel/SelectCodeDialog.h"
#include "charsmith/resources/Strings.h"
#include "charsmith/text/EudcText.h"
#include "fontstore/EudcFontFile.h"
#include "fontstore/EudcLink.h"
#include "platform/core/Fonts.h"

namespace {

const QString kStandardFace = QString::fromUtf8(core::kStandardChineseFace);

// A fresh suite prefix whose default EUDC file is shown through 新細明體,
// as while the default file is being edited.
class LinkedPrefix {
 public:
  LinkedPrefix() {
    qputenv("EUDC_SUITE_PREFIX", dir_.path().toUtf8());
    const std::string file = dir_.path().toStdString() + "/EUDC.tte";
    fontstore::EnsureEudcKey();
    fontstore::CreateEudcFontFile(file);
    if (!fontstore::WriteEudcLink(core::kStandardChineseFace, file)) qFatal("the EUDC link cannot be written");
  }

 private:
  QTemporaryDir dir_;
};

void OpenSelectCodeDialog(benchmark::State& state, bool coldFonts) {
  LinkedPrefix prefix;
  for (auto _ : state) {
    if (coldFonts) charsmith::ClearRawFontCache();
    CSelectCodeDialog dialog(kStandardFace);
    QImage painted = dialog.grab().toImage();
    benchmark::DoNotOptimize(painted.constBits());
  }
}

void BM_OpenSelectCodeDialog(benchmark::State& state) { OpenSelectCodeDialog(state, false); }
BENCHMARK(BM_OpenSelectCodeDialog)->Unit(benchmark::kMillisecond);

void BM_OpenSelectCodeDialogColdFontCache(benchmark::State& state) { OpenSelectCodeDialog(state, true); }
BENCHMARK(BM_OpenSelectCodeDialogColdFontCache)->Unit(benchmark::kMillisecond);

void BM_ListBig5Faces(benchmark::State& state) {
  std::size_t faces = 0;
  for (auto _ : state) {
    faces = core::FaceNamesWithCharset(core::kChineseBig5Charset).size();
    benchmark::DoNotOptimize(faces);
  }
  state.counters["faces"] = static_cast<double>(faces);
  state.counters["installed"] = static_cast<double>(core::EnumerateTrueTypeFaces().size());
}
BENCHMARK(BM_ListBig5Faces)->Unit(benchmark::kMillisecond);

void BM_OpenAssociateDialog(benchmark::State& state) {
  LinkedPrefix prefix;
  for (auto _ : state) {
    CAssociateDialog dialog;
    QImage painted = dialog.grab().toImage();
    benchmark::DoNotOptimize(painted.constBits());
  }
}
BENCHMARK(BM_OpenAssociateDialog)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunGuiBenchmarks(argc, argv, charsmith::RegisterCharsmithStrings);
}
