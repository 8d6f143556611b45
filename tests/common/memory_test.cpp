/*
 * Checks the owning buffers and planes: which sizes they refuse, when they allocate again and what
 * a move leaves behind, using the counts of allocations and live bytes as witnesses.
 */
#include "common/memory.h"

#include <gtest/gtest.h>

#include "common/plane.h"
#include "support/resources.h"

namespace luvolens::test {
namespace {

TEST(Memory, SizesThatDoNotFitFailWithoutReachingTheAllocator) {
  const int64_t before = AllocationCount();
  // 2^30 elements of four bytes make 2^32 bytes, which would wrap to zero.
  for (const int64_t count : {int64_t{-1}, int64_t{0}, int64_t{1} << 30, INT64_MAX}) {
    EXPECT_FALSE(Buffer<uint32_t>::Allocate(count)) << count;
  }
  EXPECT_FALSE(OwnedPlane<uint8_t>::Allocate({65536, 65537}));  // 65536 bytes, modulo 2^32.
  EXPECT_FALSE(OwnedPlane<uint8_t>::Allocate({-2, -2}));
  EXPECT_EQ(AllocationCount(), before);
}

TEST(Memory, ReserveKeepsWhatSufficesAndEmptiesOnFailure) {
  auto buffer = Buffer<int>::Allocate(10);
  const Shortage shortage(Resource::kMemory);
  EXPECT_TRUE(buffer.Reserve(10));
  EXPECT_FALSE(buffer.Reserve(11));
  EXPECT_EQ(buffer.size(), 0);
}

TEST(Memory, MovingAPlaneTakesItsViewAlong) {
  auto first = OwnedPlane<uint16_t>::AllocateZeroed({3, 2});
  auto second = OwnedPlane<uint16_t>::Allocate({5, 5});
  first(2, 1) = 7;
  second = std::move(first);
  EXPECT_EQ(second.span()[5], 7);
  EXPECT_EQ(first.data(), nullptr);
  // Six elements of two bytes remain, since the move freed the 5 x 5 block.
  EXPECT_EQ(LiveBytes(), 12);
}

}  // namespace
}  // namespace luvolens::test
