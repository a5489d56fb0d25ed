/*
 * Checks the contour record format: a 26-byte header carrying point count, bounds, orientation and
 * depth, then 10 bytes per point, all little-endian. Reading must reproduce every field, report
 * the bytes used, and refuse any record that runs past the bytes given.
 */
#include "outline/ContourRecord.h"

#include <gtest/gtest.h>

namespace outline {
namespace {

Contour Sample() {
  Contour c;
  c.points = {{1, ToFixed(-5), ToFixed(7)}, {0, 0x12345, -0x6789A}, {1, ToFixed(300), ToFixed(-1)}};
  c.orientation = -1;
  c.depth = 2;
  ContourBounds(c);
  return c;
}

TEST(ContourRecordTest, LayoutIsPackedLittleEndian) {
  std::vector<std::uint8_t> bytes;
  AppendContourRecord(Sample(), bytes);
  // Three points of 10 bytes each follow the header.
  ASSERT_EQ(bytes.size(), 26u + 30u);
  EXPECT_EQ(bytes[0], 3);  // point count
  EXPECT_EQ(bytes[1], 0);
  EXPECT_EQ(bytes[2], 0xFB);  // left = -5
  EXPECT_EQ(bytes[5], 0xFF);
  EXPECT_EQ(bytes[22], 0xFF);  // orientation -1
  EXPECT_EQ(bytes[24], 2);     // depth
  // Second point: flag 0, x 0x00012345, y -0x6789A.
  const std::uint8_t second[] = {0x00, 0x00, 0x45, 0x23, 0x01, 0x00, 0x66, 0x87, 0xF9, 0xFF};
  // The second point starts at 26 + 10: two flag bytes, then x and y as 32-bit two's complement,
  // -0x6789A being 0xFFF98766.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(bytes[26 + 10 + i], second[i]) << i;
}

TEST(ContourRecordTest, RoundTripsExactly) {
  const Contour c = Sample();
  std::vector<std::uint8_t> bytes;
  AppendContourRecord(c, bytes);
  bytes.push_back(0xAA);  // trailing data belongs to the next record
  std::size_t used = 0;
  auto back = ReadContourRecord(bytes, &used);
  ASSERT_TRUE(back.has_value());
  // used stops before the extra byte, so a caller can read the next record from there.
  EXPECT_EQ(used, bytes.size() - 1);
  EXPECT_EQ(back->bounds, c.bounds);
  EXPECT_EQ(back->orientation, -1);
  EXPECT_EQ(back->depth, 2);
  ASSERT_EQ(back->points.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(back->points[i].onCurve, c.points[i].onCurve);
    EXPECT_EQ(back->points[i].x, c.points[i].x);
    EXPECT_EQ(back->points[i].y, c.points[i].y);
  }
}

TEST(ContourRecordTest, RefusesRecordsThatRunPastTheBlock) {
  std::vector<std::uint8_t> bytes;
  AppendContourRecord(Sample(), bytes);
  for (std::size_t cut :
       {std::size_t{0}, std::size_t{1}, std::size_t{25}, std::size_t{26}, bytes.size() - 1}) {
    std::vector<std::uint8_t> shorter(bytes.begin(), bytes.begin() + cut);
    EXPECT_FALSE(ReadContourRecord(shorter, nullptr).has_value()) << cut;
  }
  // A count that claims far more points than the block holds.
  bytes[0] = 0xFF;
  bytes[1] = 0xFF;
  // 0xFFFF points would need 26 + 655350 bytes against the 56 present.
  EXPECT_FALSE(ReadContourRecord(bytes, nullptr).has_value());
}

}  // namespace
}  // namespace outline
