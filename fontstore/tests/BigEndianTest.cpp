#include "fontstore/BigEndian.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <vector>

namespace {

using namespace fontstore;

constexpr std::array<std::uint8_t, 6> kBytes{0x12, 0x34, 0xFF, 0xFE, 0x80, 0x01};

TEST(BigEndianTest, FieldsReadMostSignificantByteFirst) {
  EXPECT_EQ(ReadU8(kBytes, 2), 0xFF);
  EXPECT_EQ(ReadU16(kBytes, 0), 0x1234);
  EXPECT_EQ(ReadS16(kBytes, 2), -2);
  EXPECT_EQ(ReadU32(kBytes, 0), 0x1234FFFEu);
  EXPECT_EQ(ReadS32(kBytes, 2), static_cast<std::int32_t>(0xFFFE8001u));
}

TEST(BigEndianTest, FieldsOutsideTheBytesAreNotRead) {
  const struct {
    std::size_t offset;
    int width;
  } cases[] = {{6, 1},
               {5, 2},
               {3, 4},
               {7, 1},
               {std::numeric_limits<std::size_t>::max(), 2},
               {std::numeric_limits<std::size_t>::max() - 1, 4}};
  for (const auto& c : cases) {
    const bool read = c.width == 1   ? ReadU8(kBytes, c.offset).has_value()
                      : c.width == 2 ? ReadU16(kBytes, c.offset).has_value()
                                     : ReadU32(kBytes, c.offset).has_value();
    EXPECT_FALSE(read) << c.offset << "/" << c.width;
  }
  EXPECT_FALSE(ReadU16(std::span<const std::uint8_t>{}, 0));
}

TEST(BigEndianTest, WritesStayInsideTheBytes) {
  std::vector<std::uint8_t> bytes(8, 0xAA);
  std::span<std::uint8_t> inner(bytes.data() + 2, 4);
  EXPECT_TRUE(WriteS16(inner, 0, -2));
  EXPECT_TRUE(WriteU16(inner, 2, 0x1234));
  EXPECT_FALSE(WriteU32(inner, 1, 0));
  EXPECT_FALSE(WriteU16(inner, 3, 0));
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0xAA, 0xAA, 0xFF, 0xFE, 0x12, 0x34, 0xAA, 0xAA}));
}

TEST(BigEndianTest, ReaderFailsForGoodAtTheFirstShortField) {
  BigEndianReader r(kBytes);
  EXPECT_EQ(r.U16(), 0x1234);
  EXPECT_EQ(r.S16(), -2);
  EXPECT_EQ(r.U32(), 0u);  // only two bytes left
  EXPECT_FALSE(r.Ok());
  EXPECT_EQ(r.U8(), 0);  // stays failed although one byte would fit
  EXPECT_EQ(r.Position(), 4u);
  EXPECT_TRUE(r.Bytes(1).empty());

  BigEndianReader s(kBytes, 4);
  EXPECT_EQ(s.Bytes(2).size(), 2u);
  EXPECT_EQ(s.Remaining(), 0u);
  EXPECT_TRUE(s.Ok());
  EXPECT_FALSE(s.Skip(1));
  EXPECT_FALSE(BigEndianReader(kBytes, 7).Ok());
}

TEST(BigEndianTest, WriterRoundTripsThroughReader) {
  std::array<std::uint8_t, 11> bytes{};
  BigEndianWriter w(bytes);
  EXPECT_TRUE(w.U32(0x00010000));
  EXPECT_TRUE(w.S16(-300));
  EXPECT_TRUE(w.U8(7));
  EXPECT_TRUE(w.S32(-70000));
  EXPECT_FALSE(w.U16(1));  // one byte left
  EXPECT_FALSE(w.Ok());

  BigEndianReader r(bytes);
  EXPECT_EQ(r.U32(), 0x00010000u);
  EXPECT_EQ(r.S16(), -300);
  EXPECT_EQ(r.U8(), 7);
  EXPECT_EQ(r.S32(), -70000);
  EXPECT_TRUE(r.Ok());
  EXPECT_EQ(r.Remaining(), 0u);
}

}  // namespace
