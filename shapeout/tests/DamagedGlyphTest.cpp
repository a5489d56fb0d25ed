// Characters whose glyphs are damaged in the library font: left out of the
// drawing and named, one line each, while the others are drawn as ever.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

#include "fontstore/BigEndian.h"
#include "fontstore/EudcLink.h"
#include "fontstore/tests/DamagedGlyphs.h"
#include "fontstore/tests/LibraryFontFixture.h"
#include "platform/core/CodePage950.h"
#include "platform/core/tests/SuiteFixture.h"
#include "shapeout/BatchMode.h"
#include "shapeout/Export.h"
#include "shapeout/tests/TestSupport.h"
#include "suite/BuildSettings.h"

namespace shapeout {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t kFirst = 0xA440;    // 一, sound
constexpr std::uint16_t kDamaged = 0xA4E5;  // 文
constexpr std::uint16_t kLast = 0xA4A4;     // 中, sound

std::string Utf8(std::uint16_t code) { return core::Big5ToUtf8(core::Big5CodeBytes(code)); }

struct BatchRun {
  int status;
  std::string err;
};

BatchRun Batch(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = RunBatch(args, out, err);
  return {status, err.str()};
}

// One contour of 16-bit coordinates, with the box given: a square whose
// top bulges through the off-curve point (300, 440) up to y = 420.
Bytes BulgingSquare(std::int16_t yMax) {
  const struct {
    std::int16_t x, y;
    bool on;
  } points[] = {{100, 0, true}, {500, 0, true}, {500, 400, true}, {300, 440, false}, {100, 400, true}};
  Bytes g(12, 0);
  fontstore::WriteU16(g, 0, 1);
  fontstore::WriteU16(g, 2, 100);
  fontstore::WriteU16(g, 4, 0);
  fontstore::WriteU16(g, 6, 500);
  fontstore::WriteU16(g, 8, static_cast<std::uint16_t>(yMax));
  g.resize(14);
  fontstore::WriteU16(g, 10, std::size(points) - 1);
  fontstore::WriteU16(g, 12, 0);  // no instructions
  for (const auto& p : points) g.push_back(p.on ? 0x01 : 0x00);
  std::int16_t previous = 0;
  for (const auto& p : points) {
    g.resize(g.size() + 2);
    fontstore::WriteU16(g, g.size() - 2, static_cast<std::uint16_t>(p.x - previous));
    previous = p.x;
  }
  previous = 0;
  for (const auto& p : points) {
    g.resize(g.size() + 2);
    fontstore::WriteU16(g, g.size() - 2, static_cast<std::uint16_t>(p.y - previous));
    previous = p.y;
  }
  return g;
}

// Glyph ids follow the order of the glyphs: 1 一, 2 中, 3 a spare sound
// glyph, 4 文 (last, so that its loca entry is the last one).
fixture::LibraryFontSpec FontWith(const Bytes& damagedGlyph, const std::string& family) {
  fixture::LibraryFontSpec spec;
  spec.families = {{0x0409, family}};
  spec.glyphs = {{kFirst, fixture::SimpleGlyph({4}, 0, 1)},
                 {kLast, fixture::SimpleGlyph({5, 5}, 0, 2)},
                 {0xA4A1, fixture::SimpleGlyph({6}, 0, 3)},
                 {kDamaged, damagedGlyph}};
  return spec;
}

// Each way a glyph can be damaged, and glyphs that look odd but are sound:
// a damaged one is named and left out, the others drawn.
TEST(DamagedGlyphTest, ADamagedGlyphIsLeftOutAndNamedAndTheRestIsDrawn) {
  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;  // of the glyph's data
    bool locaPastGlyf = false;
    bool leftOut = true;
  };
  std::vector<Case> cases;
  for (const fixture::GlyphDamage& d : fixture::DamagedGlyphs())
    cases.push_back({d.name, d.damage, d.locaPastGlyf});
  const Case more[] = {
      {"data cut short", [](Bytes& g) { g.resize(8); }},
      {"a composite of a damaged glyph", [](Bytes& g) { g = fixture::CompositeGlyph(4); }},
      {"a composite of a sound glyph", [](Bytes& g) { g = fixture::CompositeGlyph(3); }, false, false},
      {"a sound glyph", [](Bytes&) {}, false, false},
      // Fonts give the box of the curves: a control point may lie outside
      // it (most glyphs of AR PL UMing do), the curve may not.
      {"a control point outside the box", [](Bytes& g) { g = BulgingSquare(420); }, false, false},
      {"a curve outside the box", [](Bytes& g) { g = BulgingSquare(400); }},
  };
  cases.insert(cases.end(), std::begin(more), std::end(more));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::LibraryFonts fonts;
    fixture::TempFolder folder("shapeout-damaged");
    const std::string family = std::string(suite::libraryFacePrefix) + " Damaged Big5";
    Bytes glyph = fixture::TwoContourGlyph();
    c.damage(glyph);
    Bytes font = fixture::BuildLibraryFont(FontWith(glyph, family));
    if (c.locaPastGlyf) fixture::PointLastGlyphPastGlyf(font);
    // A composite of a damaged glyph needs the damaged glyph as well.
    if (std::string(c.name) == "a composite of a damaged glyph") {
      fixture::LibraryFontSpec spec = FontWith(glyph, family);
      Bytes broken = fixture::SimpleGlyph({5, 5});
      broken[16] |= 0x80;
      spec.glyphs.push_back({0xA4A2, broken});  // glyph 5
      spec.glyphs[3].data = fixture::CompositeGlyph(5);
      font = fixture::BuildLibraryFont(spec);
    }
    ASSERT_TRUE(fonts.Add("damaged.ttf", font));

    const std::string text = Utf8(kFirst) + Utf8(kDamaged) + Utf8(kLast);
    const std::string out = folder.File("drawing.svg");
    const BatchRun run = Batch({"--face", family, "--text", text, out});
    ASSERT_EQ(run.status, kExitSuccess) << run.err;
    ASSERT_FALSE(fixture::ReadText(out).empty());
    const auto glyphs = OpenFace(family);
    ASSERT_TRUE(glyphs);
    const TextPath path = LayOutText(*glyphs, ConvertText(text).big5);
    ASSERT_EQ(path.characters.size(), 3u);
    EXPECT_TRUE(path.characters[0].outlined);
    EXPECT_TRUE(path.characters[2].outlined);
    if (c.leftOut) {
      const std::string named = "shapeout: U+6587 文 left out: ";
      EXPECT_TRUE(run.err.starts_with(named)) << run.err;
      EXPECT_GT(run.err.find('\n'), named.size()) << "a reason follows: " << run.err;
      EXPECT_NE(run.err.find("shapeout: warning: 1 character left out of the drawing"), std::string::npos)
          << run.err;
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;
      EXPECT_EQ(path.leftOut.size(), 1u);
      if (!path.leftOut.empty()) {
        EXPECT_EQ(path.leftOut[0].code, kDamaged);
      }
      EXPECT_FALSE(path.characters[1].outlined);
      // Its place stays: the last character sits where it always did.
      EXPECT_GT(path.characters[2].x, path.characters[1].x);
    } else {
      EXPECT_EQ(run.err, "");
      EXPECT_TRUE(path.leftOut.empty());
      EXPECT_TRUE(path.characters[1].outlined);
    }
  }
}

// A character drawn in the face's EUDC file is judged there: damaged, it is
// named, not drawn from the face instead.
TEST(DamagedGlyphTest, ADamagedGlyphInTheLinkedEudcFileIsNamed) {
  testing::LibraryFonts fonts;
  fixture::TempFolder folder("shapeout-damaged");
  const std::string family = std::string(suite::libraryFacePrefix) + " Damaged Big5";
  fixture::LibraryFontSpec face = FontWith(fixture::SimpleGlyph({5}), family);
  face.glyphs.push_back({0xFA40, fixture::SimpleGlyph({3})});  // the face's own glyph there
  ASSERT_TRUE(fonts.Add("face.ttf", fixture::BuildLibraryFont(face)));
  fixture::LibraryFontSpec eudc;
  eudc.families = {{0x0409, "Linked EUDC"}};
  Bytes damaged = fixture::SimpleGlyph({5, 5});
  fontstore::WriteU16(damaged, 14, 0xFFF0);  // instructions past the end
  eudc.glyphs = {{0xFA40, damaged}, {0xFA41, fixture::SimpleGlyph({4})}};
  const std::string eudcFile = folder.File("mine.tte");
  ASSERT_TRUE(fixture::WriteBytes(eudcFile, fixture::BuildLibraryFont(eudc)));
  fixture::TempFolder prefix("shapeout-prefix");
  fixture::PrefixScope scope(prefix.Path());
  ASSERT_TRUE(fontstore::EnsureEudcKey());
  EXPECT_TRUE(fontstore::WriteEudcLink(family, eudcFile));

  const BatchRun run =
      Batch({"--face", family, "--text", "\uE000\uE001" + Utf8(kFirst), folder.File("d.svg")});
  EXPECT_EQ(run.status, kExitSuccess) << run.err;
  EXPECT_TRUE(run.err.starts_with("shapeout: U+E000 \uE000 left out: in the linked EUDC file, ")) << run.err;
  EXPECT_NE(run.err.find("1 character left out"), std::string::npos) << run.err;
  const auto glyphs = OpenFace(family);
  ASSERT_TRUE(glyphs);
  const TextPath path = LayOutText(*glyphs, ConvertText("\uE000\uE001" + Utf8(kFirst)).big5);
  ASSERT_EQ(path.characters.size(), 3u);
  EXPECT_FALSE(path.characters[0].outlined);
  EXPECT_TRUE(path.characters[1].outlined);
  EXPECT_TRUE(path.characters[2].outlined);
}

// Nothing left to draw: nothing is written, and the damaged characters are
// still named before the failure.
TEST(DamagedGlyphTest, ATextOfOnlyDamagedGlyphsWritesNothingAndNamesThem) {
  testing::LibraryFonts fonts;
  fixture::TempFolder folder("shapeout-damaged");
  const std::string family = std::string(suite::libraryFacePrefix) + " Damaged Big5";
  Bytes glyph = fixture::SimpleGlyph({5, 5});
  fontstore::WriteU16(glyph, 12, 2);
  ASSERT_TRUE(fonts.Add("damaged.ttf", fixture::BuildLibraryFont(FontWith(glyph, family))));
  const std::string out = folder.File("drawing.dxf");
  fixture::WriteText(out, "old contents");
  const BatchRun run = Batch({"--face", family, "--text", Utf8(kDamaged) + " " + Utf8(kDamaged), out});
  EXPECT_EQ(run.status, kExitFailure);
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 4) << run.err;
  EXPECT_TRUE(run.err.starts_with("shapeout: U+6587 文 left out: ")) << run.err;
  EXPECT_NE(run.err.find("2 characters left out"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("nothing was written"), std::string::npos) << run.err;
  EXPECT_EQ(fixture::ReadText(out), "old contents");
}

}  // namespace
}  // namespace shapeout
