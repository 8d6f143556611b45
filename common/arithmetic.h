// Conversions and counters that are defined for every input.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <limits>

namespace luvolens {

// Rounds toward zero. Saturates, and turns not-a-number into 0, as the phone's processor does.
template <std::floating_point Real>
constexpr int32_t TruncateToInt(Real value) {
  constexpr Real kLimit = 2147483648.0;
  if (value > -kLimit && value < kLimit) return static_cast<int32_t>(value);
  if (value > 0) return std::numeric_limits<int32_t>::max();
  return value < 0 ? std::numeric_limits<int32_t>::min() : 0;
}

constexpr int32_t SaturateToInt(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

constexpr uint8_t SaturateToByte(int32_t value) {
  return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

// For counters that grow with every frame: they stop at the top.
constexpr void CountUp(int32_t& counter) {
  if (counter < std::numeric_limits<int32_t>::max()) ++counter;
}

// Whether low <= value <= high. Not-a-number lies in no range.
template <typename T>
constexpr bool InRange(T value, std::type_identity_t<T> low, std::type_identity_t<T> high) {
  return value >= low && value <= high;
}

// value / 2^bits, with halves rounded up.
template <std::integral T>
constexpr T RoundingShiftRight(T value, int bits) {
  return (value + (T{1} << (bits - 1))) >> bits;
}

// numerator / divisor, truncated, for a divisor above 0. The 32-bit ARM build cannot count on an
// integer division instruction, and the routine that stands in for it takes dozens of instructions
// where one division of doubles does. A double holds both numbers exactly, and the rounded quotient
// of two such never reaches the next whole number above the exact one, so truncating it gives the
// integer quotient.
constexpr uint32_t DivideWhole(uint32_t numerator, uint32_t divisor) {
  return static_cast<uint32_t>(static_cast<double>(numerator) / divisor);
}

// `value` is not negative.
constexpr int RoundDownToMultiple(int value, int step) { return value - value % step; }

}  // namespace luvolens
