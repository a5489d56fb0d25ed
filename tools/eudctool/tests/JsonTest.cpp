#include "tools/eudctool/Json.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "outline/EmGeometry.h"
#include "tools/eudctool/OutlineFormats.h"

namespace {

using eudctool::json::Parse;
using eudctool::json::Value;

TEST(JsonTest, ReadsEveryKindOfValue) {
  const auto r =
      Parse(" {\"a\": [1, -2.5e3, 0], \"b\": \"x\\\"\\u00e9\\ud83d\\ude00\\n\", \"c\": true, \"d\": null} ");
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_TRUE(r.value.Is(Value::Kind::Object));
  const Value* a = r.value.Find("a");
  ASSERT_TRUE(a && a->Is(Value::Kind::Array));
  ASSERT_EQ(a->items.size(), 3u);
  EXPECT_EQ(a->items[1].text, "-2.5e3");
  EXPECT_EQ(r.value.Find("b")->text, "x\"\xC3\xA9\xF0\x9F\x98\x80\n");
  EXPECT_TRUE(r.value.Find("c")->boolean);
  EXPECT_TRUE(r.value.Find("d")->Is(Value::Kind::Null));
  EXPECT_EQ(r.value.Find("e"), nullptr);
}

TEST(JsonTest, RefusesMalformedInputSayingWhere) {
  const char* cases[] = {
      "",          "{",           "[1,]",        "{\"a\":1,}",
      "01",        "1.",          "-",           "\"abc",
      "\"a\x01\"", "{\"a\" 1}",   "[1 2]",       "tru",
      "\"\\x\"",   "\"\\ud800\"", "\"\\udc00\"", "{\"a\":1,\"a\":2}",
      "{} x",      "\"\xff\"",    "[1e]",        "{1: 2}",
      "NaN",       "[.5]",        "\"\\u12\"",   "'a'",
  };
  for (const char* text : cases) {
    const auto r = Parse(text);
    EXPECT_FALSE(r.ok) << text;
    EXPECT_EQ(r.error.rfind("line 1, column ", 0), 0u) << text << ": " << r.error;
  }
  const auto r = Parse("{\n  \"a\": ,\n}");
  EXPECT_EQ(r.error, "line 2, column 8: unexpected character ','");
  EXPECT_FALSE(Parse(std::string(200, '[') + std::string(200, ']')).ok);
  EXPECT_TRUE(Parse(std::string(60, '[') + std::string(60, ']')).ok);
}

TEST(JsonTest, QuotesControlCharactersAndQuotes) {
  EXPECT_EQ(eudctool::json::Quote("a\"b\\c\n\x01 新"), "\"a\\\"b\\\\c\\n\\u0001 新\"");
}

TEST(OutlineFormatsTest, FixedValuesAreWrittenAsExactDecimals) {
  const struct {
    outline::Fixed value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {0x10000, "1"},
      {-0x8000, "-0.5"},
      {1, "0.0000152587890625"},
      {-0x28000, "-2.5"},
      {std::numeric_limits<outline::Fixed>::min(), "-32768"},
      {std::numeric_limits<outline::Fixed>::max(), "32767.9999847412109375"},
  };
  for (const auto& c : cases) EXPECT_EQ(eudctool::FixedText(c.value), c.text) << c.value;
}

outline::GlyphOutline OneContour(std::vector<outline::OutlinePoint> points) {
  auto contour = std::make_unique<outline::Contour>();
  contour->points = std::move(points);
  outline::ContourBounds(*contour);
  outline::ContourList list;
  list.push_back(std::move(contour));
  outline::GlyphOutline glyph;
  glyph.AttachOutline(std::move(list));
  return glyph;
}

TEST(OutlineFormatsTest, JsonHasTheDocumentedForm) {
  const auto g = outline::MakeEmGeometry(1024, 820, 204);
  const auto glyph = OneContour({{1, outline::ToFixed(32), outline::ToFixed(-172)}, {0, 0x18000, 0x10000}});
  EXPECT_EQ(eudctool::OutlineToJson(0xFA40, g, glyph),
            "{\"code\": \"FA40\", \"unitsPerEm\": 1024, \"emScale\": 1, \"contours\": [[[32, -172, 1], [1.5, "
            "1, 0]]]}\n");
}

TEST(OutlineFormatsTest, JsonReadsBackEveryValueExactly) {
  const auto g = outline::MakeEmGeometry(1024, 820, 204);
  std::mt19937 random(7);
  std::vector<outline::OutlinePoint> points;
  points.push_back({1, outline::ToFixed(5), outline::ToFixed(5)});
  for (int i = 0; i < 500; ++i) {
    points.push_back({static_cast<std::int16_t>(random() % 2), static_cast<outline::Fixed>(random()),
                      static_cast<outline::Fixed>(random())});
  }
  const auto glyph = OneContour(points);
  const auto parsed = eudctool::ParseOutlineJson(eudctool::OutlineToJson(0xFA40, g, glyph), g);
  ASSERT_TRUE(parsed.ok) << parsed.error;
  const auto& back = parsed.glyph.ContourAt(0)->points;
  ASSERT_EQ(back.size(), points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_EQ(back[i].x, points[i].x) << i;
    EXPECT_EQ(back[i].y, points[i].y) << i;
    EXPECT_EQ(back[i].onCurve, points[i].onCurve) << i;
  }
  // Decimals beyond 1/65536 round to the nearest step; only contours is required.
  const auto rounded = eudctool::ParseOutlineJson("{\"contours\": [[[0.00001, 2e1, 1], [1E0, 0, 0]]]}", g);
  ASSERT_TRUE(rounded.ok) << rounded.error;
  EXPECT_EQ(rounded.glyph.ContourAt(0)->points[0].x, 1);
  EXPECT_EQ(rounded.glyph.ContourAt(0)->points[0].y, outline::ToFixed(20));
  EXPECT_EQ(rounded.glyph.ContourAt(0)->points[1].x, outline::ToFixed(1));
}

TEST(OutlineFormatsTest, OutlinesThatDoNotFitAreRefusedWithAReason) {
  const auto g = outline::MakeEmGeometry(1024, 820, 204);
  const struct {
    const char* json;
    const char* reason;
  } cases[] = {
      {"[]", "JSON object"},
      {"{\"code\": \"FA40\"}", "no \"contours\""},
      {"{\"contours\": 3}", "array of contours"},
      {"{\"contours\": [3]}", "contour 0 must be an array"},
      {"{\"contours\": [[]]}", "contour 0 has no points"},
      {"{\"contours\": [[[1, 2]]]}", "point 0 of contour 0 must be [x, y, on]"},
      {"{\"contours\": [[[1, 2, 1], [1, \"2\", 1]]]}", "point 1 of contour 0: x and y"},
      {"{\"contours\": [[[1, 2, 2]]]}", "on must be 1"},
      {"{\"contours\": [[[1, 2, 0.5]]]}", "on must be 1"},
      {"{\"contours\": [[[40000, 2, 1]]]}", "x and y must be numbers"},
      {"{\"contours\": [[[1e400, 2, 1]]]}", "x and y must be numbers"},
      {"{\"unitsPerEm\": 2048, \"contours\": []}", "unitsPerEm 2048"},
      {"{\"emScale\": 2, \"contours\": []}", "emScale 2"},
      {"{\"contours\": [[[1, 2, 1]],]}", "not valid JSON: line 1, column"},
  };
  for (const auto& c : cases) {
    const auto parsed = eudctool::ParseOutlineJson(c.json, g);
    EXPECT_FALSE(parsed.ok) << c.json;
    EXPECT_NE(parsed.error.find(c.reason), std::string::npos) << c.json << ": " << parsed.error;
  }
}

}  // namespace
