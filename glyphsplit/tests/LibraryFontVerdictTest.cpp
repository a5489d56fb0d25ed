// One library font, three tools: the status list, the extractor and the
// transcoder give the same verdict on a damaged font, and the same reason,
// and none of them changes anything for a font it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "fontroll/StatusList.h"
#include "fontstore/EudcLink.h"
#include "fontstore/LibraryFontCheck.h"
#include "fontstore/tests/FontFixtures.h"
#include "glyphsplit/Extraction.h"
#include "glyphsplit/tests/ExtractionFixture.h"
#include "monocode/TranscodeRun.h"
#include "platform/core/Directories.h"
#include "suite/BuildSettings.h"

namespace {

namespace fs = std::filesystem;
using fontstore::LibraryFontFault;
using gstest::Bytes;

constexpr char kFace[] = "AR PL Verdict Ming";

fixture::LibraryFontSpec SoundFont() {
  fixture::LibraryFontSpec spec = gstest::LibraryFace(kFace, {0xFA40, 0xFA41, 0x8140, 0xC6A1});
  spec.fontRevision = suite::libraryFontRevision;  // as the transcoder requires
  return spec;
}

// The font's tables with one of them changed or taken out, put back together.
Bytes WithTables(const Bytes& font, const std::function<void(std::vector<store_fixture::Table>&)>& change) {
  std::vector<store_fixture::Table> tables = store_fixture::SplitTables(font);
  change(tables);
  return store_fixture::JoinTables(tables);
}

Bytes WithoutTable(const Bytes& font, const char (&tag)[5]) {
  return WithTables(
      font, [&](std::vector<store_fixture::Table>& tables) { store_fixture::RemoveTable(tables, tag); });
}

template <std::size_t N>
Bytes WithU16(const Bytes& font, const char (&tag)[N], std::size_t at, std::uint16_t value) {
  return WithTables(font, [&](std::vector<store_fixture::Table>& tables) {
    store_fixture::PutU16(store_fixture::FindTable(tables, tag)->bytes, at, value);
  });
}

struct Case {
  const char* name;
  std::function<void(fixture::LibraryFontSpec&)> spec;  // changes made before the font is built
  std::function<Bytes(const Bytes&)> bytes;             // then to its bytes
  LibraryFontFault fault;
};

TEST(LibraryFontVerdictTest, StatusListExtractorAndTranscoderAgreeOnEveryDamagedFont) {
  const auto same = [](const Bytes& b) { return b; };
  const auto keep = [](fixture::LibraryFontSpec&) {};
  const Case cases[] = {
      {"a sound font", keep, same, LibraryFontFault::None},
      {"head.unitsPerEm 0", [](auto& s) { s.unitsPerEm = 0; }, same, LibraryFontFault::NotEditable},
      {"head.unitsPerEm 8", [](auto& s) { s.unitsPerEm = 8; }, same, LibraryFontFault::NotEditable},
      {"head.unitsPerEm 20000", [](auto& s) { s.unitsPerEm = 20000; }, same, LibraryFontFault::NotEditable},
      {"OS/2 usWinAscent 40000", keep, [](const Bytes& b) { return WithU16(b, "OS/2", 74, 40000); },
       LibraryFontFault::NotEditable},
      {"another maker's font", [](auto& s) { s.vendorId = "XXXX"; }, same, LibraryFontFault::ForeignVendor},
      {"no post table", keep, [](const Bytes& b) { return WithoutTable(b, "post"); },
       LibraryFontFault::DamagedTables},
      {"no hhea table", keep, [](const Bytes& b) { return WithoutTable(b, "hhea"); },
       LibraryFontFault::DamagedTables},
      {"head.indexToLocFormat 7", keep, [](const Bytes& b) { return WithU16(b, "head", 50, 7); },
       LibraryFontFault::DamagedTables},
      {"loca shorter than maxp.numGlyphs", keep, [](const Bytes& b) { return WithU16(b, "maxp", 4, 60000); },
       LibraryFontFault::DamagedTables},
      {"no usable cmap", keep, [](const Bytes& b) { return WithU16(b, "cmap", 4, 7); },
       LibraryFontFault::DamagedTables},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gstest::Environment env;
    fixture::LibraryFontSpec spec = SoundFont();
    c.spec(spec);
    const std::string path = env.AddFont("verdict.ttf", spec);
    ASSERT_TRUE(gstest::WriteFileBytes(path, c.bytes(gstest::ReadBytes(path))));
    const fontstore::LibraryFontVerdict verdict = fontstore::JudgeLibraryFontFile(path);
    EXPECT_EQ(verdict.fault, c.fault) << verdict.reason;
    if (verdict.fault != c.fault) continue;
    const bool usable = c.fault == LibraryFontFault::None;
    // An old link and file of the face, which a refused font must leave alone.
    const std::string oldFile = env.Root() + "/old.tte";
    gstest::WriteFileBytes(oldFile, Bytes{1, 2, 3});
    EXPECT_TRUE(fontstore::WriteEudcLink(kFace, oldFile));

    // The status list: never 全 or 常 for a refused font, and why.
    const fontroll::FaceReport roll = fontroll::ExamineFace(kFace);
    EXPECT_EQ(roll.line.path, path);
    if (usable) {
      EXPECT_EQ(roll.line.status, fontroll::FontStatus::Full);
    } else {
      EXPECT_EQ(roll.line.status, fontroll::FontStatus::Unavailable);
      EXPECT_EQ(roll.fault, c.fault);
      EXPECT_EQ(roll.detail, verdict.reason);
    }

    // The transcoder: refused before anything is written, with the reason.
    const monocode::SourceCheck source = monocode::CheckSource(kFace);
    monocode::TranscodeRequest request;
    request.sourceFace = kFace;
    request.faceName = "VERDICT";
    request.fileName = "VERD";
    request.big5Text = "\xA4\x40";  // 一
    request.rebuildFontCache = false;
    const monocode::TranscodeResult run = monocode::TranscodeRun(request);
    if (usable) {
      EXPECT_EQ(source.error, monocode::RunError::None);
      EXPECT_EQ(run.error, monocode::RunError::None) << monocode::RunErrorText(run);
      EXPECT_EQ(run.fonts.size(), 1u);
    } else {
      EXPECT_EQ(source.error, monocode::RunError::SourceNotLibrary);
      EXPECT_EQ(source.fault, c.fault);
      EXPECT_EQ(source.problem, verdict.reason);
      EXPECT_EQ(run.error, monocode::RunError::SourceNotLibrary);
      EXPECT_EQ(run.sourceFault, c.fault);
      EXPECT_NE(monocode::RunErrorText(run).find(verdict.reason), std::string::npos)
          << monocode::RunErrorText(run);
      EXPECT_FALSE(run.converted);
      std::error_code ec;
      EXPECT_TRUE(!fs::exists(core::FontsDirectory(), ec) || fs::is_empty(core::FontsDirectory(), ec));
    }

    // The extractor: the face is not offered, and a run refuses it before the
    // question, leaving the old link and file as they were.
    const std::vector<glyphsplit::FaceCheck> checks = glyphsplit::CheckLibraryFaces({kFace});
    ASSERT_EQ(checks.size(), 1u);
    gstest::RecordingObserver observer(glyphsplit::LinkAnswer::Replace);
    const glyphsplit::RunReport extraction = glyphsplit::RunExtraction(observer, {kFace}, env.Output());
    ASSERT_EQ(extraction.faces.size(), 1u);
    const glyphsplit::ExtractionReport& report = extraction.faces[0];
    if (usable) {
      EXPECT_TRUE(checks[0].CanExtract());
      EXPECT_EQ(report.outcome, glyphsplit::ExtractOutcome::Extracted) << report.detail;
    } else {
      EXPECT_FALSE(checks[0].CanExtract());
      // fontconfig may not list a font this damaged at all; when it does,
      // the dialog says what the others say.
      if (checks[0].problems.front() != glyphsplit::FaceProblem::NotInstalled) {
        EXPECT_EQ(checks[0].fault, c.fault);
        EXPECT_EQ(checks[0].reason, verdict.reason);
      }
      EXPECT_EQ(report.outcome, glyphsplit::ExtractOutcome::LibraryFontUnusable);
      EXPECT_EQ(report.libraryFault, c.fault);
      EXPECT_EQ(report.detail, verdict.reason);
      EXPECT_TRUE(observer.questions.empty());
      EXPECT_TRUE(fs::is_empty(env.Output()));
      EXPECT_EQ(fontstore::ReadEudcLink(kFace), oldFile);
      EXPECT_EQ(gstest::ReadBytes(oldFile), (Bytes{1, 2, 3}));
    }
  }
}

}  // namespace
