#include "common/workspace.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "support/resources.h"

namespace luvolens::test {
namespace {

bool IsAligned(const void* piece) {
  return reinterpret_cast<uintptr_t>(piece) % Workspace::kAlignment == 0;
}

// A run that takes pieces of these many bytes, each in a scope within the one before, and fills
// them.
void RunNested(Workspace& workspace, const std::vector<int>& pieceBytes, size_t first = 0) {
  if (first == pieceBytes.size()) return;
  const Workspace::Scope scope(workspace);
  const std::span<uint8_t> piece = workspace.Take<uint8_t>(pieceBytes[first]);
  ASSERT_EQ(std::ssize(piece), pieceBytes[first]);
  ASSERT_TRUE(IsAligned(piece.data()));
  std::ranges::fill(piece, 1);
  RunNested(workspace, pieceBytes, first + 1);
}

TEST(Workspace, GivesBackWhatAScopeTookAndAlignsEveryPiece) {
  Workspace workspace;
  RunNested(workspace, {3, 40});  // Which takes a block for each.
  const Workspace::Scope run(workspace);
  uint8_t* first = nullptr;
  {
    const Workspace::Scope step(workspace);
    first = workspace.Take<uint8_t>(3).data();
    const Plane<float> plane = workspace.TakePlane<float>({5, 2});
    ASSERT_TRUE(plane);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(plane.data()), first + Workspace::kAlignment);
    EXPECT_EQ(plane.pitch(), 5 * int{sizeof(float)});
  }
  EXPECT_EQ(workspace.Take<uint16_t>(7).data(), reinterpret_cast<uint16_t*>(first));
  EXPECT_TRUE(IsAligned(first));
}

TEST(Workspace, RefusesSizesThatDoNotFitWithoutReachingTheAllocator) {
  Workspace workspace;
  const Workspace::Scope run(workspace);
  const int64_t before = AllocationCount();
  for (const int64_t count : {int64_t{-1}, int64_t{0}, int64_t{1} << 30, INT64_MAX}) {
    EXPECT_TRUE(workspace.Take<uint32_t>(count).empty()) << count;
  }
  EXPECT_FALSE(workspace.TakePlane<uint8_t>({-2, -2}));
  EXPECT_FALSE(workspace.TakePlane<uint8_t>({0, 5}));
  EXPECT_EQ(AllocationCount(), before);
}

TEST(Workspace, KeepsOneBlockForWhatARunNeededAndGrowsOnlyForMore) {
  Workspace workspace;
  RunNested(workspace, {1000, 400'000, 400'000});
  RunNested(workspace, {1000, 400'000, 400'000});
  const int64_t held = workspace.heldBytes();
  EXPECT_GE(held, 801'000);
  EXPECT_LT(held, 1'000'000);  // An eighth more, and a little for the block.

  const int64_t before = AllocationCount();
  RunNested(workspace, {800'000});
  RunNested(workspace, {1000, 400'000, 400'000, 40'000});  // The eighth more has room for this.
  EXPECT_EQ(AllocationCount(), before);
  EXPECT_EQ(workspace.heldBytes(), held);

  RunNested(workspace, {1000, 400'000, 400'000, 400'000});
  EXPECT_GT(workspace.heldBytes(), 1'200'000);
  EXPECT_EQ(LiveBytes(), workspace.heldBytes());
  workspace.Release();
  EXPECT_EQ(LiveBytes(), 0);
}

TEST(Workspace, TakesNothingWhenItCannotGrowAndRecoversAfterwards) {
  Workspace workspace;
  RunNested(workspace, {100'000});
  {
    const Workspace::Scope run(workspace);
    const Shortage shortage(Resource::kMemory);
    EXPECT_EQ(workspace.Take<uint8_t>(100'000).size(), 100'000u);
    EXPECT_TRUE(workspace.Take<uint8_t>(200'000).empty());
    EXPECT_TRUE(shortage.struck());
  }
  EXPECT_EQ(LiveBytes(), workspace.heldBytes());
  RunNested(workspace, {100'000, 200'000});
}

#if defined(__SANITIZE_ADDRESS__)
// A stage that writes past its piece is caught, in a block that runs have gathered, in the rounding
// after a piece, and above the top once a scope has given its pieces back.
TEST(WorkspaceDeathTest, LetsTheSanitizerSeeAPieceOverrun) {
  Workspace workspace;
  for (int run = 0; run < 2; ++run) {
    const Workspace::Scope scope(workspace);
    static_cast<void>(workspace.Take<uint8_t>(1000));
  }
  const Workspace::Scope run(workspace);
  uint8_t* piece = workspace.Take<uint8_t>(100).data();
  ASSERT_NE(piece, nullptr);
  volatile uint8_t* const bytes = piece;
  bytes[99] = 1;
  EXPECT_DEATH(bytes[100] = 1, "use-after-poison");
  {
    const Workspace::Scope step(workspace);
    volatile uint8_t* const later = workspace.Take<uint8_t>(64).data();
    later[63] = 1;
  }
  EXPECT_DEATH(bytes[128] = 1, "use-after-poison");
}
#endif

}  // namespace
}  // namespace luvolens::test
