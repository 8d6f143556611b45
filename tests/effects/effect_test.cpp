/*
 * Tests what an effect does with its inputs before drawing: the mask is thresholded, eroded and
 * brought to the frame's size, a band along its border is kept, and the depth is scaled likewise.
 * The last test smooths an image within such a band. Results are read from the effect's internal
 * images, which a derived type opens up.
 */
#include "effects/src/effect.h"

#include "support/images.h"
#include "support/resources.h"

namespace luvolens::test {
namespace {

struct OpenEffect : GlimoraEffect {
  using GlimoraEffect::currentMask_;
  using GlimoraEffect::depthImage_;

  const ImageDesc& bandImage_ = maskPreparation_.bandImage();
};

// How deep a pixel lies in a square about (10, 10): 0 on its outermost ring.
int DepthInSquare(int x, int y) { return 7 - std::max(std::abs(x - 10), std::abs(y - 10)); }

TestImage SquareMask() {
  TestImage mask({21, 21}, FMT_GRAY, 2);
  // The two values straddle the threshold of 100 by a single step, so 101 counts as inside and 100
  // as outside.
  Paint(LumaOf(mask), [](int x, int y) { return DepthInSquare(x, y) >= 0 ? 101 : 100; });
  return mask;
}

TEST(Effect, PreparationErodesTwiceAndKeepsTheSecondRingAsTheBand) {
  OpenEffect effect;
  const TestImage mask = SquareMask();
  // The second pass reuses the effect and keeps the original values, so the erosion must leave 101
  // and 100 instead of 255 and 0.
  for (const int threshold : {100, kNoThreshold}) {
    ASSERT_EQ(effect.SetMask(&mask, &mask, threshold), GlimoraStatus::kSuccess);
    const int inside = threshold == kNoThreshold ? 101 : 255;
    const int outside = threshold == kNoThreshold ? 100 : 0;
    EXPECT_TRUE(PlanesMatch(LumaOf(*effect.currentMask_), PlaneFrom({21, 21}, [&](int x, int y) {
                              // Each erosion removes one ring, so the square of 15 x 15 shrinks to
                              // 11 x 11. The ring at depth 1, which the second erosion takes,
                              // becomes the band.
                              return DepthInSquare(x, y) >= 2 ? inside : outside;
                            })));
    EXPECT_TRUE(PlanesMatch(LumaOf(effect.bandImage_), PlaneFrom({21, 21}, [](int x, int y) {
                              return DepthInSquare(x, y) == 1 ? 255 : 0;
                            })));
  }
  EXPECT_EQ(effect.SetMask(&mask, nullptr, 0), GlimoraStatus::kBadInput);
  ImageDesc shortRows = mask;
  // A row shorter than the image is wide must be refused.
  shortRows.pitch[0] = mask.width - 1;
  EXPECT_EQ(effect.SetMask(&mask, &shortRows, 0), GlimoraStatus::kBadInput);
}

TEST(Effect, MaskAndDepthReachTheFramesSizeOrAreAbsent) {
  const TestImage mask = SquareMask();
  const TestImage frame({63, 63}, FMT_NV21);
  ForEachShortage(Resource::kMemory, [&](Shortage&) {
    const HeapOwned<OpenEffect> effect = MakeOwned<OpenEffect, HeapMemory>();
    // The shortage may strike the creation of the effect itself, which leaves nothing to test.
    if (!effect) return;
    const GlimoraStatus masked = effect->SetMask(&frame, &mask, 100);
    // Status and image must agree: a mask is present exactly when the call succeeded.
    ASSERT_EQ(masked, effect->currentMask_ == nullptr ? GlimoraStatus::kOutOfMemory
                                                      : GlimoraStatus::kSuccess);
    const GlimoraStatus deepened = effect->SetDepth(&frame, &mask);
    ASSERT_EQ(deepened, effect->depthImage_.HasPlanes() ? GlimoraStatus::kSuccess
                                                        : GlimoraStatus::kOutOfMemory);
    if (masked != GlimoraStatus::kSuccess || deepened != GlimoraStatus::kSuccess) return;
    EXPECT_EQ(LumaOf(*effect->currentMask_)(31, 31), 255);
    // The frame is three times as large, so mask column 4, at depth 1, is centred on 13 and row 10
    // on 31.
    EXPECT_GT(LumaOf(effect->bandImage_)(13, 31), 250);
    EXPECT_EQ(LumaOf(effect->depthImage_)(62, 62), 100);
  });
}

TEST(Effect, SmoothsOnlyInsideTheBand) {
  OpenEffect effect;
  const TestImage band({19, 5}, FMT_GRAY);
  // Odd columns have the value 1, which is enough to belong to the band.
  Paint(LumaOf(band), [](int x, int /*y*/) { return x % 2; });
  for (const uint32_t format : {FMT_NV21, FMT_PACKED24}) {
    TestImage image({19, 5}, format);
    TestImage scratch({19, 5}, format);
    const int stride = format == FMT_NV21 ? 1 : 3;
    const Plane<uint8_t> bytes = PlaneOf(image, 0);
    FillPlane(bytes, 0);
    bytes(16 * stride, 2) = 200;
    ASSERT_EQ(effect.SmoothBorderBand(&image, &scratch, &band, 2), GlimoraStatus::kSuccess);
    // Column 16 is outside the band and keeps its value, while its neighbours inside take a share
    // of it. For the luma plane that is 8, or 200 / 25, the mean of a 5 x 5 window.
    EXPECT_EQ(bytes(16 * stride, 2), 200);
    for (const int x : {15, 17}) EXPECT_EQ(bytes(x * stride, 2), format == FMT_NV21 ? 8 : 25);
    EXPECT_EQ(effect.SmoothBorderBand(&image, &scratch, nullptr, 2), GlimoraStatus::kBadInput);
  }
}

}  // namespace
}  // namespace luvolens::test
