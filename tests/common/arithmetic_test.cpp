/*
 * Pins down integer helpers at the edges of their ranges, where plain C++ would be undefined or
 * rounding would creep in: conversion from floating point, whole division and a counter that
 * saturates.
 */
#include "common/arithmetic.h"

#include <cmath>
#include <utility>

#include <gtest/gtest.h>

namespace luvolens::test {
namespace {

TEST(Arithmetic, TruncationIsDefinedForEveryValue) {
  // A plain cast is undefined for values out of range and for NaN. 2147483648 is one above
  // INT32_MAX and must be clamped, and NaN becomes 0.
  const std::pair<double, int32_t> cases[] = {
      {2.9, 2},          {-2.9, -2},         {2147483648.0, INT32_MAX}, {-2147483648.0, INT32_MIN},
      {1e30, INT32_MAX}, {-1e30, INT32_MIN}, {INFINITY, INT32_MAX},     {NAN, 0}};
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(TruncateToInt(value), expected) << value;
    EXPECT_EQ(TruncateToInt(static_cast<float>(value)), expected) << value;
  }
}

TEST(Arithmetic, DividesWholeNumbersExactly) {
  // Quotients just short of a whole number, at the top of the range, are where rounding would show.
  struct Case {
    uint32_t numerator, divisor, quotient;
  };
  // For example, 2 * 2147483647 is 4294967294, so 4294967293 is one short and must give 1, though
  // the quotient rounds to 2 in single precision. Likewise 65537 * 65535 is exactly UINT32_MAX,
  // and one less gives 65534.
  for (const auto [numerator, divisor, quotient] :
       {Case{UINT32_MAX, 1, UINT32_MAX}, Case{UINT32_MAX, UINT32_MAX, 1},
        Case{UINT32_MAX - 1, UINT32_MAX, 0}, Case{UINT32_MAX, 2, 2147483647},
        Case{UINT32_MAX - 1, 2147483647, 2}, Case{4294967293, 2147483647, 1},
        Case{UINT32_MAX, 65537, 65535}, Case{UINT32_MAX - 1, 65537, 65534}, Case{0, 7, 0}}) {
    EXPECT_EQ(DivideWhole(numerator, divisor), quotient) << numerator << " / " << divisor;
  }
}

TEST(Arithmetic, CountersStopAtTheTop) {
  int32_t counter = INT32_MAX - 1;
  CountUp(counter);
  // The first call reaches the top, and this one must stay there, since signed overflow is
  // undefined.
  CountUp(counter);
  EXPECT_EQ(counter, INT32_MAX);
}

}  // namespace
}  // namespace luvolens::test
