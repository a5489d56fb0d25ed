// The EUDC links as the desktop's programs show them: LibreOffice (a PDF
// export), Chromium (screenshots and a PDF print), a Qt program and a VTE
// terminal, each run by a desktop user whose home is a sandbox, so that the
// suite writes its fontconfig file where the desktop reads it
// (~/.config/fontconfig/conf.d, through Debian's own rules) and the
// programs see every font installed on the machine.
//
// AR PL Mingti2L Big5 is linked to one EUDC file and the default link names
// another:
//   mine      U+E000 (FA40) a square, U+F6B1 (C6A1) a square
//   standard  U+E000 (FA40) a wide bar, U+F6B2 (C6A2) a wide bar
// Both faces draw U+F6B1..U+F6B3 themselves (circled digits), neither draws
// U+E000. Text that holds no drawn code must look exactly as it did without
// the suite, in every program. What each program shows for a drawn code is
// written down as measured:
//
//   program      U+E000 in Ming    U+E000 in Kai     U+F6B1 in Ming (the face's own)
//   LibreOffice  mine (embedded)   an EUDC file's    the face's own glyph
//                                  (one file for all
//                                  faces: mine here)
//   Chromium     nothing           nothing           the face's own glyph
//   Qt           mine              standard          the face's own glyph
//   VTE          mine              standard          mine
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fontstore/EudcFontDocument.h"
#include "fontstore/EudcFontFile.h"
#include "fontstore/EudcLink.h"
#include "fontstore/FontconfigMirror.h"
#include "fontstore/tests/FontFixtures.h"
#include "platform/core/tests/FontFixture.h"
#include "platform/core/tests/Interop.h"

namespace {

using namespace fontstore;

constexpr char kMing[] = "AR PL Mingti2L Big5";
constexpr char kKai[] = "AR PL KaitiM Big5";

// Lines of text without a drawn code: ordinary characters, and EUDC codes
// the faces draw that no linked file draws for that face (U+F6B2 is drawn in
// the default file, which the Ming face, linked to its own file, never uses).
const std::vector<std::pair<std::string, std::string>> kPlainText = {
    {kMing, "永字明體 Ming 1234 \uF6B2\uF6B3"},
    {kKai, "永字楷書 Kai 1234 \uF6B1\uF6B3"},
    {"Times New Roman", "Times New Roman 1234"},
};
// One drawn code a line: the face's own EUDC glyph first, so that a taller
// line below cannot move it.
const std::vector<std::pair<std::string, std::string>> kDrawnText = {
    {kMing, "\uF6B1"},
    {kMing, "\uE000"},
    {kKai, "\uE000"},
};

enum class Links { None, Face, FaceAndDefault };

// The process as a desktop user whose home is the sandbox: the suite's
// registry, its fontconfig file and its link folder go where they go on a
// desktop, and fontconfig reads the sandbox's configuration.
class DesktopUser {
 public:
  explicit DesktopUser(const interop::Sandbox& sandbox) {
    Set("EUDC_SUITE_PREFIX", std::nullopt);
    Set("HOME", sandbox.File("home"));
    Set("XDG_CONFIG_HOME", sandbox.File("config"));
    Set("XDG_DATA_HOME", sandbox.File("data"));
    Set("XDG_CACHE_HOME", sandbox.File("cache"));
    Set("FONTCONFIG_FILE", sandbox.FontconfigFile());
  }
  ~DesktopUser() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second)
        setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        unsetenv(it->first.c_str());
    }
  }
  DesktopUser(const DesktopUser&) = delete;
  DesktopUser& operator=(const DesktopUser&) = delete;

 private:
  void Set(const std::string& name, const std::optional<std::string>& value) {
    const char* old = std::getenv(name.c_str());
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// What a drawn glyph looks like: the two EUDC files draw solid boxes of two
// proportions; a font's own glyph is neither.
enum class Shape { Nothing, Square, WideBar, Other };

std::string Name(Shape shape) {
  switch (shape) {
    case Shape::Nothing: return "nothing";
    case Shape::Square: return "a square (mine)";
    case Shape::WideBar: return "a wide bar (standard)";
    case Shape::Other: return "another glyph";
  }
  return {};
}

Shape ShapeOf(const interop::Picture& picture) {
  const interop::Rect box = interop::InkBox(picture);
  if (box.Empty()) return Shape::Nothing;
  long ink = 0;
  for (int y = box.top; y < box.bottom; ++y)
    for (int x = box.left; x < box.right; ++x) ink += picture.Ink(x, y);
  if (ink < 0.85 * box.Width() * box.Height()) return Shape::Other;
  const double ratio = static_cast<double>(box.Width()) / box.Height();
  if (ratio > 0.85 && ratio < 1.18) return Shape::Square;
  if (ratio > 1.6 && ratio < 2.5) return Shape::WideBar;
  return Shape::Other;
}

// The lines of a picture, each cut to its ink.
std::vector<interop::Picture> Lines(const interop::Picture& picture, std::size_t count) {
  std::vector<interop::Picture> lines;
  for (const interop::Rect& line : interop::TextLines(picture, count)) lines.push_back(interop::Crop(picture, line));
  return lines;
}

bool SamePicture(const interop::Picture& a, const interop::Picture& b) {
  return a.width == b.width && a.height == b.height && a.dark == b.dark;
}

std::string XmlText(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '\'') out += "&apos;";
    else if (c == '"') out += "&quot;";
    else out += c;
  }
  return out;
}

// A Writer document (flat ODF), one paragraph a line, each in its family
// for Western and Asian text alike.
std::string FlatOdt(const std::vector<std::pair<std::string, std::string>>& lines, int points) {
  std::string faces, styles, body;
  const std::string size = std::to_string(points) + "pt";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string n = std::to_string(i);
    faces += "<style:font-face style:name=\"F" + n + "\" svg:font-family=\"&apos;" + XmlText(lines[i].first) +
             "&apos;\"/>";
    styles += "<style:style style:name=\"P" + n +
              "\" style:family=\"paragraph\"><style:text-properties style:font-name=\"F" + n + "\" fo:font-size=\"" +
              size + "\" style:font-name-asian=\"F" + n + "\" style:font-size-asian=\"" + size +
              "\" style:font-name-complex=\"F" + n + "\"/></style:style>";
    body += "<text:p text:style-name=\"P" + n + "\">" + XmlText(lines[i].second) + "</text:p>";
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
         "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
         "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" office:version=\"1.2\" "
         "office:mimetype=\"application/vnd.oasis.opendocument.text\">\n"
         "<office:font-face-decls>" +
         faces + "</office:font-face-decls>\n<office:automatic-styles>" + styles +
         "</office:automatic-styles>\n<office:body><office:text>" + body +
         "</office:text></office:body></office:document>\n";
}

// A page, one paragraph a line, each in its family.
std::string Page(const std::vector<std::pair<std::string, std::string>>& lines, int pixels) {
  std::string page =
      "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><style>body { margin: 16px } p { margin: 0; font-size: " +
      std::to_string(pixels) + "px; line-height: " + std::to_string(pixels * 3 / 2) +
      "px }</style></head><body>\n";
  for (const auto& [family, text] : lines)
    page += "<p style=\"font-family: &apos;" + XmlText(family) + "&apos;\">" + XmlText(text) + "</p>\n";
  return page + "</body></html>\n";
}

// A VTE terminal a line, each in its font, its text fed as a program would
// print it (cursor hidden), the window drawn offscreen and saved once every
// terminal has shown its text.
constexpr char kTerminalScript[] = R"(import sys
import gi
gi.require_version("Gtk", "3.0")
gi.require_version("Vte", "2.91")
from gi.repository import GLib, Gdk, Gtk, Pango, Vte

out, size, pairs = sys.argv[1], sys.argv[2], sys.argv[3:]
window = Gtk.OffscreenWindow()
box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL)
window.add(box)
waiting = set()
for i in range(0, len(pairs), 2):
    terminal = Vte.Terminal()
    terminal.set_font(Pango.FontDescription.from_string(pairs[i] + " " + size + "px"))
    terminal.set_colors(Gdk.RGBA(0, 0, 0, 1), Gdk.RGBA(1, 1, 1, 1), None)
    terminal.set_cursor_blink_mode(Vte.CursorBlinkMode.OFF)
    terminal.set_size_request(int(size) * 24, int(size) * 2)
    waiting.add(terminal)
    terminal.connect("contents-changed", lambda t: waiting.discard(t))
    terminal.feed(("\x1b[?25l" + pairs[i + 1]).encode())
    box.pack_start(terminal, False, False, 0)
window.show_all()
ticks = 0
def shoot():
    global ticks
    ticks += 1
    if waiting and ticks < 200:
        return True
    window.queue_draw()
    GLib.timeout_add(300, save)
    return False
def save():
    window.get_pixbuf().savev(out, "png", [], [])
    Gtk.main_quit()
    return False
GLib.timeout_add(100, shoot)
Gtk.main()
sys.exit(1 if waiting else 0)
)";

class LinkInterop : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const interop::LibraryFace& face : interop::DebianLibraryFaces())
      ASSERT_FALSE(face.file.empty()) << face.name << " is not installed";
    // Every font of the machine, as on a desktop.
    ASSERT_TRUE(sandbox_.SeeFonts({"/usr/share/fonts"}));
    sandbox_.Set("QT_QPA_PLATFORM", "offscreen");
    user_.emplace(sandbox_);
    ASSERT_TRUE(EnsureEudcKey());
    mine_ = sandbox_.File("mine.tte");
    standard_ = sandbox_.File("standard.tte");
    const auto square = [] { return store_fixture::Square(100, 100, 800); };
    const auto bar = [] { return store_fixture::MakeContour({{100, 300}, {100, 700}, {900, 700}, {900, 300}}); };
    MakeEudcFile(mine_, {{0xFA40, square}, {0xC6A1, square}});
    MakeEudcFile(standard_, {{0xFA40, bar}, {0xC6A2, bar}});
  }

  using ContourMaker = std::function<std::unique_ptr<outline::Contour>()>;
  void MakeEudcFile(const std::string& path, const std::vector<std::pair<std::uint16_t, ContourMaker>>& glyphs) {
    ASSERT_TRUE(CreateEudcFontFile(path));
    EudcFontDocument document;
    ASSERT_TRUE(document.Open(kMing, path));
    for (const auto& [code, make] : glyphs) {
      std::vector<std::unique_ptr<outline::Contour>> contours;
      contours.push_back(make());
      outline::GlyphOutline glyph = store_fixture::MakeOutline(std::move(contours));
      ASSERT_TRUE(document.WriteGlyph(code, glyph));
    }
  }

  // Links as the association dialog leaves them, and the suite's fontconfig
  // file brought up to date, as the suite does after every change.
  void Link(Links links) {
    if (links == Links::None) {
      EXPECT_TRUE(DeleteEudcLink(kMing));
      EXPECT_TRUE(DeleteEudcLink(kSystemDefaultEudcFont));
    } else {
      EXPECT_TRUE(WriteEudcLink(kMing, mine_));
      if (links == Links::FaceAndDefault)
        EXPECT_TRUE(WriteEudcLink(kSystemDefaultEudcFont, standard_));
      else
        EXPECT_TRUE(DeleteEudcLink(kSystemDefaultEudcFont));
    }
    const MirrorUpdate update = UpdateFontconfigMirror();
    ASSERT_TRUE(update.ok) << update.error;
  }

  // The name the linked file goes by in the suite's link folder, which
  // LibreOffice gives the font it embeds.
  std::string LinkName(const std::string& eudcFile) {
    for (const auto& [name, target] : BuildFontconfigMirror().links)
      if (target == eudcFile) return name.substr(0, name.rfind('.'));
    return {};
  }

  std::optional<std::vector<interop::PdfFont>> Fonts(const std::string& pdf) {
    std::string why;
    auto fonts = interop::FontsOfPdf(sandbox_, pdf, &why);
    EXPECT_TRUE(fonts) << why;
    return fonts;
  }

  std::optional<interop::Picture> PdfPage(const std::string& pdf) {
    std::string why;
    auto page = interop::RenderPdfPage(sandbox_, pdf, 72, std::nullopt, &why);
    EXPECT_TRUE(page) << why;
    return page;
  }

  // The label program's picture of the lines, pixels the em.
  std::optional<interop::Picture> QtLabels(const std::vector<std::pair<std::string, std::string>>& lines,
                                           const std::string& name) {
    std::vector<std::string> argv = {LABEL_PICTURE_PROGRAM, sandbox_.File(name), "48"};
    for (const auto& [family, text] : lines) {
      argv.push_back(family);
      argv.push_back(text);
    }
    const interop::Outcome run = sandbox_.Run(argv);
    EXPECT_TRUE(run.Ok()) << run.Report();
    return interop::ReadPicture(sandbox_.File(name));
  }

  std::optional<interop::Picture> Terminals(const std::vector<std::pair<std::string, std::string>>& lines,
                                            const std::string& name) {
    const std::string script = sandbox_.File("terminals.py");
    fixture::WriteText(script, kTerminalScript);
    std::vector<std::string> argv = {"xvfb-run", "-a", "python3", script, sandbox_.File(name), "40"};
    for (const auto& [family, text] : lines) {
      argv.push_back(family);
      argv.push_back(text);
    }
    const interop::Outcome run = sandbox_.Run(argv);
    EXPECT_TRUE(run.Ok()) << run.Report();
    return interop::ReadPicture(sandbox_.File(name));
  }

  // What the drawn lines of a picture show, and whether the first of them
  // (the face's own glyph) looks as it did without links.
  void ExpectDrawn(const interop::Picture& with, const interop::Picture& without, Shape ownGlyph, Shape inMing,
                   const std::vector<Shape>& inKai, const std::string& program) {
    const auto lines = Lines(with, kDrawnText.size());
    const auto before = Lines(without, kDrawnText.size());
    ASSERT_EQ(lines.size(), kDrawnText.size()) << program;
    ASSERT_EQ(before.size(), kDrawnText.size()) << program;
    if (ownGlyph == Shape::Other)
      EXPECT_TRUE(SamePicture(lines[0], before[0])) << program << ": U+F6B1 in Ming is no longer the face's own glyph";
    else
      EXPECT_EQ(ShapeOf(lines[0]), ownGlyph) << program << ": U+F6B1 in Ming shows " << Name(ShapeOf(lines[0]));
    EXPECT_EQ(ShapeOf(lines[1]), inMing) << program << ": U+E000 in Ming shows " << Name(ShapeOf(lines[1]));
    bool expected = false;
    for (const Shape shape : inKai) expected = expected || ShapeOf(lines[2]) == shape;
    EXPECT_TRUE(expected) << program << ": U+E000 in Kai shows " << Name(ShapeOf(lines[2]));
  }

  interop::Sandbox sandbox_{"link-interop"};
  std::optional<DesktopUser> user_;
  std::string mine_;
  std::string standard_;
};

TEST_F(LinkInterop, LibreOfficeEmbedsTheDrawnGlyphAndSetsEverythingElseInTheFontsItHadWithoutTheSuite) {
  const std::string text = sandbox_.File("text.fodt");
  const std::string drawn = sandbox_.File("drawn.fodt");
  ASSERT_TRUE(fixture::WriteText(text, FlatOdt(kPlainText, 36)));
  ASSERT_TRUE(fixture::WriteText(drawn, FlatOdt(kDrawnText, 72)));
  // Without the suite: no file of its own in fontconfig's setup at all.
  const std::string without = sandbox_.Folder("without");
  const interop::Outcome before = interop::ConvertWithLibreOffice(sandbox_, {text, drawn}, "pdf", without);
  ASSERT_TRUE(before.Ok()) << before.Report();
  Link(Links::FaceAndDefault);
  const std::string with = sandbox_.Folder("with");
  const interop::Outcome after = interop::ConvertWithLibreOffice(sandbox_, {text, drawn}, "pdf", with);
  ASSERT_TRUE(after.Ok()) << after.Report();

  // Text without drawn codes: the same fonts (Times New Roman still set in
  // the font standing in for it) and the same page.
  const auto fontsBefore = Fonts(without + "/text.pdf");
  const auto fontsAfter = Fonts(with + "/text.pdf");
  ASSERT_TRUE(fontsBefore && fontsAfter);
  EXPECT_FALSE(fontsBefore->empty());
  EXPECT_EQ(*fontsAfter, *fontsBefore);
  const auto pageBefore = PdfPage(without + "/text.pdf");
  const auto pageAfter = PdfPage(with + "/text.pdf");
  ASSERT_TRUE(pageBefore && pageAfter);
  EXPECT_FALSE(interop::InkBox(*pageAfter).Empty());
  EXPECT_TRUE(SamePicture(*pageAfter, *pageBefore)) << "the text is drawn otherwise with the links";

  // The drawn code: the linked file is embedded and its glyph shows.
  const auto drawnFonts = Fonts(with + "/drawn.pdf");
  ASSERT_TRUE(drawnFonts);
  const interop::PdfFont linked{LinkName(mine_), true};
  EXPECT_NE(std::find(drawnFonts->begin(), drawnFonts->end(), linked), drawnFonts->end())
      << linked.name << " is not embedded";
  const auto drawnBefore = PdfPage(without + "/drawn.pdf");
  const auto drawnAfter = PdfPage(with + "/drawn.pdf");
  ASSERT_TRUE(drawnBefore && drawnAfter);
  // LibreOffice takes one EUDC family for a private-use code whatever the
  // face (measured: the Ming face's file in the Kai face too), and keeps a
  // face's own glyph.
  ExpectDrawn(*drawnAfter, *drawnBefore, Shape::Other, Shape::Square, {Shape::Square, Shape::WideBar},
              "LibreOffice");
}

TEST_F(LinkInterop, ChromiumKeepsPageTextInItsFaceWithAndWithoutADefaultLink) {
  const std::string text = sandbox_.File("text.html");
  const std::string drawn = sandbox_.File("drawn.html");
  ASSERT_TRUE(fixture::WriteText(text, Page(kPlainText, 36)));
  ASSERT_TRUE(fixture::WriteText(drawn, Page(kDrawnText, 72)));
  struct Seen {
    std::vector<interop::PdfFont> fonts;
    interop::Picture text;
    interop::Picture drawn;
  };
  std::map<Links, Seen> seen;
  for (const Links links : {Links::None, Links::Face, Links::FaceAndDefault}) {
    if (links != Links::None) Link(links);  // None: without the suite
    const std::string tag = std::to_string(static_cast<int>(links));
    const std::string pdf = sandbox_.File("text-" + tag + ".pdf");
    const interop::Outcome printed = interop::PrintWithChromium(sandbox_, text, pdf);
    ASSERT_TRUE(printed.Ok()) << printed.Report();
    const auto fonts = Fonts(pdf);
    ASSERT_TRUE(fonts);
    Seen& s = seen[links];
    s.fonts = *fonts;
    for (const auto& [page, picture] : {std::pair{text, &s.text}, std::pair{drawn, &s.drawn}}) {
      const std::string png = page.substr(0, page.rfind('.')) + "-" + tag + ".png";
      const interop::Outcome shot = interop::ScreenshotWithChromium(sandbox_, page, png, 800, 400);
      ASSERT_TRUE(shot.Ok()) << shot.Report();
      const auto read = interop::ReadPicture(png);
      ASSERT_TRUE(read) << png;
      *picture = *read;
    }
  }
  const Seen& before = seen[Links::None];
  EXPECT_FALSE(before.fonts.empty());
  EXPECT_FALSE(interop::InkBox(before.text).Empty());
  for (const Links links : {Links::Face, Links::FaceAndDefault}) {
    const Seen& after = seen[links];
    EXPECT_EQ(after.fonts, before.fonts) << "links " << static_cast<int>(links);
    EXPECT_TRUE(SamePicture(after.text, before.text)) << "links " << static_cast<int>(links);
    // Chromium falls back to no other font for a private-use code point:
    // the face's own glyph at U+F6B1 shows, U+E000 shows nothing in either
    // face, with links as without.
    EXPECT_EQ(interop::TextLines(after.drawn, kDrawnText.size()).size(), 1u)
        << "Chromium now draws a drawn code (links " << static_cast<int>(links) << "): the README says it does not";
    EXPECT_TRUE(SamePicture(after.drawn, before.drawn)) << "links " << static_cast<int>(links);
  }
  EXPECT_EQ(interop::TextLines(before.drawn, kDrawnText.size()).size(), 1u);
}

TEST_F(LinkInterop, AQtProgramDrawsTheDrawnCodesOfEachFacesLinkAndTheRestAsBefore) {
  const auto textBefore = QtLabels(kPlainText, "qt-text-before.png");
  const auto drawnBefore = QtLabels(kDrawnText, "qt-drawn-before.png");
  Link(Links::FaceAndDefault);
  const auto textAfter = QtLabels(kPlainText, "qt-text-after.png");
  const auto drawnAfter = QtLabels(kDrawnText, "qt-drawn-after.png");
  ASSERT_TRUE(textBefore && drawnBefore && textAfter && drawnAfter);
  EXPECT_FALSE(interop::InkBox(*textBefore).Empty());
  EXPECT_TRUE(SamePicture(*textAfter, *textBefore)) << "the text is drawn otherwise with the links";
  // Qt takes a code from the face when the face's own file maps it.
  ExpectDrawn(*drawnAfter, *drawnBefore, Shape::Other, Shape::Square, {Shape::WideBar}, "Qt");
}

TEST_F(LinkInterop, AVteTerminalDrawsEveryDrawnCodeOfEachFacesLinkAndTheRestAsBefore) {
  const auto textBefore = Terminals(kPlainText, "vte-text-before.png");
  const auto drawnBefore = Terminals(kDrawnText, "vte-drawn-before.png");
  Link(Links::FaceAndDefault);
  const auto textAfter = Terminals(kPlainText, "vte-text-after.png");
  const auto drawnAfter = Terminals(kDrawnText, "vte-drawn-after.png");
  ASSERT_TRUE(textBefore && drawnBefore && textAfter && drawnAfter);
  EXPECT_FALSE(interop::InkBox(*textBefore).Empty());
  EXPECT_TRUE(SamePicture(*textAfter, *textBefore)) << "the text is drawn otherwise with the links";
  // VTE falls back through fontconfig's coverage, as pango does: the face's
  // own glyph at a drawn code gives way too.
  ExpectDrawn(*drawnAfter, *drawnBefore, Shape::Square, Shape::Square, {Shape::WideBar}, "VTE");
}

}  // namespace
