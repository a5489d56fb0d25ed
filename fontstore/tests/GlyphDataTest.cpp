#include "fontstore/GlyphData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using namespace fontstore;
using Bytes = std::vector<std::uint8_t>;

// Two contours (3 and 4 points) with a repeat run, short and long deltas,
// one instruction byte and one byte of padding.
const Bytes kGlyph{0x00, 0x02, 0x00, 0x0A, 0xFF, 0x9C, 0x03, 0xE8, 0x03, 0x50,  // box
                   0x00, 0x02, 0x00, 0x06,                                      // end points
                   0x00, 0x01, 0xB0,                                            // one instruction
                   0x01, 0x3B, 0x01, 0x00, 0x3D, 0x02,                          // flags
                   0x00, 0x0A, 0x64, 0xC8, 0x02, 0xB2,                          // x
                   0xFF, 0x9C, 0x03, 0x84, 0x10, 0x10, 0x10,                    // y
                   0x00};
constexpr std::size_t kCoordinatesEnd = 36;

TEST(GlyphDataTest, ReadsPointsInFontUnitsWithRepeatsWrittenOut) {
  const GlyphDataReading reading = DecodeGlyphData(kGlyph);
  ASSERT_EQ(reading.kind, GlyphDataKind::Simple) << reading.damage;
  const SimpleGlyph& g = reading.glyph;
  EXPECT_EQ(g.numberOfContours, 2);
  EXPECT_EQ((std::vector<std::int16_t>{g.xMin, g.yMin, g.xMax, g.yMax}),
            (std::vector<std::int16_t>{10, -100, 1000, 848}));
  EXPECT_EQ(g.endPtsOfContours, (std::vector<std::uint16_t>{2, 6}));
  EXPECT_EQ(g.flags, (Bytes{0x01, 0x3B, 0x3B, 0x00, 0x3D, 0x3D, 0x3D}));
  const std::vector<std::vector<std::int32_t>> expected{{10, -100, 1},  {110, -100, 1}, {310, -100, 1},
                                                        {1000, 800, 0}, {1000, 816, 1}, {1000, 832, 1},
                                                        {1000, 848, 1}};
  ASSERT_EQ(g.points.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ((std::vector<std::int32_t>{g.points[i].x, g.points[i].y, g.points[i].onCurve}), expected[i])
        << i;
  }
  EXPECT_EQ(reading.end, kCoordinatesEnd);
  EXPECT_FALSE(reading.repeatPastLastPoint);
}

TEST(GlyphDataTest, NamesThePartWhereDamageLies) {
  auto cut = [](std::size_t n) {
    return Bytes(kGlyph.begin(), kGlyph.begin() + static_cast<std::ptrdiff_t>(n));
  };
  struct Case {
    Bytes data;
    GlyphDataKind kind;
    GlyphDataPart part;
    std::size_t xRead, yRead;
  };
  Bytes decreasing = kGlyph;
  decreasing[13] = 0x01;
  const Case cases[] = {
      {{}, GlyphDataKind::Empty, GlyphDataPart::None, 0, 0},
      {cut(9), GlyphDataKind::Damaged, GlyphDataPart::Header, 0, 0},
      {{0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}, GlyphDataKind::Composite, GlyphDataPart::None, 0, 0},
      {cut(13), GlyphDataKind::Damaged, GlyphDataPart::EndPoints, 0, 0},
      {decreasing, GlyphDataKind::Damaged, GlyphDataPart::EndPoints, 0, 0},
      {cut(16), GlyphDataKind::Damaged, GlyphDataPart::Instructions, 0, 0},
      {cut(19), GlyphDataKind::Damaged, GlyphDataPart::Flags, 0, 0},  // a repeat count cut
      {cut(20), GlyphDataKind::Damaged, GlyphDataPart::Flags, 0, 0},
      {cut(28), GlyphDataKind::Damaged, GlyphDataPart::XCoordinates, 3, 0},
      {cut(33), GlyphDataKind::Damaged, GlyphDataPart::YCoordinates, 7, 4},
      {cut(kCoordinatesEnd), GlyphDataKind::Simple, GlyphDataPart::None, 7, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data.size());
    const GlyphDataReading reading = DecodeGlyphData(c.data);
    EXPECT_EQ(reading.kind, c.kind);
    EXPECT_EQ(reading.damagedPart, c.part);
    EXPECT_EQ(reading.damage.empty(), c.kind != GlyphDataKind::Damaged) << reading.damage;
    EXPECT_EQ(reading.xRead, c.xRead);
    EXPECT_EQ(reading.yRead, c.yRead);
  }
}

TEST(GlyphDataTest, ARepeatPastTheLastPointIsReadAndMarked) {
  Bytes overrun = kGlyph;
  overrun[22] = 0x03;  // the last run: 1 + 3 flags for 3 points
  const GlyphDataReading reading = DecodeGlyphData(overrun);
  ASSERT_EQ(reading.kind, GlyphDataKind::Simple);
  EXPECT_TRUE(reading.repeatPastLastPoint);
  EXPECT_EQ(reading.glyph.flags.size(), 7u);
  EXPECT_EQ(reading.glyph.points.back().y, 848);
}

TEST(GlyphDataTest, WritesWhatItReadsInItsShortestForm) {
  const GlyphDataReading reading = DecodeGlyphData(kGlyph);
  ASSERT_EQ(reading.kind, GlyphDataKind::Simple);
  const GlyphDataWriting written = EncodeGlyphData(reading.glyph);
  ASSERT_TRUE(written.ok);
  // No instructions, one flag a point, the same deltas, padded to even.
  const Bytes expected{0x00, 0x02, 0x00, 0x0A, 0xFF, 0x9C, 0x03, 0xE8, 0x03, 0x50,  // box
                       0x00, 0x02, 0x00, 0x06, 0x00, 0x00,        // end points, no instructions
                       0x17, 0x33, 0x33, 0x00, 0x35, 0x35, 0x35,  // flags
                       0x0A, 0x64, 0xC8, 0x02, 0xB2,              // x
                       0x64, 0x03, 0x84, 0x10, 0x10, 0x10};       // y
  EXPECT_EQ(written.data, expected);
}

TEST(GlyphDataTest, RefusesToWriteADeltaBeyond16Bits) {
  SimpleGlyph glyph;
  glyph.endPtsOfContours = {2};
  glyph.points = {{-20000, 0, true}, {12767, 0, true}, {12768, 5, true}};
  const GlyphDataWriting fits = EncodeGlyphData(glyph);
  EXPECT_TRUE(fits.ok);
  glyph.points[1].x = 12768;  // 32768 from the point before
  const GlyphDataWriting written = EncodeGlyphData(glyph);
  EXPECT_FALSE(written.ok);
  EXPECT_EQ(written.pointTooFar, 1u);
}

}  // namespace
