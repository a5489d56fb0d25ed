/*
 * Divides 16-bit signed integers into a 16.16 result.
 */
#include "outline/Fixed.h"

namespace outline {

using detail::ApplySign;
using detail::Magnitude;

Fixed FixedRatio(std::int32_t a, std::int32_t b) {
  const auto dividend = static_cast<std::int16_t>(a & 0xFFFF);
  const auto divisor = static_cast<std::int16_t>(b & 0xFFFF);
  if (divisor == 0) return dividend < 0 ? 1 : -1;
  const bool negative = (dividend < 0) != (divisor < 0);
  const std::uint32_t n = Magnitude(dividend);
  const std::uint32_t d = Magnitude(divisor);
  const std::uint32_t whole = n / d;
  // The remainder is below d, at most 32768, so shifting it 16 bits fits. For 1/3: whole 0,
  // fraction 65536/3 = 21845.
  const std::uint32_t fraction = ((n % d) << 16) / d;
  return ApplySign((whole << 16) | fraction, negative);
}

}  // namespace outline
