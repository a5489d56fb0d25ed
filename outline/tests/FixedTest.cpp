/*
 * Checks the fixed-point helpers against tables of inputs and expected results: rounding halves
 * away from zero, multiplication truncating toward zero, and ratios of the low 16 bits with a zero
 * divisor giving -1 or 1. Each loop reports the failing input.
 */
#include "outline/Fixed.h"

#include <gtest/gtest.h>

namespace outline {
namespace {

// Half a unit in 16.16 format, one bit below kFixedOne's lowest set bit.
constexpr Fixed kHalf = 0x8000;

struct RoundCase {
  Fixed in;
  std::int16_t out;
};

TEST(FixedTest, RoundsHalvesAwayFromZero) {
  const RoundCase cases[] = {
      {kFixedOne + kHalf, 2},
      {-(kFixedOne + kHalf), -2},
      {kFixedOne + kHalf - 1, 1},
      {-(kFixedOne + kHalf - 1), -1},
      {0, 0},
      {kHalf, 1},
      {-kHalf, -1},
      {kHalf - 1, 0},
      {ToFixed(-300), -300},
      {ToFixed(32767), 32767},
  };
  for (const auto& c : cases) EXPECT_EQ(FixedRound(c.in), c.out) << c.in;
}

struct MulCase {
  Fixed a;
  Fixed b;
  Fixed product;
};

TEST(FixedTest, MulTruncatesTowardZero) {
  // The last case traces as 1000 * 65536 * 61440 >> 16 = 61440000, which is 937.5 units.
  const MulCase cases[] = {
      {-kFixedOne, kHalf, -kHalf},
      {3, 3, 0},
      {-3, 3, 0},  // truncation, not flooring, for negatives
      {ToFixed(3), ToFixed(-4), ToFixed(-12)},
      {ToFixed(-3), ToFixed(-4), ToFixed(12)},
      {kFixedOne + 1, kFixedOne + 1, kFixedOne + 2},
      {ToFixed(1000), 4096 * 15, ToFixed(937) + kHalf},  // 1000 * 15/16
  };
  for (const auto& c : cases) EXPECT_EQ(FixedMul(c.a, c.b), c.product) << c.a << " * " << c.b;
}

struct RatioCase {
  std::int32_t a;
  std::int32_t b;
  Fixed ratio;
};

TEST(FixedTest, RatioUsesLow16BitsAndMarksZeroDivisor) {
  // 1/3 gives 65536 / 3 = 21845.33, truncated to 21845; a zero divisor yields -1 for positive a, 1
  // for negative.
  const RatioCase cases[] = {
      {1, 3, 21845},
      {-1, 3, -21845},
      {6, -4, -(kFixedOne + kHalf)},
      {200, 100, 2 * kFixedOne},
      {5, 0, -1},
      {-5, 0, 1},
      {0x10003, 0x20001, 3 * kFixedOne},  // only the low 16 bits count
      {0xFFFF, 1, -kFixedOne},            // low 16 bits are signed
  };
  for (const auto& c : cases) EXPECT_EQ(FixedRatio(c.a, c.b), c.ratio) << c.a << " / " << c.b;
}

}  // namespace
}  // namespace outline
