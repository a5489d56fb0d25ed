// The file and link commands of eudctool, run as a user runs them, with the
// suite's folders (registry, suspension lock) in a fresh prefix.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fontstore/EudcLink.h"
#include "platform/core/EudcSuspension.h"
#include "platform/core/Utf8.h"
#include "tools/eudctool/tests/ToolRunner.h"

namespace {

namespace fs = std::filesystem;
using fixture::ReadText;
using fixture::WriteText;
using tool_fixture::Contains;
using tool_fixture::Lines;
using tool_fixture::Result;

// An outer square and a curved hole, written the way round that saving keeps.
const char kOutline[] =
    "{\"contours\": [[[100, 0, 1], [100, 600, 1], [700, 600, 1], [700, 0, 1]], "
    "[[250, 150, 1], [550, 150, 0], [550, 450, 1], [250, 450, 1]]]}";
const char kOutlineAsRead[] =
    "{\"code\": \"FA41\", \"unitsPerEm\": 1024, \"emScale\": 1, \"contours\": "
    "[[[100, 0, 1], [100, 600, 1], [700, 600, 1], [700, 0, 1]], "
    "[[250, 150, 1], [550, 150, 0], [550, 450, 1], [250, 450, 1]]]}\n";

class EudcFileCommandsTest : public tool_fixture::ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    UseOwnPrefix();
    font_ = dir_ + "/EUDC.tte";
  }

  std::string Json(const std::string& name, const std::string& text) {
    const std::string path = dir_ + "/" + name;
    WriteText(path, text);
    return path;
  }

  std::string font_;
};

TEST_F(EudcFileCommandsTest, CreatePutGetListDeleteRoundTrip) {
  ASSERT_EQ(Run({"create", font_}).status, 0);
  EXPECT_EQ(fs::file_size(font_), 75480u);
  EXPECT_EQ(Run({"list", font_}).out, "");

  const Result put = Run({"put", font_, "FA41", Json("glyph.json", kOutline)});
  ASSERT_EQ(put.status, 0) << put.err;
  EXPECT_TRUE(Contains(put.out, "FA41: saved 2 contours, 8 points")) << put.out;

  const Result get = Run({"get", font_, "FA41", "--json"});
  ASSERT_EQ(get.status, 0) << get.err;
  EXPECT_EQ(get.out, kOutlineAsRead);

  const Result list = Run({"list", font_});
  ASSERT_EQ(list.status, 0);
  const auto lines = Lines(list.out);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("FA41\t3\t", 0), 0u) << lines[0];

  // FreeType reads exactly the points written.
  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Face(library, font_.c_str(), 0, &face), 0);
  ASSERT_EQ(FT_Load_Glyph(face, 3, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
  const FT_Outline& ft = face->glyph->outline;
  const std::vector<std::vector<int>> expected{{100, 0, 1},   {100, 600, 1}, {700, 600, 1}, {700, 0, 1},
                                               {250, 150, 1}, {550, 150, 0}, {550, 450, 1}, {250, 450, 1}};
  ASSERT_EQ(ft.n_contours, 2);
  EXPECT_EQ(ft.contours[0], 3);
  ASSERT_EQ(ft.n_points, 8);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ((std::vector<int>{static_cast<int>(ft.points[i].x), static_cast<int>(ft.points[i].y),
                                FT_CURVE_TAG(ft.tags[i]) == FT_CURVE_TAG_ON ? 1 : 0}),
              expected[i])
        << i;
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);

  const Result text = Run({"get", font_, "fa41"});
  EXPECT_EQ(text.status, 0);
  EXPECT_TRUE(Contains(text.out, "code FA41, glyph 3: 2 contours, 8 points")) << text.out;
  EXPECT_TRUE(Contains(text.out, "  550 150 off\n")) << text.out;
  const Result svg = Run({"get", font_, "FA41", "--svg"});
  EXPECT_EQ(svg.out.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"-256 -1076 1535 1535\">", 0),
            0u)
      << svg.out;
  EXPECT_TRUE(
      Contains(svg.out, "d=\"M100 0 L100 -600 L700 -600 L700 0 Z M250 -150 Q550 -150 550 -450 L250 -450 Z\""))
      << svg.out;

  ASSERT_EQ(Run({"delete", font_, "FA41"}).status, 0);
  EXPECT_EQ(Run({"list", font_}).out, "");
  EXPECT_EQ(fs::file_size(font_), 75480u);
  EXPECT_TRUE(Contains(Run({"get", font_, "FA41", "--json"}).out, "\"contours\": []"));
}

TEST_F(EudcFileCommandsTest, CreateReplacesAFileOnlyWhenForced) {
  WriteText(font_, "not a font");
  const Result refused = Run({"create", font_});
  EXPECT_EQ(refused.status, 1);
  EXPECT_TRUE(Contains(refused.err, "--force")) << refused.err;
  EXPECT_EQ(ReadText(font_), "not a font");
  EXPECT_EQ(Run({"create", font_, "--force"}).status, 0);
  EXPECT_EQ(fs::file_size(font_), 75480u);
  const Result missingFolder = Run({"create", dir_ + "/no/such/EUDC.tte"});
  EXPECT_EQ(missingFolder.status, 1);
  EXPECT_TRUE(Contains(missingFolder.err, "建立外字檔案")) << missingFolder.err;
}

TEST_F(EudcFileCommandsTest, AFailingPutChangesNothing) {
  ASSERT_EQ(Run({"create", font_}).status, 0);
  const std::string before = ReadText(font_);
  const struct {
    std::vector<std::string> args;
    const char* reason;
  } cases[] = {
      {{"put", font_, "FA40", Json("bad.json", "{\"contours\": [[[1, 2, 1]")}, "line 1, column"},
      {{"put", font_, "FA40", Json("far.json", "{\"contours\": [[[90000, 2, 1]]]}")},
       "x and y must be numbers"},
      {{"put", font_, "FA4", Json("ok.json", kOutline)}, "four hexadecimal digits"},
      {{"put", font_, "A140", Json("ok.json", kOutline)}, "沒有定義"},
      {{"put", font_, "FA40", dir_ + "/missing.json"}, "cannot read"},
      {{"put", dir_ + "/missing.tte", "FA40", Json("ok.json", kOutline)}, "沒有讀取資料的權限"},
  };
  for (const auto& c : cases) {
    const Result r = Run(c.args);
    EXPECT_EQ(r.status, 1) << c.reason;
    EXPECT_TRUE(Contains(r.err, c.reason)) << r.err;
    EXPECT_EQ(ReadText(font_), before);
  }
  // While another program holds the suspension.
  ASSERT_TRUE(core::SuspendSystemEudc());
  const Result held = Run({"put", font_, "FA40", Json("ok.json", kOutline)});
  core::ResumeSystemEudc();
  EXPECT_EQ(held.status, 1);
  EXPECT_TRUE(Contains(held.err, "無法暫停視窗系統的外字處理功能")) << held.err;
  EXPECT_EQ(ReadText(font_), before);
}

TEST_F(EudcFileCommandsTest, InfoChecksTheFileAndItsTables) {
  ASSERT_EQ(Run({"create", font_}).status, 0);
  ASSERT_EQ(Run({"put", font_, "FA40", Json("glyph.json", kOutline)}).status, 0);
  const Result info = Run({"info", font_});
  ASSERT_EQ(info.status, 0) << info.err;
  EXPECT_TRUE(Contains(info.out, "status:      valid\n")) << info.out;
  EXPECT_TRUE(Contains(info.out, "tables:      15\n"));
  EXPECT_TRUE(Contains(info.out, "  hmtx      25652     24876  ok\n")) << info.out;
  EXPECT_TRUE(Contains(info.out, "  glyf      75440")) << info.out;
  // The checksum EUDC files leave at 0 is named for what it is.
  EXPECT_TRUE(Contains(info.out, "  not kept (0, as in every EUDC file: glyphs are saved in place)\n")) << info.out;
  EXPECT_FALSE(Contains(info.out, "wrong")) << info.out;
  EXPECT_TRUE(Contains(info.out, "unitsPerEm:  1024 (emScale 1)\n"));
  EXPECT_TRUE(Contains(info.out, "em box:      left 0, bottom -203, right 1023, top 820 (font units)\n"));
  EXPECT_TRUE(Contains(info.out, "numGlyphs:   6219\n"));
  EXPECT_TRUE(Contains(info.out, "cmap:        (3,1) format 4"));
  EXPECT_TRUE(Contains(info.out, "glyph data:  1 of 6217 EUDC codes\n")) << info.out;
  std::size_t ok = 0;
  for (const auto& line : Lines(info.out)) ok += line.size() > 4 && line.substr(line.size() - 4) == "  ok";
  EXPECT_EQ(ok, 14u);

  const std::string cut = dir_ + "/cut.tte";
  WriteText(cut, ReadText(font_).substr(0, 30000));
  const Result damaged = Run({"info", cut});
  EXPECT_EQ(damaged.status, 1);
  EXPECT_TRUE(Contains(damaged.out, "status:      error 8: ")) << damaged.out;
  EXPECT_TRUE(Contains(damaged.out, "past the end of the file")) << damaged.out;
  EXPECT_TRUE(Contains(damaged.err, "字型檔案已經損壞")) << damaged.err;
}

// Bytes of a damaged file or of the registry that are not UTF-8 are echoed
// as \xHH, so the output stays text a terminal or a script can take.
TEST_F(EudcFileCommandsTest, BytesThatAreNotTextAreEchoedEscaped) {
  ASSERT_EQ(Run({"create", font_}).status, 0);
  std::string bytes = ReadText(font_);
  const std::size_t directoryEnd = 12 + 16 * 15;
  const std::size_t name = bytes.find("name");
  ASSERT_LT(name, directoryEnd);
  bytes[name] = '\xF9';
  const std::size_t glyf = bytes.find("glyf");
  ASSERT_LT(glyf, directoryEnd);
  bytes.replace(glyf, 4,
                std::string("\xFE\xFF\x01"
                            "f"));  // glyf missing: the file is damaged
  const std::string damaged = dir_ + "/damaged.tte";
  WriteText(damaged, bytes);
  const Result info = Run({"info", damaged});
  EXPECT_EQ(info.status, 1);
  EXPECT_TRUE(core::IsValidUtf8(info.out)) << info.out;
  EXPECT_TRUE(Contains(info.out, "  \\xF9ame ")) << info.out;
  EXPECT_TRUE(Contains(info.out, "  \\xFE\\xFF\\x01f ")) << info.out;
  EXPECT_TRUE(Contains(info.err, "no glyf table")) << info.err;

  ASSERT_TRUE(fontstore::EnsureEudcKey());
  EXPECT_TRUE(fontstore::WriteEudcLink("\xF9\xFA face", "/fonts/\xA4\xA4.tte"));
  const Result links = Run({"links"});
  EXPECT_EQ(links.status, 0);
  EXPECT_EQ(links.out, "\\xF9\\xFA face\t/fonts/\\xA4\\xA4.tte\n");
}

TEST_F(EudcFileCommandsTest, LinksAreMadeListedAndRemoved) {
  EXPECT_EQ(Run({"links"}).out, "");
  const std::string kai = dir_ + "/kai.tte";
  const Result link = Run({"link", "標楷體", kai});
  ASSERT_EQ(link.status, 0) << link.err;
  EXPECT_TRUE(Contains(link.out, "(created)"));
  EXPECT_EQ(fs::file_size(kai), 75480u);
  ASSERT_EQ(Run({"create", font_}).status, 0);
  ASSERT_EQ(Run({"link", fontstore::kSystemDefaultEudcFont, font_}).status, 0);
  EXPECT_EQ(Run({"links"}).out, "標楷體\t" + kai + "\nSystemDefaultEUDCFont\t" + font_ + "\n");

  const std::string text = dir_ + "/text.tte";
  WriteText(text, "hello");
  const Result notFont = Run({"link", "細明體", text});
  EXPECT_EQ(notFont.status, 1);
  EXPECT_TRUE(Contains(notFont.err, "這不是一個正確的外字檔案")) << notFont.err;

  EXPECT_EQ(Run({"unlink", "細明體"}).status, 1);
  ASSERT_EQ(Run({"unlink", "標楷體"}).status, 0);
  EXPECT_EQ(Run({"links"}).out, "SystemDefaultEUDCFont\t" + font_ + "\n");
  EXPECT_TRUE(fs::exists(kai));
}

TEST_F(EudcFileCommandsTest, NoLinkChangesWhileAnotherProgramHoldsTheSuspension) {
  ASSERT_EQ(Run({"link", "標楷體", font_}).status, 0);
  ASSERT_TRUE(core::SuspendSystemEudc());
  const Result link = Run({"link", "細明體", dir_ + "/new.tte"});
  const Result unlink = Run({"unlink", "標楷體"});
  core::ResumeSystemEudc();
  EXPECT_EQ(link.status, 1);
  EXPECT_EQ(unlink.status, 1);
  EXPECT_TRUE(Contains(link.err, "無法暫停視窗系統的外字處理功能")) << link.err;
  EXPECT_FALSE(fs::exists(dir_ + "/new.tte"));
  EXPECT_EQ(Run({"links"}).out, "標楷體\t" + font_ + "\n");
}

TEST_F(EudcFileCommandsTest, BadUsageExitsWithTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {"create"},
      {"create", font_, "--nosuch"},
      {"info"},
      {"list", font_, font_},
      {"get", font_},
      {"get", font_, "FA40", "--json", "--svg"},
      {"put", font_, "FA40"},
      {"delete", font_},
      {"links", "x"},
      {"link", "face"},
      {"unlink"},
  };
  for (const auto& args : cases) {
    const Result r = Run(args);
    EXPECT_EQ(r.status, 2) << args[0] << " " << args.size();
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
