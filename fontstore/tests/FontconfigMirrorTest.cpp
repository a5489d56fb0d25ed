// The links as other programs see them: the generated fontconfig file read by
// fontconfig itself and by pango, which draws a drawn EUDC code from the
// linked file and everything else from the face, while asking fontconfig for
// any family gives the font it gave without the suite.
#include "fontstore/FontconfigMirror.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <fcntl.h>
#include <sys/wait.h>

#include <QImage>
#include <QString>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <optional>
#include <string>
#include <vector>

#include "fontstore/EudcCodeSpace.h"
#include "fontstore/EudcFontDocument.h"
#include "fontstore/EudcFontFile.h"
#include "fontstore/EudcLink.h"
#include "fontstore/tests/FontFixtures.h"
#include "platform/core/tests/FontFixture.h"
#include "platform/core/tests/SuiteFixture.h"

extern char** environ;

namespace {

using namespace fontstore;

constexpr char kFace[] = "Mirror Test Ming";
constexpr char kOtherFace[] = "Mirror Test Kai";

// Runs a program with an argument vector; its exit status, or -1.
int RunProgram(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// What a program prints, or nullopt when it fails.
std::optional<std::string> Output(std::vector<std::string> arguments, const std::string& scratch) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, scratch.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (spawned != 0 || waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return std::nullopt;
  return fixture::ReadText(scratch);
}

bool HaveProgram(const char* name) {
  return RunProgram({"sh", "-c", std::string("command -v ") + name + " >/dev/null"}) == 0;
}

// The ink of an image cut to its bounding box, as rows of '#' and '.'; empty
// when there is no ink.
std::vector<std::string> InkPicture(const QImage& image) {
  int left = image.width(), top = image.height(), right = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qGray(image.pixel(x, y)) < 128) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
    }
  }
  std::vector<std::string> rows;
  for (int y = top; y <= bottom; ++y) {
    std::string row;
    for (int x = left; x <= right; ++x) row += qGray(image.pixel(x, y)) < 128 ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

class FontconfigMirrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureEudcKey());
    std::filesystem::create_directories(root_.File("fonts"));
    std::filesystem::create_directories(root_.File("eudc"));
  }
  void TearDown() override {
    if (savedConfig_)
      setenv("FONTCONFIG_FILE", savedConfig_->c_str(), 1);
    else
      unsetenv("FONTCONFIG_FILE");
  }

  // A Big5 face with boxes of three shapes: 'B' and U+E001 share one, 'C'
  // and U+E000 another, so what the face draws at a PUA code can be told
  // apart from what the EUDC file draws there.
  void AddFace(const std::string& family = kFace) {
    fixture::FontSpec spec = fixture::BigFiveFace(family);
    const fixture::GlyphBox tall{100, -100, 300, 700};
    const fixture::GlyphBox wide{100, 0, 900, 250};
    spec.unicode = {{'B', tall}, {0xE001, tall}, {'C', wide}, {0xE000, wide}};
    ASSERT_TRUE(fixture::WriteBytes(root_.File("fonts/" + family + ".ttf"), fixture::BuildTrueTypeFont(spec)));
  }

  // An EUDC file with FA40 (U+E000) drawn as a square; every other code empty.
  std::string AddEudcFile(const std::string& name) { return AddEudcFile(name, 0xFA40, 400); }
  // ... or with the code drawn as a square of that size.
  std::string AddEudcFile(const std::string& name, fontstore::Code code, int size) {
    const std::string path = root_.File("eudc/" + name);
    EXPECT_TRUE(CreateEudcFontFile(path));
    EudcFontDocument document;
    EXPECT_TRUE(document.Open(kFace, path));
    std::vector<std::unique_ptr<outline::Contour>> contours;
    contours.push_back(store_fixture::Square(300, 200, size));
    outline::GlyphOutline glyph = store_fixture::MakeOutline(std::move(contours));
    EXPECT_TRUE(document.WriteGlyph(code, glyph));
    return path;
  }

  // A fontconfig configuration of the test's own that, like the user's
  // standard one, reads the suite's generated file; its fallback lists are
  // made as Debian's are (every pattern falls back to sans-serif, each
  // generic family names fonts to prefer).
  void UseConfiguration() {
    const char* old = std::getenv("FONTCONFIG_FILE");
    if (old) savedConfig_ = old;
    const std::string text =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
        "  <dir>" +
        root_.File("fonts") +
        "</dir>\n"
        "  <cachedir>" +
        root_.File("cache") +
        "</cachedir>\n"
        "  <match target=\"pattern\"><edit name=\"family\" mode=\"append_last\">"
        "<string>sans-serif</string></edit></match>\n"
        "  <alias><family>serif</family><prefer><family>" + kFace + "</family></prefer></alias>\n"
        "  <alias><family>sans-serif</family><prefer><family>" + kOtherFace + "</family></prefer></alias>\n"
        "  <alias><family>monospace</family><prefer><family>" + kOtherFace + "</family></prefer></alias>\n"
        "  <include ignore_missing=\"yes\">" +
        FontconfigMirrorPath() +
        "</include>\n"
        "</fontconfig>\n";
    ASSERT_TRUE(fixture::WriteText(root_.File("fonts.conf"), text));
    setenv("FONTCONFIG_FILE", root_.File("fonts.conf").c_str(), 1);
  }

  // What pango draws for text in a font description, as an ink picture.
  std::vector<std::string> Draw(const std::string& font, const std::string& text) {
    const std::string out = root_.File("drawn" + std::to_string(drawings_++) + ".png");
    EXPECT_EQ(RunProgram({"pango-view", "-q", "--font=" + font, "--text=" + text, "--output=" + out,
                          "--dpi=72", "--margin=4", "--antialias=none", "--hinting=none"}),
              0);
    QImage image(QString::fromStdString(out));
    EXPECT_FALSE(image.isNull()) << out;
    return InkPicture(image);
  }

  // The font file fontconfig gives for each family it knows and for the
  // generic ones, the suite's links followed to the file they reach.
  std::map<std::string, std::string> MatchEveryFamily() {
    std::map<std::string, std::string> matched;
    const auto listed = Output({"fc-list", ":", "family"}, root_.File("out.txt"));
    EXPECT_TRUE(listed);
    std::vector<std::string> families{"serif", "sans-serif", "monospace", "Nowhere Sans", kFace, kOtherFace};
    std::istringstream lines(listed.value_or(""));
    for (std::string line; std::getline(lines, line);) {
      for (std::size_t at = 0; at <= line.size();) {
        const std::size_t comma = std::min(line.find(',', at), line.size());
        families.push_back(line.substr(at, comma - at));
        at = comma + 1;
      }
    }
    for (const std::string& family : families) {
      if (family.rfind("EUDC Suite ", 0) == 0 || matched.count(family)) continue;
      const auto file = Output({"fc-match", "-f", "%{file}", family}, root_.File("out.txt"));
      std::error_code error;
      matched[family] = file ? std::filesystem::canonical(*file, error).string() : "(fc-match failed)";
    }
    return matched;
  }

  // The fontconfig caches of the test's configuration, and when each was written.
  std::map<std::string, std::filesystem::file_time_type> Caches() {
    std::map<std::string, std::filesystem::file_time_type> caches;
    std::error_code error;
    for (std::filesystem::directory_iterator it(root_.File("cache"), error), end; !error && it != end;
         it.increment(error)) {
      const std::string name = it->path().filename().string();
      if (name.find(".cache-") != std::string::npos) caches[name] = it->last_write_time();
    }
    return caches;
  }

  fixture::TempFolder root_{"fcmirror"};
  fixture::PrefixScope prefix_{root_.File("prefix")};
  std::optional<std::string> savedConfig_;
  int drawings_ = 0;
};

TEST_F(FontconfigMirrorTest, DescribesEachLinkedFileWithItsDrawnCodesAndPutsItBeforeItsFace) {
  const std::string mine = AddEudcFile("mine & yours.tte");
  const std::string standard = AddEudcFile("EUDC.tte");
  EXPECT_TRUE(WriteEudcLink(kFace, mine));
  EXPECT_TRUE(WriteEudcLink("Other <Face>", mine));
  EXPECT_TRUE(WriteEudcLink(kSystemDefaultEudcFont, standard));
  EXPECT_TRUE(WriteEudcLink("Nowhere", root_.File("eudc/missing.tte")));
  EXPECT_TRUE(WriteEudcLink("Relative", "eudc/EUDC.tte"));

  ASSERT_EQ(DrawnCodePoints(mine), (std::vector<std::uint16_t>{0xE000}));
  const FontconfigMirror mirror = BuildFontconfigMirror();
  const std::string& text = mirror.text;
  const std::string family = MirrorFamilyName(mine);
  EXPECT_NE(family, MirrorFamilyName(standard));
  // The files are reached through the suite's own folder, never their own.
  EXPECT_NE(text.find("<dir>" + FontconfigLinkFolder() + "</dir>"), std::string::npos);
  EXPECT_EQ(text.find("<dir>" + root_.File("eudc") + "</dir>"), std::string::npos);
  EXPECT_EQ(mirror.folders, std::vector<std::string>{FontconfigLinkFolder()});
  bool linksMine = false;
  for (const auto& [name, target] : mirror.links) linksMine = linksMine || target == mine;
  EXPECT_TRUE(linksMine);
  EXPECT_NE(text.find("<charset><int>57344</int></charset>"), std::string::npos);
  EXPECT_NE(text.find("<string>Other &lt;Face&gt;</string>"), std::string::npos);
  // The EUDC families come after the faces, never before them.
  EXPECT_NE(text.find("<edit name=\"family\" mode=\"append\" binding=\"same\"><string>EUDC Suite mine &amp; yours"),
            std::string::npos);
  EXPECT_EQ(text.find("prepend"), std::string::npos);
  EXPECT_EQ(mirror.problems.size(), 2u);
  EXPECT_EQ(text.find("missing.tte"), std::string::npos);

  // fontconfig itself takes the file.
  UseConfiguration();
  const MirrorUpdate update = UpdateFontconfigMirror();
  ASSERT_TRUE(update.ok) << update.error;
  EXPECT_TRUE(update.written);
  EXPECT_TRUE(FontconfigMirrorIsCurrent());
  EXPECT_EQ(RunProgram({"fc-list", "-q", MirrorFamilyName(mine)}), 0);
  EXPECT_NE(RunProgram({"fc-list", "-q", "EUDC"}), 0);  // the files' own family name is replaced

  // Nothing changed: nothing is written again.
  EXPECT_FALSE(UpdateFontconfigMirror().written);
  // A new drawn code changes the file's character set and so the file.
  EudcFontDocument document;
  ASSERT_TRUE(document.Open(kFace, mine));
  std::vector<std::unique_ptr<outline::Contour>> contours;
  contours.push_back(store_fixture::Square(100, 100, 300));
  outline::GlyphOutline glyph = store_fixture::MakeOutline(std::move(contours));
  ASSERT_TRUE(document.WriteGlyph(0xFA41, glyph));
  EXPECT_FALSE(FontconfigMirrorIsCurrent());
  EXPECT_TRUE(UpdateFontconfigMirror().written);
}

TEST_F(FontconfigMirrorTest, PangoDrawsTheDrawnCodeFromTheLinkedFileAndTheRestFromTheFace) {
  if (!HaveProgram("pango-view")) GTEST_SKIP() << "pango-view (pango1.0-tools) is not installed";
  AddFace();
  const std::string mine = AddEudcFile("mine.tte");
  EXPECT_TRUE(WriteEudcLink(kFace, mine));
  UseConfiguration();
  const MirrorUpdate update = UpdateFontconfigMirror();
  ASSERT_TRUE(update.ok) << update.error;

  const std::string face = std::string(kFace) + " 64";
  const auto drawnInFace = Draw(face, "\uE000");
  const auto drawnAlone = Draw(MirrorFamilyName(mine) + " 64", "\uE000");
  ASSERT_FALSE(drawnAlone.empty());
  EXPECT_EQ(drawnInFace, drawnAlone);
  EXPECT_NE(drawnInFace, Draw(face, "C"));  // the face's own glyph at U+E000 is hidden

  // An undrawn code: the linked file maps it to an empty glyph, the face
  // draws it, and the face's glyph is what shows.
  const auto undrawn = Draw(face, "\uE001");
  ASSERT_FALSE(undrawn.empty());
  EXPECT_EQ(undrawn, Draw(face, "B"));
}

TEST_F(FontconfigMirrorTest, UnlinkingTakesTheFileOutAndRebuildsItsFolder) {
  const std::string mine = AddEudcFile("mine.tte");
  EXPECT_TRUE(WriteEudcLink(kFace, mine));
  UseConfiguration();
  ASSERT_TRUE(UpdateFontconfigMirror().ok);
  EXPECT_TRUE(DeleteEudcLink(kFace));
  const MirrorUpdate update = UpdateFontconfigMirror();
  ASSERT_TRUE(update.ok) << update.error;
  EXPECT_TRUE(update.written);
  EXPECT_EQ(fixture::ReadText(FontconfigMirrorPath()).find("mine.tte"), std::string::npos);
}

TEST_F(FontconfigMirrorTest, AskingForAnyFamilyGivesTheSameFontWithFaceAndDefaultLinks) {
  AddFace(kFace);
  AddFace(kOtherFace);
  UseConfiguration();
  const auto without = MatchEveryFamily();
  ASSERT_EQ(without.at(kOtherFace), std::filesystem::canonical(root_.File("fonts/") + kOtherFace + ".ttf"));

  EXPECT_TRUE(WriteEudcLink(kFace, AddEudcFile("mine.tte")));
  ASSERT_TRUE(UpdateFontconfigMirror().ok);
  EXPECT_EQ(MatchEveryFamily(), without);

  EXPECT_TRUE(WriteEudcLink(kSystemDefaultEudcFont, AddEudcFile("EUDC.tte", 0xFA40, 200)));
  const MirrorUpdate update = UpdateFontconfigMirror();
  ASSERT_TRUE(update.ok) << update.error;
  EXPECT_EQ(MatchEveryFamily(), without);
}

TEST_F(FontconfigMirrorTest, PangoDrawsTheDefaultFileInEveryFaceWithoutALinkOfItsOwn) {
  if (!HaveProgram("pango-view")) GTEST_SKIP() << "pango-view (pango1.0-tools) is not installed";
  AddFace(kFace);
  AddFace(kOtherFace);
  UseConfiguration();
  const std::string other = std::string(kOtherFace) + " 64";
  const auto textBefore = Draw(other, "BC");
  const auto undrawnBefore = Draw(other, "\uE001");

  const std::string mine = AddEudcFile("mine.tte");
  const std::string standard = AddEudcFile("EUDC.tte", 0xFA40, 200);
  EXPECT_TRUE(WriteEudcLink(kFace, mine));
  EXPECT_TRUE(WriteEudcLink(kSystemDefaultEudcFont, standard));
  const MirrorUpdate update = UpdateFontconfigMirror();
  ASSERT_TRUE(update.ok) << update.error;

  const auto standardAlone = Draw(MirrorFamilyName(standard) + " 64", "\uE000");
  const auto mineAlone = Draw(MirrorFamilyName(mine) + " 64", "\uE000");
  ASSERT_FALSE(standardAlone.empty());
  ASSERT_NE(standardAlone, mineAlone);
  // Both faces have a glyph of their own at U+E000; each shows its link.
  EXPECT_EQ(Draw(other, "\uE000"), standardAlone);
  EXPECT_EQ(Draw(std::string(kFace) + " 64", "\uE000"), mineAlone);
  // Undrawn codes and ordinary text as before.
  EXPECT_EQ(Draw(other, "\uE001"), undrawnBefore);
  EXPECT_EQ(Draw(other, "BC"), textBefore);
}

TEST_F(FontconfigMirrorTest, OnlyTheLinkedFilesBecomeFonts) {
  // Fonts lying beside the linked file and below its folder.
  fixture::FontSpec stray = fixture::BigFiveFace("Stray Face");
  std::filesystem::create_directories(root_.File("eudc/Trash/files"));
  ASSERT_TRUE(fixture::WriteBytes(root_.File("eudc/stray.ttf"), fixture::BuildTrueTypeFont(stray)));
  ASSERT_TRUE(fixture::WriteBytes(root_.File("eudc/Trash/files/stray.ttf"), fixture::BuildTrueTypeFont(stray)));
  const std::string mine = AddEudcFile("mine.tte");
  EXPECT_TRUE(WriteEudcLink(kFace, mine));
  EXPECT_TRUE(WriteEudcLink(kSystemDefaultEudcFont, mine));
  UseConfiguration();
  const MirrorUpdate update = UpdateFontconfigMirror();
  ASSERT_TRUE(update.ok) << update.error;

  EXPECT_EQ(RunProgram({"fc-list", "-q", MirrorFamilyName(mine)}), 0);
  EXPECT_NE(RunProgram({"fc-list", "-q", "Stray Face"}), 0);
  const auto files = Output({"fc-list", "-f", "%{file}\n", MirrorFamilyName(mine)}, root_.File("out.txt"));
  ASSERT_TRUE(files);
  EXPECT_EQ(files->rfind(FontconfigLinkFolder() + "/", 0), 0u) << *files;
}

TEST_F(FontconfigMirrorTest, AFileOfAnOlderFormIsReplacedAndOnlyTheSuitesFolderIsCached) {
  AddFace(kFace);
  const std::string mine = AddEudcFile("mine.tte");
  EXPECT_TRUE(WriteEudcLink(kFace, mine));
  UseConfiguration();
  // An older file named the linked file's folder and another one.
  std::filesystem::create_directories(root_.File("old"));
  ASSERT_TRUE(fixture::WriteBytes(root_.File("old/stray.ttf"),
                                  fixture::BuildTrueTypeFont(fixture::BigFiveFace("Stray Face"))));
  std::filesystem::create_directories(std::filesystem::path(FontconfigMirrorPath()).parent_path());
  ASSERT_TRUE(fixture::WriteText(
      FontconfigMirrorPath(), "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>" + root_.File("old") +
                                  "</dir>\n  <dir>" + root_.File("eudc") + "</dir>\n</fontconfig>\n"));
  EXPECT_FALSE(FontconfigMirrorIsCurrent());
  // Programs have read the older file and cached the folders it named.
  ASSERT_EQ(RunProgram({"fc-list", "-q", "Stray Face"}), 0);
  const auto cachesBefore = Caches();
  ASSERT_FALSE(cachesBefore.empty());

  const MirrorUpdate update = UpdateFontconfigMirror();
  ASSERT_TRUE(update.ok) << update.error;
  EXPECT_TRUE(update.written);
  EXPECT_TRUE(FontconfigMirrorIsCurrent());
  EXPECT_EQ(fixture::ReadText(FontconfigMirrorPath()), BuildFontconfigMirror().text);
  EXPECT_NE(RunProgram({"fc-list", "-q", "Stray Face"}), 0);
  // One cache written, the suite's folder's; none of the others rebuilt.
  auto cachesAfter = Caches();
  for (const auto& [name, written] : cachesBefore) {
    EXPECT_EQ(cachesAfter[name], written) << name;
    cachesAfter.erase(name);
  }
  EXPECT_EQ(cachesAfter.size(), 1u);
}

}  // namespace
