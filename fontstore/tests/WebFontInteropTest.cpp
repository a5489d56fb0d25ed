// The web font as a browser takes it: Chromium, headless, loads the rule and
// the font (through its sanitizer, which drops a font it rejects) and draws
// each drawn character as FreeType draws the EUDC file's glyph, while text
// that is no drawn character keeps the look it had without the rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fontstore/EudcFontDocument.h"
#include "fontstore/EudcFontFile.h"
#include "fontstore/EudcLink.h"
#include "fontstore/GlyphCodec.h"
#include "fontstore/WebFont.h"
#include "fontstore/tests/FontFixtures.h"
#include "platform/core/tests/FontFixture.h"
#include "platform/core/tests/Interop.h"

namespace {

using store_fixture::Bytes;

// Used both as the CSS font size in pixels and as the FreeType pixel size of the reference line,
// so the two pictures compare at one scale.
constexpr int kEm = 64;

// Four shapes no two of which look alike, at E000, E001, E003 and E005.
Bytes EudcFileOfFourShapes() {
  std::vector<std::vector<std::unique_ptr<outline::Contour>>> shapes(4);
  shapes[0].push_back(store_fixture::Square(100, 0, 600));
  shapes[1].push_back(store_fixture::Polygon(512, 320, 380, 24));
  shapes[2].push_back(store_fixture::Square(50, -150, 350));
  shapes[2].push_back(store_fixture::Square(600, 400, 350));
  shapes[3].push_back(store_fixture::Polygon(512, 330, 420, 3));
  // Slot i stands for U+E000 + i. Slots 2 and 4 stay empty, so E002 and E004 have no drawn glyph.
  std::vector<Bytes> glyphs(6);
  const int at[] = {0, 1, 3, 5};
  for (int i = 0; i < 4; ++i) {
    const auto encoded =
        fontstore::EncodeGlyph(store_fixture::MakeOutline(std::move(shapes[i])), fontstore::FontEmValues{});
    EXPECT_EQ(encoded.status, fontstore::CodecStatus::Ok);
    glyphs[at[i]] = encoded.data;
  }
  return fontstore::EudcFontFileImage(glyphs);
}

// kDrawn and kDrawnHtml name the same four code points, one for FreeType and one for the page.
// kPlainText mixes ordinary text with E002 and F6B1, neither of which has a drawn glyph.
const std::u32string kDrawn = {0xE000, 0xE001, 0xE003, 0xE005};
const char kDrawnHtml[] = "&#xE000;&#xE001;&#xE003;&#xE005;";
const char kPlainText[] = "Text 文字 abc &#xE002;&#xF6B1;";

// Sets the text as one nowrap line at left 40, top 100, with line height equal to kEm, so every
// shot puts the glyphs in the same band.
std::string Page(const std::string& head, const std::string& family, const std::string& text) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\">" + head +
         "<style>body { margin: 0; background: white; } div { position: absolute; left: 40px; top: 100px; "
         "white-space: nowrap; font: " + std::to_string(kEm) + "px/1 " + family + "; }</style></head><body><div>" +
         text + "</div></body></html>\n";
}

class WebFontInterop : public ::testing::Test {
 protected:
  void SetUp() override {
    // Writes the EUDC file, reads its drawn glyphs back through a document and writes the Drawn
    // web files into web_. Each test page is later saved in web_, so its relative Drawn.css link
    // resolves.
    eudc_ = sandbox_.File("eudc.tte");
    store_fixture::WriteFileBytes(eudc_, EudcFileOfFourShapes());
    web_ = sandbox_.Folder("web");
    fontstore::EudcFontDocument doc;
    ASSERT_TRUE(doc.Open(fontstore::kSystemDefaultEudcFont, eudc_)) << doc.LastError().detail;
    const auto drawn = fontstore::ReadDrawnGlyphs(doc);
    ASSERT_TRUE(drawn);
    std::string error;
    ASSERT_TRUE(fontstore::WriteWebFontFiles(web_, "Drawn", *drawn, error)) << error;
  }

  // The page goes next to the web files and the PNG into the sandbox. A failed Chromium run is
  // reported, but the picture read is still returned, and callers assert on it.
  std::optional<interop::Picture> Shot(const std::string& name, const std::string& html) {
    const std::string page = web_ + "/" + name + ".html";
    const std::string png = sandbox_.File(name + ".png");
    EXPECT_TRUE(fixture::WriteText(page, html));
    const interop::Outcome run = interop::ScreenshotWithChromium(sandbox_, page, png, 800, 400);
    EXPECT_TRUE(run.Ok()) << run.Report();
    return interop::ReadPicture(png);
  }

  interop::Sandbox sandbox_{"webfont-interop"};
  std::string eudc_;
  std::string web_;
};

TEST_F(WebFontInterop, ChromiumDrawsEachCharacterAsFreeTypeDrawsTheGlyph) {
  const std::string link = "<link rel=\"stylesheet\" href=\"Drawn.css\">";
  const auto shot = Shot("drawn", Page(link, "\"Drawn\", serif", kDrawnHtml));
  ASSERT_TRUE(shot);
  const interop::Rect ink = interop::InkBox(*shot);
  ASSERT_FALSE(ink.Empty()) << "Chromium drew none of the drawn characters";
  // A band from y 60 that takes in the line, which the page sets at top 100 and 64 pixels high.
  const interop::Picture line = interop::Crop(*shot, {0, 60, shot->width, 220});
  // FreeType draws straight from the EUDC file at kEm pixels, so a match means the outlines
  // survived the web font and the browser.
  const auto reference = interop::RenderWithFreeType(eudc_, interop::FullWidth(kDrawn), kEm);
  ASSERT_TRUE(reference);
  EXPECT_TRUE(interop::GlyphsMatch(line, *reference, interop::Ink::Filled, interop::Scale::Same));
}

TEST_F(WebFontInterop, OtherTextLooksAsWithoutTheFont) {
  // The family is unquoted here. The web font only claims its unicode-range, so every character of
  // kPlainText should fall through to serif and the dark pixels should match exactly.
  const auto with = Shot("with", Page("<link rel=\"stylesheet\" href=\"Drawn.css\">", "Drawn, serif", kPlainText));
  const auto without = Shot("without", Page("", "serif", kPlainText));
  ASSERT_TRUE(with);
  ASSERT_TRUE(without);
  EXPECT_FALSE(interop::InkBox(*without).Empty());
  EXPECT_EQ(with->width, without->width);
  EXPECT_EQ(with->height, without->height);
  EXPECT_TRUE(with->dark == without->dark) << "text that is no drawn character changed with the web font";
}

TEST_F(WebFontInterop, ThePageShowsTheDrawnCharacters) {
  const std::string page = fixture::ReadText(web_ + "/index.html");
  const auto with = Shot("index-shown", page);
  // The same page without the rule: the private-use characters draw nothing.
  std::string bare = page;
  // The bare page is the generated index.html with only its stylesheet link removed, so any
  // difference in ink comes from the web font.
  const std::size_t at = bare.find("<link rel=\"stylesheet\" href=\"Drawn.css\">");
  ASSERT_NE(at, std::string::npos);
  bare.erase(at, std::string("<link rel=\"stylesheet\" href=\"Drawn.css\">").size());
  const auto without = Shot("index-bare", bare);
  ASSERT_TRUE(with);
  ASSERT_TRUE(without);
  // Each picture's dark values are summed, so the threshold below is 4 × 500 × 255 = 510000, that
  // is, 500 pixels at a dark value of 255 for each glyph.
  long inkWith = 0, inkWithout = 0;
  for (std::uint8_t d : with->dark) inkWith += d;
  for (std::uint8_t d : without->dark) inkWithout += d;
  // Four glyphs of 64 pixels, each with far more than 500 dark pixels.
  EXPECT_GT(inkWith - inkWithout, 4L * 500 * 255);
  interop::SavePictureWhenAsked(*with, "webfont-page.png");
}

}  // namespace
