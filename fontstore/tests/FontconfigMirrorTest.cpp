// The links as other programs see them: the generated fontconfig file read by
// fontconfig itself and by pango, which draws a drawn EUDC code from the
// linked file and everything else from the face.
#include "fontstore/FontconfigMirror.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QImage>
#include <QString>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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
  void AddFace() {
    fixture::FontSpec spec = fixture::BigFiveFace(kFace);
    const fixture::GlyphBox tall{100, -100, 300, 700};
    const fixture::GlyphBox wide{100, 0, 900, 250};
    spec.unicode = {{'B', tall}, {0xE001, tall}, {'C', wide}, {0xE000, wide}};
    ASSERT_TRUE(fixture::WriteBytes(root_.File("fonts/face.ttf"), fixture::BuildTrueTypeFont(spec)));
  }

  // An EUDC file with FA40 (U+E000) drawn as a square; every other code empty.
  std::string AddEudcFile(const std::string& name) {
    const std::string path = root_.File("eudc/" + name);
    EXPECT_TRUE(CreateEudcFontFile(path));
    EudcFontDocument document;
    EXPECT_TRUE(document.Open(kFace, path));
    std::vector<std::unique_ptr<outline::Contour>> contours;
    contours.push_back(store_fixture::Square(300, 200, 400));
    outline::GlyphOutline glyph = store_fixture::MakeOutline(std::move(contours));
    EXPECT_TRUE(document.WriteGlyph(0xFA40, glyph));
    return path;
  }

  // A fontconfig configuration of the test's own that, like the user's
  // standard one, reads the suite's generated file.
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

  fixture::TempFolder root_{"fcmirror"};
  fixture::PrefixScope prefix_{root_.File("prefix")};
  std::optional<std::string> savedConfig_;
  int drawings_ = 0;
};

TEST_F(FontconfigMirrorTest, DescribesEachLinkedFileWithItsDrawnCodesAndPutsItBeforeItsFace) {
  const std::string mine = AddEudcFile("mine & yours.tte");
  const std::string standard = AddEudcFile("EUDC.tte");
  WriteEudcLink(kFace, mine);
  WriteEudcLink("Other <Face>", mine);
  WriteEudcLink(kSystemDefaultEudcFont, standard);
  WriteEudcLink("Nowhere", root_.File("eudc/missing.tte"));
  WriteEudcLink("Relative", "eudc/EUDC.tte");

  ASSERT_EQ(DrawnCodePoints(mine), (std::vector<std::uint16_t>{0xE000}));
  const FontconfigMirror mirror = BuildFontconfigMirror();
  const std::string& text = mirror.text;
  const std::string family = MirrorFamilyName(mine);
  EXPECT_NE(family, MirrorFamilyName(standard));
  EXPECT_NE(text.find("<dir>" + root_.File("eudc") + "</dir>"), std::string::npos);
  EXPECT_NE(text.find("mine &amp; yours.tte</string>"), std::string::npos);
  EXPECT_NE(text.find("<charset><int>57344</int></charset>"), std::string::npos);
  EXPECT_NE(text.find("<string>Other &lt;Face&gt;</string>"), std::string::npos);
  EXPECT_NE(text.find("compare=\"not_eq\"><string>" + std::string(kFace)), std::string::npos);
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
  WriteEudcLink(kFace, mine);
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
  WriteEudcLink(kFace, mine);
  UseConfiguration();
  ASSERT_TRUE(UpdateFontconfigMirror().ok);
  DeleteEudcLink(kFace);
  const MirrorUpdate update = UpdateFontconfigMirror();
  ASSERT_TRUE(update.ok) << update.error;
  EXPECT_TRUE(update.written);
  EXPECT_EQ(fixture::ReadText(FontconfigMirrorPath()).find("mine.tte"), std::string::npos);
}

}  // namespace
