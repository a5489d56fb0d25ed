#include "outline/Fixed.h"

namespace outline {
namespace {

std::uint32_t Magnitude(std::int32_t v) {
  return v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
}

std::int32_t ApplySign(std::uint32_t magnitude, bool negative) {
  return static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
}

}  // namespace

Fixed FixedMul(Fixed a, Fixed b) {
  const bool negative = (a < 0) != (b < 0);
  const std::uint64_t product = static_cast<std::uint64_t>(Magnitude(a)) * Magnitude(b);
  return ApplySign(static_cast<std::uint32_t>(product >> 16), negative);
}

Fixed FixedRatio(std::int32_t a, std::int32_t b) {
  const auto dividend = static_cast<std::int16_t>(a & 0xFFFF);
  const auto divisor = static_cast<std::int16_t>(b & 0xFFFF);
  if (divisor == 0) return dividend < 0 ? 1 : -1;
  const bool negative = (dividend < 0) != (divisor < 0);
  const std::uint32_t n = Magnitude(dividend);
  const std::uint32_t d = Magnitude(divisor);
  const std::uint32_t whole = n / d;
  const std::uint32_t fraction = ((n % d) << 16) / d;
  return ApplySign((whole << 16) | fraction, negative);
}

std::int16_t FixedRound(Fixed v) {
  const std::uint32_t rounded = (Magnitude(v) + 0x8000u) >> 16;
  const auto value = static_cast<std::uint16_t>(rounded);
  return static_cast<std::int16_t>(v < 0 ? static_cast<std::uint16_t>(0u - value) : value);
}

}  // namespace outline
