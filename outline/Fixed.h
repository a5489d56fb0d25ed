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

// Product of two Fixed values, truncated toward zero for both signs.
Fixed FixedMul(Fixed a, Fixed b);

// a / b, using only the low 16 bits of each as signed integers. A zero
// divisor gives the raw value -1 (+1 when a is negative).
Fixed FixedRatio(std::int32_t a, std::int32_t b);

// Nearest integer, halves away from zero, as a 16-bit value.
std::int16_t FixedRound(Fixed v);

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
