#include <gtest/gtest.h>

#include <array>

#include "monocode/GlyphRotation.h"
#include "monocode/tests/MonocodeFixture.h"

namespace {

using monocode::RotateGlyph90;
using monocode::RotateRefusal;
using monotest::Decode;
using monotest::Glyph;

// A triangle and a square written with repeat runs in their flags, short and
// long deltas and a coordinate repeated on each axis, as real library fonts
// store them.
std::vector<std::uint8_t> GlyphWithRepeatedFlags() {
  return {
      0x00,
      0x02,  // two contours
      0x00,
      0x0A,
      0xFF,
      0x9C,
      0x03,
      0xE8,
      0x03,
      0x50,  // box 10, -100, 1000, 848
      0x00,
      0x02,
      0x00,
      0x06,  // end points 2, 6
      0x00,
      0x01,
      0xB0,  // one instruction byte
      // flags: p0 on, x and y long; p1-p2 on, x short +, y same (a run of
      // 1 + 1); p3 off, x and y long; p4-p6 on, x same, y short + (1 + 2)
      0x01,
      0x3B,
      0x01,
      0x00,
      0x3D,
      0x02,
      // x: +10, +100, +200, +690
      0x00,
      0x0A,
      0x64,
      0xC8,
      0x02,
      0xB2,
      // y: -100, +900, +16, +16, +16
      0xFF,
      0x9C,
      0x03,
      0x84,
      0x10,
      0x10,
      0x10,
  };
}

std::string Hex(const std::vector<std::uint8_t>& bytes) {
  static const char* const kDigits = "0123456789ABCDEF";
  std::string text;
  for (const std::uint8_t b : bytes) text += {kDigits[b >> 4], kDigits[b & 0x0F]};
  return text;
}

// Flags with the overlap and reserved bits set (a turned glyph keeps only
// on-curve), a long negative delta, a repeated coordinate and three bytes
// of padding after the last coordinate.
std::vector<std::uint8_t> GlyphWithStrayFlagBits() {
  return {0x00, 0x01, 0xFE, 0x0C, 0xFF, 0x38, 0x01, 0x90, 0x03, 0x84,  // box -500, -200, 400, 900
          0x00, 0x03,                                                  // end point 3
          0x00, 0x00,                                                  // no instructions
          0x41, 0x33, 0x90, 0x01,                                      // flags
          0xFE, 0x0C, 0x64, 0x03, 0x20,                                // x: -500, +100, +800
          0xFF, 0x38, 0x00, 0xC8, 0x03, 0x84,                          // y: -200, +200, +900
          0x00, 0x00, 0x00};
}

// Today's bytes of the turned and scaled glyphs, to the byte: monocode's
// symbol fonts carry them.
TEST(RotateGlyph90, WritesTheseBytes) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> source;
    const char* turned;
    const char* scaledTo2048;
    const char* scaledTo1000;
  };
  const Case cases[] = {
      {"repeated flags", GlyphWithRepeatedFlags(),
       "0002FFE4FF3E0398031C000200060000053535002323230398FC7C101010C264C802B200",
       "00020014FF3807D006A00002000600001733210035353514C801900564C8070820202000",
       "0002000AFF9E03D1033C000200060000173333003535350A61C402A262036F10100F"},
      {"stray flag bits", GlyphWithStrayFlagBits(),
       "0001FFB0FD4003FC00C4000300000135220103FCC8FC7CFD40640320",
       "0001FC18FE70032007080003000001331001FC18C80640FE700190070800",
       "0001FE18FF3D0187036F0003000005333401FE1861030EC3C3036F00"},
      {"no contours, with instructions",
       {0x00, 0x00, 0x00, 0x0A, 0x00, 0x14, 0x00, 0x1E, 0x00, 0x28, 0x00, 0x02, 0xAA, 0xBB},
       "0000030CFF3E0320FF520000",
       "000000140028003C00500000",
       "0000000A0014001D00270000"},
      {"two contours with instructions", fixture::SimpleGlyph({5, 7}, 3, 4),
       "000201120088026E01DA0004000B000001170723273717170723273701C067287E28678B23619A612301944B7878914397787"
       "897",
       "000202A8018C054C04440004000B000001072735370503052711370504C096F0F0012286FED2F0F0012E02E8CE50FC50CEFEE"
       "A46C20134C24600",
       "0002014C00C1029602150004000B000001072735371707072735371702524976768D4194757594016B64277B276587235F965"
       "F22"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto turned = RotateGlyph90(c.source);
    ASSERT_TRUE(turned.Ok());
    EXPECT_EQ(Hex(turned.data), c.turned);
    const auto doubled = monocode::ScaleGlyph(c.source, 1024, 2048);
    ASSERT_TRUE(doubled.Ok());
    EXPECT_EQ(Hex(doubled.data), c.scaledTo2048);
    const auto shrunk = monocode::ScaleGlyph(c.source, 1024, 1000);
    ASSERT_TRUE(shrunk.Ok());
    EXPECT_EQ(Hex(shrunk.data), c.scaledTo1000);
  }
}

TEST(RotateGlyph90, TurnsEveryPointAndTheBoxAboutTheEmCentre) {
  const auto source = GlyphWithRepeatedFlags();
  const auto before = Decode(source);
  ASSERT_TRUE(before);
  ASSERT_EQ(before->points.size(), 7u);
  const monocode::RotatedGlyph turned = RotateGlyph90(source);
  ASSERT_TRUE(turned.Ok());
  EXPECT_EQ(turned.data.size() % 2, 0u);
  const auto after = Decode(turned.data);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->endPoints, before->endPoints);
  ASSERT_EQ(after->points.size(), before->points.size());
  for (std::size_t i = 0; i < before->points.size(); ++i) {
    EXPECT_EQ(after->points[i].x, 820 - before->points[i].y) << i;
    EXPECT_EQ(after->points[i].y, before->points[i].x - 204) << i;
    EXPECT_EQ(after->points[i].onCurve, before->points[i].onCurve) << i;
  }
  EXPECT_EQ(after->xMin, 820 - before->yMax);
  EXPECT_EQ(after->xMax, 820 - before->yMin);
  EXPECT_EQ(after->yMin, before->xMin - 204);
  EXPECT_EQ(after->yMax, before->xMax - 204);
  // The hints of the upright glyph are left out: instructionLength 0, the
  // flags right after it.
  EXPECT_EQ(turned.data[14], 0x00);
  EXPECT_EQ(turned.data[15], 0x00);
  EXPECT_EQ(turned.data[16] & 0x01, 0x01);
}

TEST(RotateGlyph90, TwiceIsAHalfTurn) {
  const auto source = fixture::SimpleGlyph({5, 7}, 3, 4);
  const auto once = RotateGlyph90(source);
  ASSERT_TRUE(once.Ok());
  const auto twice = RotateGlyph90(once.data);
  ASSERT_TRUE(twice.Ok());
  const auto before = Decode(source), after = Decode(twice.data);
  ASSERT_TRUE(before && after);
  ASSERT_EQ(after->points.size(), before->points.size());
  for (std::size_t i = 0; i < before->points.size(); ++i) {
    EXPECT_EQ(after->points[i].x, 1024 - before->points[i].x);
    EXPECT_EQ(after->points[i].y, 616 - before->points[i].y);
  }
}

TEST(RotateGlyph90, EmptyDataStayEmpty) {
  const auto turned = RotateGlyph90({});
  EXPECT_TRUE(turned.Ok());
  EXPECT_TRUE(turned.data.empty());
}

TEST(RotateGlyph90, RefusesWhatItCannotReadWhole) {
  const auto good = GlyphWithRepeatedFlags();
  auto truncated = [&](std::size_t length) {
    return std::vector<std::uint8_t>(good.begin(), good.begin() + length);
  };
  auto withByte = [&](std::size_t at, std::uint8_t value) {
    auto copy = good;
    copy[at] = value;
    return copy;
  };
  struct Case {
    const char* name;
    std::vector<std::uint8_t> data;
    RotateRefusal why;
  };
  const Case cases[] = {
      {"composite",
       {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x20, 0x00, 0x01, 0, 0},
       RotateRefusal::CompositeGlyph},
      {"header cut", truncated(6), RotateRefusal::Malformed},
      {"instructions cut", truncated(16), RotateRefusal::Malformed},
      {"flags cut", truncated(19), RotateRefusal::Malformed},
      {"coordinates cut", truncated(good.size() - 1), RotateRefusal::Malformed},
      {"repeat past the last point", withByte(22, 0x09), RotateRefusal::Malformed},
      {"end points going back", withByte(13, 0x01), RotateRefusal::Malformed},
      {"point count beyond the data", withByte(12, 0x70), RotateRefusal::Malformed},
      {"coordinate too far to turn",
       {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x80, 0x00, 0x00, 0x00},
       RotateRefusal::OutOfRange},
  };
  for (const Case& c : cases) {
    const auto turned = RotateGlyph90(c.data);
    ASSERT_FALSE(turned.Ok()) << c.name;
    EXPECT_EQ(*turned.refusal, c.why) << c.name;
    EXPECT_TRUE(turned.data.empty()) << c.name;
  }
}

// A delta is 16 bits: points that end up further apart than that cannot be
// written one after the other, and a wrapped delta would put the second one
// somewhere else.
TEST(RotateGlyph90, RefusesPointsThatEndUpTooFarApartToWrite) {
  // Three points, every coordinate a 16-bit delta; x and y as given.
  auto glyph = [](std::array<std::int16_t, 3> xs, std::array<std::int16_t, 3> ys) {
    std::vector<std::uint8_t> g{0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x02, 0x00, 0x00, 0x01, 0x01, 0x01};
    auto put = [&](std::array<std::int16_t, 3> values) {
      int previous = 0;
      for (const int v : values) {
        const auto delta = static_cast<std::uint16_t>(v - previous);
        g.push_back(static_cast<std::uint8_t>(delta >> 8)),
            g.push_back(static_cast<std::uint8_t>(delta & 0xFF));
        previous = v;
      }
    };
    put(xs);
    put(ys);
    return g;
  };
  // y falls by 32768, so the turned x rises by 32768.
  const auto turned = RotateGlyph90(glyph({0, 0, 100}, {16000, -16768, -16768}));
  ASSERT_FALSE(turned.Ok());
  EXPECT_EQ(*turned.refusal, RotateRefusal::OutOfRange);
  EXPECT_TRUE(turned.data.empty());
  // 20000 apart, doubled.
  const auto scaled = monocode::ScaleGlyph(glyph({-10000, 10000, 10000}, {0, 0, 100}), 1024, 2048);
  ASSERT_FALSE(scaled.Ok());
  EXPECT_EQ(*scaled.refusal, RotateRefusal::OutOfRange);
}

}  // namespace
