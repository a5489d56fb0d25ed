#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <thread>

#include "fontstore/BigEndian.h"
#include "fontstore/EudcCodeSpace.h"
#include "fontstore/EudcFontFile.h"
#include "fontstore/EudcLink.h"
#include "fontstore/tests/DamagedGlyphs.h"
#include "monocode/FontInstall.h"
#include "monocode/SymbolFont.h"
#include "monocode/TranscodeRun.h"
#include "monocode/WriteDocument.h"
#include "monocode/tests/MonocodeFixture.h"
#include "platform/core/Fonts.h"
#include "platform/core/Registry.h"
#include "platform/core/tests/FontFixture.h"
#include "platform/core/tests/ReplacementCounter.h"

namespace {

using monocode::RunError;
using monocode::TranscodeOptions;
using monocode::TranscodeRequest;
using monocode::TranscodeResult;
using monotest::Bytes;
using monotest::Environment;

constexpr char kFontsKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Fonts";

std::optional<std::string> InstalledValue(const std::string& face) {
  core::RegistryKey key;
  if (!key.Open(core::RegistryRoot::LocalMachine, kFontsKey)) return std::nullopt;
  return key.QueryString(face + " (TrueType)");
}

bool Exists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

struct Transcoder {
  Environment env;
  std::vector<std::uint16_t> codes = monotest::CommonCodes(200);
  std::string library = env.InstallLibraryFont(monotest::kLibraryFace, monotest::LibraryFontWith(codes));

  TranscodeResult Run(const std::string& big5, TranscodeOptions options = {},
                      const std::string& document = {}) {
    TranscodeRequest request;
    request.options = options;
    request.options.writeDocument = !document.empty();
    request.documentPath = document;
    request.sourceFace = monotest::kLibraryFace;
    request.faceName = "NAME";
    request.fileName = "FILE";
    request.big5Text = big5;
    request.rebuildFontCache = false;
    return monocode::TranscodeRun(request);
  }
  // The text of the first count codes, each once.
  std::string Distinct(std::size_t count, std::size_t from = 0) const {
    std::string text;
    for (std::size_t i = from; i < from + count; ++i) text += Bytes(codes[i]);
    return text;
  }
};

// head.unitsPerEm of font bytes set to value.
bool SetUnitsPerEm(std::vector<std::uint8_t>& font, std::uint16_t value) {
  const int tables = font[4] << 8 | font[5];
  for (int i = 0; i < tables; ++i) {
    const std::size_t record = 12 + 16 * static_cast<std::size_t>(i);
    if (std::string(font.begin() + record, font.begin() + record + 4) != "head") continue;
    const std::size_t at = static_cast<std::size_t>(font[record + 8]) << 24 | font[record + 9] << 16 |
                           font[record + 10] << 8 | font[record + 11];
    return fontstore::WriteU16(font, at + 18, value);
  }
  return false;
}

std::string Codes(int first, int last) {
  std::string text;
  for (int c = first; c <= last; ++c) text += static_cast<char>(c);
  return text;
}

TEST(TranscodeRun, NinetyFiveCharactersFillOneFontTheNinetySixthStartsTheNext) {
  Transcoder t;
  const TranscodeResult one = t.Run(t.Distinct(95));
  ASSERT_EQ(one.error, RunError::None) << monocode::RunErrorText(one);
  EXPECT_EQ(one.text, Codes(0x21, 0x7F));
  ASSERT_EQ(one.fonts.size(), 1u);
  EXPECT_EQ(one.fonts[0].faceName, "NAME001");
  EXPECT_EQ(one.fonts[0].path, t.env.Fonts("FILE001.TTF"));
  EXPECT_EQ(InstalledValue("NAME001"), "FILE001.TTF");

  const TranscodeResult two = t.Run(t.Distinct(96));
  ASSERT_EQ(two.error, RunError::None);
  EXPECT_EQ(two.text, Codes(0x21, 0x7F) + "!");
  ASSERT_EQ(two.fonts.size(), 2u);
  EXPECT_EQ(two.fonts[1].characters, 1);
  EXPECT_EQ(InstalledValue("NAME002"), "FILE002.TTF");
  // Installed for this process at once.
  EXPECT_TRUE(core::IsFaceInstalled("NAME002"));
}

TEST(TranscodeRun, EachFontMapsItsCodesToTheLibraryGlyphsAndDrawsThemAlike) {
  Transcoder t;
  const TranscodeResult result = t.Run(t.Distinct(100));
  ASSERT_EQ(result.fonts.size(), 2u);
  for (int font = 0; font < 2; ++font) {
    const std::string path = result.fonts[font].path;
    EXPECT_EQ(monotest::FcScanFamily(path), result.fonts[font].faceName);
    const monotest::FreeTypeFont ft = monotest::OpenWithFreeType(path);
    ASSERT_TRUE(ft.opened);
    for (int slot = 0; slot < result.fonts[font].characters; ++slot) {
      const std::uint16_t code = t.codes[font * 95 + slot];
      ASSERT_EQ(ft.symbolIndex[0x21 + slot], static_cast<unsigned>(2 + slot));
      ASSERT_EQ(ft.macIndex[0x21 + slot], static_cast<unsigned>(2 + slot));
      const auto ours = monotest::LoadGlyph(path, 2 + slot);
      const auto theirs = monotest::LoadGlyph(t.library, monotest::LibraryGlyphIndex(t.library, code));
      ASSERT_TRUE(ours && theirs);
      EXPECT_EQ(ours->points, theirs->points) << std::hex << code;
    }
  }
  const auto drawn = monotest::Render(result.fonts[0].path, 2);
  const auto source = monotest::Render(t.library, monotest::LibraryGlyphIndex(t.library, t.codes[0]));
  ASSERT_TRUE(drawn && source);
  EXPECT_FALSE(drawn->pixels.empty());
  EXPECT_EQ(*drawn, *source);
}

TEST(TranscodeRun, RepeatsReuseTheirCodeUnlessEveryOccurrenceIsDistinct) {
  Transcoder t;
  // The first character again after the first font was filled.
  const std::string text = t.Distinct(96) + Bytes(t.codes[0]);
  const TranscodeResult reuse = t.Run(text);
  EXPECT_EQ(reuse.text, Codes(0x21, 0x7F) + "!!");
  EXPECT_EQ(reuse.fonts[1].characters, 1);

  TranscodeOptions distinct;
  distinct.distinctRepeats = true;
  const TranscodeResult copies = t.Run(Bytes(t.codes[0]) + Bytes(t.codes[0]), distinct);
  EXPECT_EQ(copies.text, "!\"");
  ASSERT_EQ(copies.fonts.size(), 1u);
  EXPECT_EQ(copies.fonts[0].characters, 2);
  const auto first = monotest::LoadGlyph(copies.fonts[0].path, 2);
  const auto second = monotest::LoadGlyph(copies.fonts[0].path, 3);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->points, second->points);
}

TEST(TranscodeRun, SingleBytesAfterAFullFontLeaveNoEmptyFontBehind) {
  Transcoder t;
  // A NAME002 from an earlier run must survive a run that needs no second font.
  ASSERT_EQ(t.Run(t.Distinct(96)).fonts.size(), 2u);
  const TranscodeResult result = t.Run(t.Distinct(95) + "tail\r\n");
  EXPECT_EQ(result.fonts.size(), 1u);
  EXPECT_TRUE(Exists(t.env.Fonts("FILE002.TTF")));
  EXPECT_EQ(InstalledValue("NAME002"), "FILE002.TTF");
}

TEST(TranscodeRun, ATextWithoutChineseMakesNoFontButGivesTextAndDocument) {
  Transcoder t;
  ASSERT_EQ(t.Run(t.Distinct(1)).fonts.size(), 1u);
  const std::string doc = t.env.Scratch("plain.wri");
  const TranscodeResult result = t.Run("Hello\r\n", {}, doc);
  EXPECT_EQ(result.error, RunError::None);
  EXPECT_TRUE(result.fonts.empty());
  EXPECT_EQ(result.text, "Hello\r\n");
  EXPECT_TRUE(result.documentWritten);
  EXPECT_EQ(monotest::RunProgram({"wps2text", doc}).out, "Hello\n");
  // The font of the earlier run stays installed.
  EXPECT_EQ(InstalledValue("NAME001"), "FILE001.TTF");
  EXPECT_TRUE(Exists(t.env.Fonts("FILE001.TTF")));
}

TEST(TranscodeRun, InvalidTrailBytesAreDroppedMissingCharactersStillGetACode) {
  Transcoder t;
  const std::uint16_t absent = 0xB040;  // not in the library font
  const TranscodeResult result = t.Run(
      "a\xA4\x7F"
      "b" +
      Bytes(absent) + Bytes(t.codes[0]) + "\xFF\x40" + "c\xA4");
  EXPECT_EQ(result.text, "ab!\"c");
  EXPECT_EQ(result.missing, std::vector<std::uint16_t>{absent});
  ASSERT_EQ(result.fonts.size(), 1u);
  const auto empty = monotest::LoadGlyph(result.fonts[0].path, 2);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->points.empty());
}

// A damaged library glyph is not copied: its character keeps its code and
// is drawn empty, and the run names it (and the characters the font lacks);
// the other characters are copied as ever.
TEST(TranscodeRun, DamagedLibraryGlyphsAreDrawnEmptyAndNamed) {
  using Glyph = std::vector<std::uint8_t>;
  // A composite glyph is never copied, sound or not.
  std::vector<fixture::GlyphDamage> cases(fixture::DamagedGlyphs().begin(), fixture::DamagedGlyphs().end());
  cases.push_back({"a composite glyph", [](Glyph& g) { g = fixture::CompositeGlyph(1); }});
  const std::vector<std::uint16_t> codes = monotest::CommonCodes(6);
  const std::uint16_t damaged = codes[4], absent = codes[5];
  for (const fixture::GlyphDamage& c : cases) {
    for (const bool rotate : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (rotate ? ", turned" : ""));
      Environment env;
      auto spec = monotest::LibraryFontWith({codes[0], codes[1], codes[2], codes[3]});
      Glyph glyph = fixture::TwoContourGlyph();
      c.damage(glyph);
      spec.glyphs.push_back({damaged, glyph});  // the last glyph id
      const std::string library = env.InstallLibraryFont(monotest::kLibraryFace, spec);
      if (c.locaPastGlyf) {
        const std::string bytes = fixture::ReadText(library);
        Glyph font(bytes.begin(), bytes.end());
        fixture::PointLastGlyphPastGlyf(font);
        ASSERT_TRUE(fixture::WriteBytes(library, font));
      }

      TranscodeRequest request;
      request.options.rotate90 = rotate;
      request.sourceFace = monotest::kLibraryFace;
      request.faceName = "NAME";
      request.fileName = "FILE";
      request.big5Text = Bytes(codes[0]) + Bytes(damaged) + Bytes(absent) + Bytes(codes[1]) + Bytes(damaged);
      request.rebuildFontCache = false;
      const TranscodeResult result = monocode::TranscodeRun(request);
      ASSERT_EQ(result.error, RunError::None) << monocode::RunErrorText(result);
      EXPECT_EQ(result.text, "!\"#$\"");
      ASSERT_EQ(result.refused.size(), 1u);
      EXPECT_EQ(result.refused[0].code, damaged);
      EXPECT_FALSE(result.refused[0].reason.empty());
      EXPECT_EQ(result.missing, std::vector<std::uint16_t>{absent});
      ASSERT_EQ(result.fonts.size(), 1u);
      const std::string& font = result.fonts[0].path;
      for (const unsigned slot : {3u, 4u}) {
        const auto empty = monotest::LoadGlyph(font, slot);
        ASSERT_TRUE(empty);
        EXPECT_TRUE(empty->points.empty()) << "slot " << slot;
      }
      for (const auto& [slot, code] : {std::pair{2u, codes[0]}, std::pair{5u, codes[1]}}) {
        const auto copied = monotest::LoadGlyph(font, slot);
        ASSERT_TRUE(copied);
        EXPECT_FALSE(copied->points.empty()) << fontstore::FormatCodeHex(code);
      }
    }
  }
}

// The values of all a run's fonts go into the hive in one write, also when
// they replace the fonts of an earlier run.
TEST(TranscodeRun, ARunWritesTheInstalledFontsOnceWhateverItsNumberOfFonts) {
  Transcoder t;
  // The installed-fonts hive is only ever replaced whole: each rename is a write.
  fixture::ReplacementCounter writes(core::RegistryHivePath(core::RegistryRoot::LocalMachine));
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    const TranscodeResult result = t.Run(t.Distinct(2 * 95 + 5));
    ASSERT_EQ(result.error, RunError::None) << monocode::RunErrorText(result);
    ASSERT_EQ(result.fonts.size(), 3u);
    // The second run's values are the first's: written at most once more.
    if (run == 1)
      EXPECT_EQ(writes.Count(), 1);
    else
      EXPECT_LE(writes.Count(), 2);
    for (const auto& font : result.fonts)
      EXPECT_EQ(InstalledValue(font.faceName), std::filesystem::path(font.path).filename().string());
  }
}

TEST(TranscodeRun, ASecondRunStartsFromAnEmptyTableAndReplacesTheFonts) {
  Transcoder t;
  const TranscodeResult first = t.Run(t.Distinct(3));
  const TranscodeResult second = t.Run(t.Distinct(2, 3) + Bytes(t.codes[0]));
  EXPECT_EQ(second.text, "!\"#");
  ASSERT_EQ(second.fonts.size(), 1u);
  EXPECT_EQ(second.fonts[0].characters, 3);
  ASSERT_EQ(second.uninstalled.size(), 1u);
  EXPECT_TRUE(second.uninstalled[0].fileDeleted);
  const auto glyph = monotest::LoadGlyph(second.fonts[0].path, 2);
  const auto expected = monotest::LoadGlyph(t.library, monotest::LibraryGlyphIndex(t.library, t.codes[3]));
  ASSERT_TRUE(glyph && expected);
  EXPECT_EQ(glyph->points, expected->points);
}

TEST(TranscodeRun, TheDocumentCarriesTheFontOfEveryCharacter) {
  Transcoder t;
  TranscodeOptions options;
  options.spaceAfterChinese = true;
  const std::string doc = t.env.Scratch("out.wri");
  // 97 characters: the last two in NAME002, the first again from NAME001.
  const std::string text = "Go " + t.Distinct(95) + "\r\n\r\n" + t.Distinct(2, 95) + Bytes(t.codes[0]) + "!";
  const TranscodeResult result = t.Run(text, options, doc);
  ASSERT_EQ(result.error, RunError::None) << monocode::RunErrorText(result);
  const std::string raw = monotest::RunProgram({"wps2raw", doc}).out;
  std::string expectedFirst;
  for (int c = 0x21; c <= 0x7F; ++c) expectedFirst += std::string(1, static_cast<char>(c)) + " ";
  // Fonts by span, as libwps names them.
  std::vector<std::pair<std::string, std::string>> spans;
  std::string font;
  std::size_t pos = 0;
  while ((pos = raw.find('\n', pos)) != std::string::npos) {
    const std::size_t next = raw.find('\n', pos + 1);
    const std::string line = raw.substr(pos + 1, next - pos - 1);
    pos += 1;
    if (auto at = line.find("style:font-name: "); at != std::string::npos)
      font = line.substr(at + 17, line.find(')', at) - at - 17);
    if (auto at = line.find("insertText(text: "); at != std::string::npos) {
      const std::string piece = line.substr(at + 17, line.rfind(')') - at - 17);
      if (!spans.empty() && spans.back().first == font)
        spans.back().second += piece;
      else
        spans.emplace_back(font, piece);
    }
    if (line.find("insertSpace()") != std::string::npos) spans.back().second += " ";
  }
  ASSERT_GE(spans.size(), 5u) << raw;
  EXPECT_EQ(spans[0], std::make_pair(std::string("Arial"), std::string("Go ")));
  EXPECT_EQ(spans[1].first, "NAME001");
  EXPECT_EQ(spans[1].second.substr(0, 10), "! \" # $ % ");
  EXPECT_EQ(spans[2], std::make_pair(std::string("NAME002"), std::string("! \" ")));
  EXPECT_EQ(spans[3], std::make_pair(std::string("NAME001"), std::string("! ")));
  EXPECT_EQ(spans[4], std::make_pair(std::string("Arial"), std::string("!")));
  EXPECT_NE(monotest::RunProgram({"wps2text", doc}).out.find('\n'), std::string::npos);
}

// The fonts of a run are installed together or not at all: the first one,
// finished before the second could not be begun, is not installed either.
TEST(TranscodeRun, AFontThatCannotBeCreatedStopsTheRunAndInstallsNothing) {
  Transcoder t;
  ASSERT_EQ(mkdir(t.env.Fonts("FILE002.TTF").c_str(), 0755), 0);
  const TranscodeResult result = t.Run("ab" + t.Distinct(97));
  EXPECT_EQ(result.error, RunError::FontNotCreated);
  EXPECT_EQ(result.text, "ab");
  EXPECT_TRUE(result.fonts.empty());
  EXPECT_FALSE(InstalledValue("NAME001"));
  EXPECT_FALSE(InstalledValue("NAME002"));
  EXPECT_FALSE(Exists(t.env.Fonts("FILE001.TTF")));
  for (const auto& entry : std::filesystem::directory_iterator(t.env.FontsFolder()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

TEST(TranscodeRun, AFontThatCannotBeInstalledLeavesNothingAndTakesItsTextBack) {
  Transcoder t;
  const std::string doc = t.env.Scratch("stopped.wri");
  // The installed-fonts hive can be read but not changed: a folder stands
  // in the place of its lock file.
  const std::string lock = core::RegistryHivePath(core::RegistryRoot::LocalMachine) + ".lock";
  ASSERT_EQ(std::system(("rm -f '" + lock + "' && mkdir '" + lock + "'").c_str()), 0);
  const TranscodeResult result = t.Run("ab" + t.Distinct(2), {}, doc);
  EXPECT_EQ(result.error, RunError::FontNotWritten);
  EXPECT_TRUE(result.fonts.empty());
  EXPECT_EQ(result.text, "ab");
  EXPECT_FALSE(Exists(t.env.Fonts("FILE001.TTF")));
  // A failed run writes no document: an older one there stays.
  EXPECT_FALSE(Exists(doc));
}

// Two runs with the same names at once: one waits for the other, so the
// fonts that stand are all of one run, never a mix of both.
TEST(TranscodeRun, TwoRunsAtOnceNeverMixTheirFonts) {
  Transcoder t;
  const std::string texts[2] = {t.Distinct(190), t.Distinct(190, 10)};
  auto installed = [&] {
    return std::vector<std::string>{
        fixture::ReadText(t.env.Fonts("FILE001.TTF")), fixture::ReadText(t.env.Fonts("FILE002.TTF")),
        InstalledValue("NAME001").value_or(""), InstalledValue("NAME002").value_or("")};
  };
  std::vector<std::string> alone[2];
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(t.Run(texts[i]).error, RunError::None);
    alone[i] = installed();
  }
  ASSERT_NE(alone[0], alone[1]);
  for (int round = 0; round < 30; ++round) {
    pid_t children[2];
    for (int i = 0; i < 2; ++i) {
      children[i] = fork();
      if (children[i] == 0) _exit(t.Run(texts[i]).error == RunError::None ? 0 : 1);
    }
    for (pid_t child : children) {
      int status = 0;
      waitpid(child, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
    }
    const std::vector<std::string> now = installed();
    ASSERT_TRUE(now == alone[0] || now == alone[1])
        << "round " << round << ": the fonts of two runs are mixed";
  }
}

// What a run killed at any step may leave, put right by the next run: its
// temporaries (fontconfig lists them as fonts), a value whose file is gone,
// a generated font that no value names. Fonts and values of others stay.
TEST(TranscodeRun, ALaterRunRepairsWhatAKilledRunLeft) {
  Transcoder t;
  auto generated = [](const std::string& face) {
    return monocode::SymbolFontContent(face, 10, 2, 2).FileBytes();
  };
  const std::vector<std::uint8_t> foreign = fixture::BuildTrueTypeFont(fixture::BigFiveFace("Mine"));
  std::filesystem::create_directories(t.env.FontsFolder());
  struct Leftover {
    const char* what;
    std::string file;  // in the fonts folder, or empty
    std::vector<std::uint8_t> bytes;
    const char* face;  // its installed-fonts value, or null
    bool repaired;     // gone after the run
  };
  const Leftover leftovers[] = {
      {"a whole temporary", "FILE009.TTF.tmp-Ab3xYz", generated("NAME009"), nullptr, true},
      {"a cut temporary", "FILE008.TTF.tmp-q1w2e3", {0, 1, 0, 0}, nullptr, true},
      {"a value without its file", "", {}, "NAME002", true},
      {"a generated font without its value", "FILE003.TTF", generated("NAME003"), nullptr, true},
      {"someone else's font without a value", "OTHER001.TTF", foreign, nullptr, false},
      {"someone else's value without a file", "", {}, "Mine", false},
  };
  for (const Leftover& l : leftovers) {
    if (!l.file.empty()) {
      ASSERT_TRUE(fixture::WriteBytes(t.env.Fonts(l.file), l.bytes)) << l.what;
    }
    if (l.face) {
      const std::string file = std::string(l.face) == "Mine" ? "MINE.TTF" : "FILE002.TTF";
      ASSERT_TRUE(fixture::RegisterInstalledFont(l.face, file)) << l.what;
    }
  }
  const TranscodeResult result = t.Run(t.Distinct(1));
  ASSERT_EQ(result.error, RunError::None) << monocode::RunErrorText(result);
  for (const Leftover& l : leftovers) {
    if (!l.file.empty()) {
      EXPECT_EQ(Exists(t.env.Fonts(l.file)), !l.repaired) << l.what;
    }
    if (l.face) {
      EXPECT_EQ(InstalledValue(l.face).has_value(), !l.repaired) << l.what;
    }
  }
  EXPECT_EQ(InstalledValue("NAME001"), "FILE001.TTF");
  EXPECT_TRUE(Exists(t.env.Fonts("FILE001.TTF")));
}

// Runs killed at moments spread over a whole run (writing, installing,
// replacing): after the next run every generated font has its value, every
// value of a generated face its file, and no temporary is left.
TEST(TranscodeRun, AfterAKilledRunTheNextLeavesFontsAndValuesTogether) {
  Transcoder t;
  for (int k = 0; k < 24; ++k) {
    const pid_t child = fork();
    if (child == 0) _exit(t.Run(t.Distinct(190, k % 10)).error == RunError::None ? 0 : 1);
    std::this_thread::sleep_for(std::chrono::microseconds(1500 * k));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    ASSERT_EQ(t.Run(t.Distinct(3)).error, RunError::None) << "kill " << k;
    core::RegistryKey key;
    ASSERT_TRUE(key.Open(core::RegistryRoot::LocalMachine, kFontsKey));
    std::vector<std::string> named;
    for (const std::string& value : key.ValueNames().value_or(std::vector<std::string>{})) {
      const std::string file = key.QueryString(value).value_or("");
      named.push_back(file);
      if (file.starts_with("FILE")) {
        EXPECT_TRUE(Exists(t.env.Fonts(file))) << "kill " << k << ": " << value;
      }
    }
    for (const auto& entry : std::filesystem::directory_iterator(t.env.FontsFolder())) {
      const std::string name = entry.path().filename().string();
      EXPECT_EQ(name.find(".tmp-"), std::string::npos) << "kill " << k << ": " << name;
      if (name.ends_with(".TTF")) {
        EXPECT_NE(std::find(named.begin(), named.end(), name), named.end()) << "kill " << k << ": " << name;
      }
    }
  }
}

TEST(TranscodeRun, UninstallDeletesOnlyOurOwnFontsInTheFontsFolder) {
  Transcoder t;
  // NAME001 names a font of someone else in the fonts folder, NAME002 a
  // generated font outside it.
  ASSERT_TRUE(fixture::WriteBytes(t.env.Fonts("OTHER.TTF"),
                                  fixture::BuildTrueTypeFont(fixture::BigFiveFace("Other"))));
  monocode::SymbolFontContent elsewhere("NAME002", 10, 2, 2);
  const std::string outside = t.env.Scratch("NAME002.TTF");
  ASSERT_TRUE(fixture::WriteBytes(outside, elsewhere.FileBytes()));
  ASSERT_TRUE(fixture::RegisterInstalledFont("NAME001", "OTHER.TTF"));
  ASSERT_TRUE(fixture::RegisterInstalledFont("NAME002", outside));

  const auto foreign = monocode::UninstallSymbolFont("NAME001");
  EXPECT_TRUE(foreign.valueRemoved);
  EXPECT_FALSE(foreign.fileDeleted);
  EXPECT_EQ(foreign.keptFile, t.env.Fonts("OTHER.TTF"));
  EXPECT_TRUE(Exists(t.env.Fonts("OTHER.TTF")));
  EXPECT_FALSE(InstalledValue("NAME001"));

  const auto outsider = monocode::UninstallSymbolFont("NAME002");
  EXPECT_FALSE(outsider.fileDeleted);
  EXPECT_TRUE(Exists(outside));

  // A file of someone else in the way of a generated font is not overwritten.
  ASSERT_TRUE(fixture::WriteBytes(t.env.Fonts("FILE001.TTF"),
                                  fixture::BuildTrueTypeFont(fixture::BigFiveFace("Mine"))));
  const TranscodeResult result = t.Run(t.Distinct(1));
  EXPECT_EQ(result.error, RunError::FontNotCreated);
  EXPECT_EQ(fixture::ReadText(t.env.Fonts("FILE001.TTF")).size(),
            fixture::BuildTrueTypeFont(fixture::BigFiveFace("Mine")).size());
}

TEST(TranscodeRun, OnlyALibraryFontOfTheRequiredRevisionIsASource) {
  Transcoder t;
  auto foreign = monotest::LibraryFontWith(t.codes);
  foreign.vendorId = "XXXX";
  t.env.InstallLibraryFont("AR PL Foreign", foreign);
  auto old = monotest::LibraryFontWith(t.codes);
  old.fontRevision = 0x00010000;
  t.env.InstallLibraryFont("AR PL Old", old);
  for (const char* face : {"AR PL Foreign", "AR PL Old", "AR PL Absent"}) {
    TranscodeRequest request;
    request.sourceFace = face;
    request.faceName = "NAME";
    request.fileName = "FILE";
    request.big5Text = t.Distinct(3);
    request.rebuildFontCache = false;
    const TranscodeResult result = monocode::TranscodeRun(request);
    EXPECT_NE(result.error, RunError::None) << face;
    EXPECT_FALSE(result.converted) << face;
    EXPECT_TRUE(result.text.empty()) << face;
  }
  EXPECT_FALSE(Exists(t.env.Fonts("FILE001.TTF")));
}

TEST(TranscodeRun, AFileNameCannotLeaveTheFontsFolder) {
  Transcoder t;
  for (const char* name : {"../x", "a/b", ""}) {
    TranscodeRequest request;
    request.sourceFace = monotest::kLibraryFace;
    request.faceName = "NAME";
    request.fileName = name;
    request.big5Text = t.Distinct(1);
    request.rebuildFontCache = false;
    EXPECT_EQ(monocode::TranscodeRun(request).error, RunError::BadNames) << name;
  }
}

// The real Big5 fonts of Debian, where they are installed.
TEST(TranscodeRun, TheDebianLibraryFontsTranscodeAndTurn) {
  const std::pair<const char*, const char*> fonts[] = {
      {"AR PL Mingti2L Big5", "/usr/share/fonts/truetype/arphic-bsmi00lp/bsmi00lp.ttf"},
      {"AR PL KaitiM Big5", "/usr/share/fonts/truetype/arphic-bkai00mp/bkai00mp.ttf"},
  };
  Environment env;
  for (const auto& [face, path] : fonts) {
    if (!Exists(path)) GTEST_SKIP() << path << " is not installed";
    ASSERT_TRUE(fixture::RegisterInstalledFont(face, path));
    for (bool rotate : {false, true}) {
      TranscodeRequest request;
      request.sourceFace = face;
      request.faceName = "REAL";
      request.fileName = "REAL";
      request.options.rotate90 = rotate;
      request.big5Text = "\xA4\xA4\xA4\xE5 \xA6\x72\xB0\xF4\xB0\xF6";  // 中文 字堵培
      request.rebuildFontCache = false;
      const TranscodeResult result = monocode::TranscodeRun(request);
      ASSERT_EQ(result.error, RunError::None) << monocode::RunErrorText(result);
      EXPECT_EQ(result.text, "!\" #$%");
      EXPECT_TRUE(result.refused.empty());
      ASSERT_EQ(result.fonts.size(), 1u);
      const std::string generated = result.fonts[0].path;
      EXPECT_EQ(monotest::FcScanFamily(generated), "REAL001");
      const auto ours = monotest::LoadGlyph(generated, 2);
      const auto theirs = monotest::LoadGlyph(path, monotest::LibraryGlyphIndex(path, 0xA4A4));
      ASSERT_TRUE(ours && theirs);
      ASSERT_EQ(ours->points.size(), theirs->points.size());
      ASSERT_FALSE(ours->points.empty());
      if (!rotate) {
        EXPECT_EQ(*monotest::Render(generated, 2),
                  *monotest::Render(path, monotest::LibraryGlyphIndex(path, 0xA4A4)))
            << face;
        // Hinted at text sizes, through the glyph programs the glyphs bring
        // along, they are drawn pixel for pixel as the library draws them.
        const std::uint16_t codes[] = {0xA4A4, 0xA4E5, 0xA672, 0xB0F4, 0xB0F6};
        for (unsigned slot = 0; slot < std::size(codes); ++slot)
          for (int size : {12, 16, 21}) {
            const auto hintedOurs = monotest::Render(generated, 2 + slot, size, true);
            const auto hintedTheirs =
                monotest::Render(path, monotest::LibraryGlyphIndex(path, codes[slot]), size, true);
            ASSERT_TRUE(hintedOurs && hintedTheirs);
            EXPECT_EQ(*hintedOurs, *hintedTheirs)
                << face << " " << std::hex << codes[slot] << std::dec << " at " << size;
          }
      } else {
        // FreeType places the outline by its side bearing: compare shapes
        // relative to the first point.
        for (std::size_t i = 1; i < ours->points.size(); ++i) {
          const int dx = ours->points[i].x - ours->points[0].x, dy = ours->points[i].y - ours->points[0].y;
          const int sx = theirs->points[i].x - theirs->points[0].x,
                    sy = theirs->points[i].y - theirs->points[0].y;
          ASSERT_EQ(dx, -sy) << face << " point " << i;
          ASSERT_EQ(dy, sx) << face << " point " << i;
        }
      }
    }
  }
}

// A code the user has drawn in the face's EUDC file shows that drawing in
// every other program, so the generated font carries it too; codes not drawn
// there (and ordinary characters) keep the face's glyph. The face's own link
// comes first, the default link serves faces without one, and a file drawn
// at another em is scaled to the library font's.
TEST(TranscodeRun, DrawnEudcCodesComeFromTheLinkedFileOthersFromTheFace) {
  const std::vector<std::uint16_t> codes = {0xFA40, 0xFA41, 0xA440};
  const std::vector<std::uint8_t> drawing = fixture::SimpleGlyph({7, 5}, 0, 42);
  const struct {
    const char* link;
    std::uint16_t unitsPerEm;
  } cases[] = {{monotest::kLibraryFace, 1024},
               {fontstore::kSystemDefaultEudcFont, 1024},
               {monotest::kLibraryFace, 2048}};
  for (const auto& c : cases) {
    Environment env;
    const std::string library =
        env.InstallLibraryFont(monotest::kLibraryFace, monotest::LibraryFontWith(codes));
    std::vector<std::uint8_t> drawn = drawing;
    if (c.unitsPerEm != 1024) drawn = monocode::ScaleGlyph(drawing, 1024, c.unitsPerEm).data;
    std::vector<std::uint8_t> eudc =
        fontstore::EudcFontFileImage(std::vector<std::vector<std::uint8_t>>{drawn});
    ASSERT_FALSE(eudc.empty());
    ASSERT_TRUE(SetUnitsPerEm(eudc, c.unitsPerEm));
    const std::string file = env.Scratch("mine.tte");
    ASSERT_TRUE(fixture::WriteBytes(file, eudc));
    ASSERT_TRUE(fontstore::EnsureEudcKey());
    EXPECT_TRUE(fontstore::WriteEudcLink(c.link, file));

    TranscodeRequest request;
    request.sourceFace = monotest::kLibraryFace;
    request.faceName = "NAME";
    request.fileName = "FILE";
    request.big5Text = Bytes(0xFA40) + Bytes(0xFA41) + Bytes(0xA440);
    request.rebuildFontCache = false;
    const TranscodeResult result = monocode::TranscodeRun(request);
    ASSERT_EQ(result.error, RunError::None) << monocode::RunErrorText(result);
    ASSERT_EQ(result.fonts.size(), 1u);
    const std::string& font = result.fonts[0].path;

    const auto fromLink = monotest::LoadGlyph(font, 2);
    const auto expected = monotest::Decode(drawing);
    ASSERT_TRUE(fromLink && expected);
    EXPECT_EQ(fromLink->points, expected->points) << c.link << " " << c.unitsPerEm;
    for (unsigned slot : {3u, 4u}) {
      const auto ours = monotest::LoadGlyph(font, slot);
      const auto face = monotest::LoadGlyph(library, monotest::LibraryGlyphIndex(library, codes[slot - 2]));
      ASSERT_TRUE(ours && face);
      EXPECT_EQ(ours->points, face->points) << std::hex << codes[slot - 2];
    }
  }
}

}  // namespace
