#include "common/arithmetic.h"

#include <cmath>
#include <utility>

#include <gtest/gtest.h>

namespace luvolens::test {
namespace {

TEST(Arithmetic, TruncationIsDefinedForEveryValue) {
  const std::pair<double, int32_t> cases[] = {
      {2.9, 2},          {-2.9, -2},         {2147483648.0, INT32_MAX}, {-2147483648.0, INT32_MIN},
      {1e30, INT32_MAX}, {-1e30, INT32_MIN}, {INFINITY, INT32_MAX},     {NAN, 0}};
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(TruncateToInt(value), expected) << value;
    EXPECT_EQ(TruncateToInt(static_cast<float>(value)), expected) << value;
  }
}

TEST(Arithmetic, CountersStopAtTheTop) {
  int32_t counter = INT32_MAX - 1;
  CountUp(counter);
  CountUp(counter);
  EXPECT_EQ(counter, INT32_MAX);
}

}  // namespace
}  // namespace luvolens::test
