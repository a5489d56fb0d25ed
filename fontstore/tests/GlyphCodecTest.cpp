/*
 * Tests DecodeGlyph and EncodeGlyph, which turn raw TrueType simple-glyph bytes into a
 * GlyphOutline in working units and back, scaled by the FontEmValues passed in. Tests build their
 * input either as raw bytes through GlyphBytes or as outlines through the store fixtures. Decoded
 * contours are moved into an outline by OutlineOf and compared through PointsOf, which rounds
 * points to whole units. Cases cover flag repeats, delta sizes, padding, em scaling, dropped
 * contours, damaged and oversized input, random round trips and output pinned as hex.
 */
#include "fontstore/GlyphCodec.h"

#include <gtest/gtest.h>

#include <random>

#include "fontstore/tests/FontFixtures.h"

namespace {

using namespace fontstore;
using store_fixture::Bytes;
using store_fixture::MakeContour;
using store_fixture::MakeOutline;
using store_fixture::P;
using store_fixture::PointsOf;
using store_fixture::SimplePoint;

// At unitsPerEm 1024 working units equal font units: the raw deltas of 10 in the next tests decode
// to coordinates of 10.
const FontEmValues kEm1024{1024, 0, -203, 1023, 820};
// unitsPerEm 256: working units are four font units.
const FontEmValues kEm256{256, 0, -50, 255, 205};

const Bytes kMissingGlyph{0x00, 0x02, 0x00, 0x20, 0xFF, 0x54, 0x03, 0xE0, 0x03, 0x14, 0x00, 0x03, 0x00, 0x07,
                          0x00, 0x00, 0x17, 0x11, 0x21, 0x11, 0x27, 0x11, 0x21, 0x11, 0x20, 0x03, 0xC0, 0x30,
                          0xFC, 0xA0, 0xAC, 0x03, 0xC0, 0xFC, 0x40, 0x30, 0x03, 0x60, 0xFC, 0xA0};

// The decoded status is not looked at here, so a test that needs it checks decoded.status before
// handing the result over.
outline::GlyphOutline OutlineOf(DecodedGlyph decoded) {
  outline::GlyphOutline glyph;
  glyph.AttachOutline(std::move(decoded.contours));
  return glyph;
}

// Raw glyph data from its parts.
Bytes GlyphBytes(std::vector<std::uint16_t> endPts, const Bytes& flags, const Bytes& xs, const Bytes& ys,
                 std::uint16_t instructionLength = 0) {
  // Layout: numberOfContours, a bounding box of four zero 16-bit values, the endPts,
  // instructionLength and that many zero instruction bytes, then flags, x and y bytes copied
  // verbatim. With one contour the flags start at byte 14.
  Bytes b;
  store_fixture::AppendU16(b, static_cast<std::uint16_t>(endPts.size()));
  for (int i = 0; i < 4; ++i) store_fixture::AppendU16(b, 0);
  for (auto e : endPts) store_fixture::AppendU16(b, e);
  store_fixture::AppendU16(b, instructionLength);
  b.insert(b.end(), instructionLength, 0);
  b.insert(b.end(), flags.begin(), flags.end());
  b.insert(b.end(), xs.begin(), xs.end());
  b.insert(b.end(), ys.begin(), ys.end());
  return b;
}

// The box decodes to two four-point rectangles, and encoding them gives back the original bytes
// with 2 contours and 8 points counted.
TEST(GlyphCodecTest, MissingGlyphBoxDecodesToItsRectanglesAndEncodesBackToTheSameBytes) {
  DecodedGlyph decoded = DecodeGlyph(kMissingGlyph, kEm1024);
  ASSERT_EQ(decoded.status, CodecStatus::Ok);
  const auto glyph = OutlineOf(std::move(decoded));
  const std::vector<std::vector<SimplePoint>> expected{
      {{32, -172, true}, {32, 788, true}, {992, 788, true}, {992, -172, true}},
      {{944, -124, true}, {944, 740, true}, {80, 740, true}, {80, -124, true}}};
  EXPECT_EQ(PointsOf(glyph), expected);
  EXPECT_EQ(glyph.ContourAt(0)->bounds, (outline::Rect32{32, -172, 992, 788}));

  const EncodedGlyph encoded = EncodeGlyph(glyph, kEm1024);
  ASSERT_EQ(encoded.status, CodecStatus::Ok);
  EXPECT_EQ(encoded.data, kMissingGlyph);
  EXPECT_EQ(encoded.contours, 2);
  EXPECT_EQ(encoded.points, 8u);
}

TEST(GlyphCodecTest, RepeatedFlagsDecodeLikeTheSameFlagsWrittenOut) {
  // Four points each 10 units right and up of the one before.
  const Bytes xs{10, 10, 10, 10};
  const Bytes ys{10, 10, 10, 10};
  // Flag 0x37 is on-curve (0x01) with short positive x and y deltas (0x02|0x10, 0x04|0x20); 0x3F
  // adds the repeat bit 0x08, and the next byte, 3, repeats it three more times, giving the same
  // four flags.
  const Bytes plain = GlyphBytes({3}, {0x37, 0x37, 0x37, 0x37}, xs, ys);
  const Bytes repeated = GlyphBytes({3}, {0x3F, 3}, xs, ys);
  const auto a = OutlineOf(DecodeGlyph(plain, kEm1024));
  const auto b = OutlineOf(DecodeGlyph(repeated, kEm1024));
  const std::vector<std::vector<SimplePoint>> expected{
      {{10, 10, true}, {20, 20, true}, {30, 30, true}, {40, 40, true}}};
  EXPECT_EQ(PointsOf(a), expected);
  EXPECT_EQ(PointsOf(b), expected);
}

TEST(GlyphCodecTest, DeltasAccumulateAcrossContoursAndEmptyContoursAreSkipped) {
  // endPts 1, 1, 3: the second contour repeats the first's end and holds nothing.
  const Bytes data = GlyphBytes({1, 1, 3}, {0x37, 0x37, 0x37, 0x37}, {5, 5, 5, 5}, {1, 1, 1, 1});
  const auto glyph = OutlineOf(DecodeGlyph(data, kEm1024));
  const std::vector<std::vector<SimplePoint>> expected{{{5, 1, true}, {10, 2, true}},
                                                       {{15, 3, true}, {20, 4, true}}};
  EXPECT_EQ(PointsOf(glyph), expected);
}

// Only the second square has width inside the em, so it alone is written and counted.
TEST(GlyphCodecTest, ContoursOutsideTheEmAreDroppedAndNotCounted) {
  auto glyph = MakeOutline({});
  outline::ContourList list;
  list.push_back(store_fixture::Square(-300, 100, 200));  // entirely left of x = 0
  list.push_back(store_fixture::Square(100, 100, 200));
  list.push_back(store_fixture::Square(100, 900, 50));    // above the em top (820)
  list.push_back(store_fixture::Square(-100, 100, 100));  // touches x = 0 with no width inside
  glyph.AttachOutline(std::move(list));
  const EncodedGlyph encoded = EncodeGlyph(glyph, kEm1024);
  ASSERT_EQ(encoded.status, CodecStatus::Ok);
  EXPECT_EQ(encoded.contours, 1);
  EXPECT_EQ(encoded.points, 4u);
  // Offset 0 is numberOfContours and offset 2 is xMin of the glyph header.
  EXPECT_EQ(store_fixture::GetS16(encoded.data, 0), 1);
  EXPECT_EQ(store_fixture::GetS16(encoded.data, 2), 100);  // xMin of the kept square

  auto outside = MakeOutline({});
  outline::ContourList only;
  only.push_back(store_fixture::Square(-300, 100, 200));
  outside.AttachOutline(std::move(only));
  const EncodedGlyph empty = EncodeGlyph(outside, kEm1024);
  EXPECT_EQ(empty.status, CodecStatus::Ok);
  // When every contour is dropped the glyph has no bytes at all, not a header with zero contours.
  EXPECT_TRUE(empty.data.empty());
  EXPECT_EQ(empty.contours, 0);
}

// In TrueType flags a one-byte delta holds a magnitude up to 255, with 0x10 meaning positive;
// without 0x02, 0x10 means "same as before" (no bytes) and its absence means a two-byte delta. So
// 256 and -256 need two bytes and 0 needs none.
TEST(GlyphCodecTest, DeltaFormsAtTheOneByteLimit) {
  struct Case {
    double dx;
    std::uint8_t xFlagBits;  // flag bits 0x02 | 0x10
    std::size_t xBytes;
  };
  const Case cases[] = {{255, 0x12, 1}, {256, 0x00, 2}, {-255, 0x02, 1}, {-256, 0x00, 2}, {0, 0x10, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dx);
    // Point 0 at (300, 0) so that the second point's dx is the case's.
    const double x0 = 300;
    auto glyph = MakeOutline({});
    outline::ContourList list;
    list.push_back(MakeContour({{x0, 0}, {x0 + c.dx, 100}, {x0 + 400, 100}}));
    glyph.AttachOutline(std::move(list));
    const EncodedGlyph encoded = EncodeGlyph(glyph, kEm1024);
    ASSERT_EQ(encoded.status, CodecStatus::Ok);
    // Flags start after the 10-byte header, one endPt and instructionLength, so flags + 1 is the
    // second point's flag.
    const std::size_t flags = 10 + 2 + 2;
    EXPECT_EQ(encoded.data[flags + 1] & 0x12, c.xFlagBits);
    // Point 0's x (300) takes 2 bytes; the third point's dx decides the rest.
    const std::int32_t thirdDx = 400 - static_cast<std::int32_t>(c.dx);
    const std::size_t thirdBytes = thirdDx == 0 ? 0 : (thirdDx > -256 && thirdDx < 256) ? 1 : 2;
    const std::size_t yBytes = 0 + 1 + 0;  // dy 0, 100, 0
    // Header, three flag bytes, two for point 0's x, then the varying x bytes and one y byte. For
    // dx 255 the third dx is 145 (one byte): 14+3+2+1+1+1 = 22; for dx 256 it is 23, padded to 24.
    std::size_t length = flags + 3 + 2 + c.xBytes + thirdBytes + yBytes;
    // An odd length is rounded up to even by one pad byte.
    length += length % 2;
    EXPECT_EQ(encoded.data.size(), length);
    const auto back = OutlineOf(DecodeGlyph(encoded.data, kEm1024));
    EXPECT_EQ(PointsOf(back)[0][1].x, static_cast<int>(x0 + c.dx));
  }
}

TEST(GlyphCodecTest, OddLengthsGetOnePadByte) {
  // 3 points: 10 + 2 + 2 + 3 flags + x bytes + y bytes.
  auto glyph = MakeOutline({});
  outline::ContourList list;
  // The x deltas 10, 0, 10 take two bytes and the y deltas 10, 10, 0 two more, so 14 + 3 + 2 + 2 =
  // 21.
  list.push_back(MakeContour({{10, 10}, {10, 20}, {20, 20}}));  // x: 1, 0, 1 bytes; y: 1, 1, 0
  glyph.AttachOutline(std::move(list));
  const EncodedGlyph encoded = EncodeGlyph(glyph, kEm1024);
  ASSERT_EQ(encoded.status, CodecStatus::Ok);
  EXPECT_EQ(encoded.data.size(), 22u);  // 21 bytes of glyph and one zero
  EXPECT_EQ(encoded.data.back(), 0);
  EXPECT_EQ(encoded.data.size() % 2, 0u);
}

TEST(GlyphCodecTest, SmallEmsScaleByTheirWholeFactor) {
  // x = 10 font units at unitsPerEm 256 is 40 working units.
  const Bytes data = GlyphBytes({2}, {0x37, 0x33, 0x35}, {10, 20}, {10, 10});
  const auto glyph = OutlineOf(DecodeGlyph(data, kEm256));
  const std::vector<std::vector<SimplePoint>> expected{{{40, 40, true}, {120, 40, true}, {120, 80, true}}};
  EXPECT_EQ(PointsOf(glyph), expected);

  // A working x of 43 is saved as 10.
  auto edited = MakeOutline({});
  outline::ContourList list;
  list.push_back(MakeContour({{43, 40}, {120, 40}, {120, 80}}));
  edited.AttachOutline(std::move(list));
  const EncodedGlyph encoded = EncodeGlyph(edited, kEm256);
  // 43 working units is 10.75 font units and is saved as 10, not 11, so scaling down does not
  // round to nearest here.
  ASSERT_EQ(encoded.status, CodecStatus::Ok);
  EXPECT_EQ(store_fixture::GetS16(encoded.data, 2), 10);  // xMin
  EXPECT_EQ(PointsOf(OutlineOf(DecodeGlyph(encoded.data, kEm256)))[0][0].x, 40);
}

// Any outline the encoder accepts reads back as points the encoder writes
// again byte for byte, at both em scales.
TEST(GlyphCodecTest, DecodeThenEncodeReproducesEveryEncodedGlyph) {
  // A fixed seed makes every round reproducible.
  std::mt19937 random(20240611);
  for (const FontEmValues& em : {kEm1024, kEm256}) {
    // k stretches the random range by the working-unit factor, 4 at unitsPerEm 256, so points land
    // around the em and beyond at both scales.
    const int k = em.unitsPerEm >= 1024 ? 1 : 1024 / em.unitsPerEm;
    for (int round = 0; round < 300; ++round) {
      auto glyph = MakeOutline({});
      outline::ContourList list;
      const int contours = 1 + static_cast<int>(random() % 5);
      for (int c = 0; c < contours; ++c) {
        std::vector<P> pts;
        const int n = 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < n; ++i) {
          // Around the em and beyond it, with fractions.
          const double x = (static_cast<int>(random() % 1600) - 300) * k / 1.0 + (random() % 65536) / 65536.0;
          const double y = (static_cast<int>(random() % 1400) - 400) * k / 1.0 + (random() % 65536) / 65536.0;
          // The first point of each contour is always on-curve; the others are on-curve when
          // random() % 3 is non-zero.
          pts.push_back({x, y, (i == 0 || random() % 3) ? 1 : 0});
        }
        list.push_back(MakeContour(pts));
      }
      glyph.AttachOutline(std::move(list));
      const EncodedGlyph first = EncodeGlyph(glyph, em);
      ASSERT_EQ(first.status, CodecStatus::Ok);
      DecodedGlyph decoded = DecodeGlyph(first.data, em);
      ASSERT_EQ(decoded.status, CodecStatus::Ok);
      auto reread = OutlineOf(std::move(decoded));
      // The reread outline gets the same start normalization the editor applies on opening, before
      // its second encoding is compared with the first.
      reread.NormalizeStart();
      const EncodedGlyph second = EncodeGlyph(reread, em);
      ASSERT_EQ(second.status, CodecStatus::Ok);
      ASSERT_EQ(second.data, first.data) << "round " << round << " unitsPerEm " << em.unitsPerEm;
    }
  }
}

TEST(GlyphCodecTest, DamagedDataIsReportedWithoutReadingPastIt) {
  const Bytes xs{10, 10, 10, 10};
  const Bytes ys{10, 10, 10, 10};
  struct Case {
    const char* name;
    Bytes data;
  };
  const Case cases[] = {
      {"shorter than numberOfContours", {0x00}},
      {"endPtsOfContours cut", Bytes{0x00, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x03}},
      {"endPtsOfContours decreasing", GlyphBytes({3, 1}, {0x3F, 3}, xs, ys)},
      {"instructions past the end", GlyphBytes({0}, {}, {}, {}, 0)},
      {"flags past the end", GlyphBytes({9}, {0x37, 0x37}, {}, {})},
      {"repeat count past the end", GlyphBytes({3}, {0x3F}, {}, {})},
      {"x coordinates past the end", GlyphBytes({3}, {0x3F, 3}, {10, 10}, {})},
      {"y coordinates past the end", GlyphBytes({3}, {0x3F, 3}, xs, {10, 10, 10})},
      {"long x past the end", GlyphBytes({0}, {0x01}, {0x12}, {})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes data = c.data;
    // instructionLength sits at offset 12 (count, box, one endPt); it is patched to 500 after
    // building so that GlyphBytes does not append 500 real bytes.
    if (std::string(c.name) == "instructions past the end") store_fixture::PutU16(data, 12, 500);
    const DecodedGlyph decoded = DecodeGlyph(data, kEm1024);
    EXPECT_EQ(decoded.status, CodecStatus::Damaged);
    EXPECT_FALSE(decoded.detail.empty());
  }
  // Every cut of a good glyph is refused.
  EXPECT_EQ(DecodeGlyph({}, kEm1024).status, CodecStatus::Ok);
  for (std::size_t n = 1; n < kMissingGlyph.size(); ++n) {
    const Bytes cut(kMissingGlyph.begin(), kMissingGlyph.begin() + static_cast<std::ptrdiff_t>(n));
    const DecodedGlyph decoded = DecodeGlyph(cut, kEm1024);
    EXPECT_EQ(decoded.status, CodecStatus::Damaged) << n;
  }
}

TEST(GlyphCodecTest, CoordinatesBeyondWhatTheEditorHoldsAreRefused) {
  // x = 10000 font units is 40000 working units at unitsPerEm 256.
  const Bytes data = GlyphBytes({0}, {0x01 | 0x20}, {0x27, 0x10}, {});
  EXPECT_EQ(DecodeGlyph(data, kEm1024).status, CodecStatus::Ok);
  // The same bytes pass at 1024, so the limit applies to the scaled working value, not to the
  // stored one.
  EXPECT_EQ(DecodeGlyph(data, kEm256).status, CodecStatus::Damaged);
}

TEST(GlyphCodecTest, OutlinesTheGlyphFormatCannotHoldAreRefused) {
  struct Case {
    const char* name;
    std::vector<P> points;
  };
  std::vector<P> many;
  // 70000 points is more than the 16-bit last endPt can index.
  for (int i = 0; i < 70000; ++i) many.push_back({static_cast<double>(i % 1000), static_cast<double>(i % 7)});
  std::vector<P> long_;
  // The points alternate between two far corners, so every delta is ±1000 and needs the two-byte
  // form in both x and y.
  for (int i = 0; i < 14000; ++i) long_.push_back({i % 2 ? 0.0 : 1000.0, i % 2 ? -200.0 : 800.0});
  const Case cases[] = {
      {"more points than endPtsOfContours can count", many},
      {"more bytes than a 16-bit glyph length", long_},
      {"a delta beyond 16 bits", {{-20000, 0}, {20000, 0}, {20000, 100}, {-20000, 100}}},
      {"a coordinate FixedRound would wrap", {{100, 0}, {32767.75, 50}, {100, 100}, {500, 100}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto glyph = MakeOutline({});
    outline::ContourList list;
    list.push_back(MakeContour(c.points));
    glyph.AttachOutline(std::move(list));
    const EncodedGlyph encoded = EncodeGlyph(glyph, kEm1024);
    EXPECT_EQ(encoded.status, CodecStatus::TooLarge);
    EXPECT_TRUE(encoded.data.empty());
    EXPECT_FALSE(encoded.detail.empty());
  }
}

// Upper-case hex, two digits per byte and no separators, so pinned bytes compare as one string.
std::string Hex(const Bytes& bytes) {
  static const char* const kDigits = "0123456789ABCDEF";
  std::string text;
  for (const std::uint8_t b : bytes) text += {kDigits[b >> 4], kDigits[b & 0x0F]};
  return text;
}

// Each contour starts with "|" and each point adds " x,y", with "*" marking off-curve points.
std::string Text(const std::vector<std::vector<SimplePoint>>& contours) {
  std::string text;
  for (const auto& contour : contours) {
    text += "|";
    for (const SimplePoint& p : contour) {
      text += " " + std::to_string(p.x) + "," + std::to_string(p.y) + (p.on ? "" : "*");
    }
  }
  return text;
}

// Today's conversion at the ems EUDC files come in, pinned: what the editor
// shows of a glyph and the bytes it saves.
TEST(GlyphCodecTest, ConvertsAtEveryEmAsItAlwaysHas) {
  const FontEmValues kEm2048{2048, 0, -430, 2047, 1720};
  const FontEmValues kEm1000{1000, 0, -199, 999, 801};
  // Repeats, short and long deltas both ways, an off-curve point, an empty
  // contour, overlap and reserved flag bits, one instruction byte.
  const Bytes source = GlyphBytes({2, 2, 6}, {0x01, 0x3F, 0x01, 0x00, 0xEF, 0x02},
                                  {0x00, 0x0A, 0x64, 0xC8, 0xFF, 0x00, 0x05, 0x05, 0x05},
                                  {0xFF, 0x9C, 0x20, 0x30, 0x02, 0x00, 0x10, 0x10, 0x10}, 1);
  struct Case {
    FontEmValues em;
    const char* decoded;
    const char* encoded;
  };
  // For 1024, 2048 and 1000 the decoded points and bytes are identical; only 256 is scaled by four
  // and saved differently.
  const Case cases[] = {{kEm1024, "| 10,-100 110,-68 310,-20| 54,492* 49,508 44,524 39,540",
                         "0002000AFF9C0136021C000200060000173737011627270A64C8FEF10F0505642030023030101000"},
                        {kEm256, "| 40,-400 440,-272 1240,-80| 216,1968* 196,2032 176,2096 156,2160",
                         "0001000AFF9C0136FFEC000200001737370A64C864203000"},
                        {kEm2048, "| 10,-100 110,-68 310,-20| 54,492* 49,508 44,524 39,540",
                         "0002000AFF9C0136021C000200060000173737011627270A64C8FEF10F0505642030023030101000"},
                        {kEm1000, "| 10,-100 110,-68 310,-20| 54,492* 49,508 44,524 39,540",
                         "0002000AFF9C0136021C000200060000173737011627270A64C8FEF10F0505642030023030101000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.em.unitsPerEm);
    DecodedGlyph decoded = DecodeGlyph(source, c.em);
    ASSERT_EQ(decoded.status, CodecStatus::Ok);
    auto glyph = OutlineOf(std::move(decoded));
    EXPECT_EQ(Text(PointsOf(glyph)), c.decoded);
    glyph.NormalizeStart();  // as the editor opens it
    const EncodedGlyph encoded = EncodeGlyph(glyph, c.em);
    ASSERT_EQ(encoded.status, CodecStatus::Ok);
    EXPECT_EQ(Hex(encoded.data), c.encoded);
  }
  // Fractions, off-curve points and a contour that misses the em.
  auto edited = MakeOutline({});
  outline::ContourList list;
  list.push_back(MakeContour({{10.5, -100.25}, {300.75, 0, 0}, {600, -150.5}, {333.3, 700.9, 0}}));
  list.push_back(MakeContour({{-400, 100}, {-200, 100}, {-300, 300}}));
  list.push_back(MakeContour({{900, 800}, {1100, 820.5, 0}, {1000, 600}}));
  edited.AttachOutline(std::move(list));
  const char* const kSaved[] = {
      "0002000BFF69044C0335000300060000172405002536070B0122012BFEF50237C86464649703546315DD",
      "00020002FFDB011300CD0003000600001736172637360702494B438E3219191925D419053700",
      "0002000BFF69044C0335000300060000172405002536070B0122012BFEF50237C86464649703546315DD",
      "0002000BFF69044C0335000300060000172405002536070B0122012BFEF50237C86464649703546315DD"};
  // kSaved is indexed by the same position as cases, so each string pairs with that case's em.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].em.unitsPerEm);
    const EncodedGlyph encoded = EncodeGlyph(edited, cases[i].em);
    ASSERT_EQ(encoded.status, CodecStatus::Ok);
    EXPECT_EQ(Hex(encoded.data), kSaved[i]);
  }
}

// A default outline with nothing attached and one with an empty contour list both encode to no
// bytes; only the second's status is checked.
TEST(GlyphCodecTest, NoOutlineAndNoContoursEncodeAsEmpty) {
  outline::GlyphOutline nothing;
  EXPECT_TRUE(EncodeGlyph(nothing, kEm1024).data.empty());
  auto none = MakeOutline({});
  const EncodedGlyph encoded = EncodeGlyph(none, kEm1024);
  EXPECT_EQ(encoded.status, CodecStatus::Ok);
  EXPECT_TRUE(encoded.data.empty());
}

}  // namespace
