#include "common/simd.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace luvolens::test {
namespace {

// Each group adds a pixel pair's two bytes to the byte of its map value, in place. The rows are
// blocks of their own of exactly their length, so AddressSanitizer sees any access beyond them.
TEST(Simd, GroupLoopsStayInsideTheirRowsAndKeepEveryValue) {
  for (int count = 0; count <= 40; ++count) {
    std::vector<uint8_t> pairs(2 * count);
    std::vector<uint8_t> sums(count);
    for (int x = 0; x < count; ++x) {
      pairs[2 * x] = static_cast<uint8_t>(3 * x);
      pairs[2 * x + 1] = static_cast<uint8_t>(250 - x);
      sums[x] = static_cast<uint8_t>(x);
    }

    int groups = 0;
    ForEachGroup<16>(
        count,
        [&](const uint8_t* pair, uint8_t* sum) {
          const U8x16 first = hn::LoadU(kU8x16, pair);
          const U8x16 second = hn::LoadU(kU8x16, pair + 16);
          const U8x16 even = hn::ConcatEven(kU8x16, second, first);
          const U8x16 odd = hn::ConcatOdd(kU8x16, second, first);
          hn::StoreU(hn::Add(hn::LoadU(kU8x16, sum), hn::Add(even, odd)), kU8x16, sum);
          ++groups;
        },
        Spread<2>(pairs.data()), sums.data());

    EXPECT_EQ(groups, (count + 15) / 16) << count;
    for (int x = 0; x < count; ++x) {
      EXPECT_EQ(sums[x], static_cast<uint8_t>(x + 3 * x + 250 - x)) << count << ", " << x;
    }
  }
}

// A window of three: each group reads one value before its own and one after, and the last group's
// copy must bring both.
TEST(Simd, ReachingRowsGiveEachGroupItsWindow) {
  for (int count = 0; count <= 40; ++count) {
    std::vector<uint8_t> samples(count + 2);
    for (int x = 0; x < count + 2; ++x) samples[x] = static_cast<uint8_t>(7 * x + 1);
    std::vector<uint8_t> sums(count);

    ForEachGroup<16>(
        count,
        [](uint8_t* sum, const uint8_t* middle) {
          const U8x16 window =
              hn::Add(hn::LoadU(kU8x16, middle - 1), hn::LoadU(kU8x16, middle + 1));
          hn::StoreU(hn::Add(window, hn::LoadU(kU8x16, middle)), kU8x16, sum);
        },
        sums.data(), Reaching<1, 1>(samples.data() + 1));

    for (int x = 0; x < count; ++x) {
      EXPECT_EQ(sums[x], static_cast<uint8_t>(samples[x] + samples[x + 1] + samples[x + 2]))
          << count << ", " << x;
    }
  }
}

// A last group that overlaps the one before it writes the same bytes again, and reaches nothing
// beyond the rows.
TEST(Simd, OverlappingGroupsEndAtTheRowsEnd) {
  for (int count = 0; count <= 40; ++count) {
    std::vector<uint8_t> values(count);
    for (int x = 0; x < count; ++x) values[x] = static_cast<uint8_t>(5 * x + 3);
    std::vector<uint8_t> doubled(count);

    int groups = 0;
    ForEachGroupOverlapping<16>(
        count,
        [&](const uint8_t* value, uint8_t* twice) {
          const U8x16 v = hn::LoadU(kU8x16, value);
          hn::StoreU(hn::Add(v, v), kU8x16, twice);
          ++groups;
        },
        values.data(), doubled.data());

    EXPECT_EQ(groups, (count + 15) / 16) << count;
    for (int x = 0; x < count; ++x) {
      EXPECT_EQ(doubled[x], static_cast<uint8_t>(2 * values[x])) << count << ", " << x;
    }
  }
}

}  // namespace
}  // namespace luvolens::test
