// 16.16 fixed-point arithmetic for outline coordinates. Everything in the
// outline model is integer arithmetic, so a glyph read and written again
// comes out bit for bit the same on every machine.
#pragma once

#include <cstdint>

namespace outline {

using Fixed = std::int32_t;

inline constexpr Fixed kFixedOne = 0x10000;

constexpr Fixed ToFixed(std::int32_t whole) {
  return static_cast<Fixed>(static_cast<std::uint32_t>(whole) << 16);
}

namespace detail {
constexpr std::uint32_t Magnitude(std::int32_t v) {
  return v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
}
constexpr std::int32_t ApplySign(std::uint32_t magnitude, bool negative) {
  return static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
}
}  // namespace detail

// Product of two Fixed values, truncated toward zero for both signs. Inline:
// curve sampling multiplies in its innermost loop.
constexpr Fixed FixedMul(Fixed a, Fixed b) {
  const bool negative = (a < 0) != (b < 0);
  const std::uint64_t product = static_cast<std::uint64_t>(detail::Magnitude(a)) * detail::Magnitude(b);
  return detail::ApplySign(static_cast<std::uint32_t>(product >> 16), negative);
}

// a / b, using only the low 16 bits of each as signed integers. A zero
// divisor gives the raw value -1 (+1 when a is negative).
Fixed FixedRatio(std::int32_t a, std::int32_t b);

// Nearest integer, halves away from zero, as a 16-bit value.
constexpr std::int16_t FixedRound(Fixed v) {
  const std::uint32_t rounded = (detail::Magnitude(v) + 0x8000u) >> 16;
  const auto value = static_cast<std::uint16_t>(rounded);
  return static_cast<std::int16_t>(v < 0 ? static_cast<std::uint16_t>(0u - value) : value);
}

// Two's-complement 32-bit sum and difference without signed overflow.
constexpr Fixed WrapAdd(Fixed a, Fixed b) {
  return static_cast<Fixed>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
constexpr Fixed WrapSub(Fixed a, Fixed b) {
  return static_cast<Fixed>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// Halfway between two Fixed values, truncated toward zero.
constexpr Fixed FixedMidpoint(Fixed a, Fixed b) {
  return static_cast<Fixed>((static_cast<std::int64_t>(a) + b) / 2);
}

}  // namespace outline
