/*
 * Tests how images get their memory and how they are copied. GlimoraImageAlloc rounds the size,
 * while AcquireImage keeps an odd size and reuses memory that already fits. A copy needs equal
 * formats and planes whose pitch covers a row, and otherwise writes nothing.
 */
#include "effects/src/images.h"

#include "support/images.h"
#include "support/resources.h"

namespace luvolens::test {
namespace {

TEST(EffectImages, AllocationRoundsSidesDownAndPitchesUp) {
  const struct {
    uint32_t format;
    int pitch, chromaPitch, bytes;
  } cases[] = {{FMT_GRAY, 8, 0, 32}, {FMT_BGR24, 20, 0, 80}, {0x305, 24, 0, 96},
               {0x503, 12, 0, 48},   {0x601, 8, 4, 48},      {0x603, 8, 4, 64},
               {FMT_NV12, 8, 8, 48}, {0x804, 8, 8, 64}};
  // 7x5 becomes 6x4. A BGR24 row is 6 * 3 = 18 bytes, rounded up to 20, so four rows take 80. NV12
  // takes 4 rows of 8 plus 2 chroma rows of 8, which is 48.
  for (const auto& [format, pitch, chromaPitch, bytes] : cases) {
    OwnedImage image;
    const int64_t before = LiveBytes();
    ASSERT_EQ(GlimoraImageAlloc({7, 5}, format, &image), GlimoraStatus::kSuccess);
    EXPECT_EQ(SizeOf(image), (Size{6, 4}));
    EXPECT_EQ(std::pair(image.pitch[0], image.pitch[1]), std::pair(pitch, chromaPitch)) << format;
    EXPECT_EQ(LiveBytes() - before, bytes) << format;
  }
  OwnedImage image;
  EXPECT_EQ(GlimoraImageAlloc({0, 5}, FMT_GRAY, &image), GlimoraStatus::kBadInput);
  EXPECT_EQ(GlimoraImageAlloc({8, 8}, FMT_YUV420P, &image), GlimoraStatus::kNotSupported);
  // The byte count does not fit 32 bits; it must end as a failed allocation and not wrap to a
  // small one.
  EXPECT_EQ(GlimoraImageAlloc({INT32_MAX, INT32_MAX}, 0x305, &image), GlimoraStatus::kOutOfMemory);
}

TEST(EffectImages, AnAcquiredImageHoldsAnOddSizeAndIsReused) {
  OwnedImage image;
  for (const uint32_t format : {FMT_GRAY, FMT_NV21, FMT_BGR24, FMT_PACKED24}) {
    const TestImage source = NoiseImage({9, 5}, format, 2);
    ASSERT_TRUE(AcquireImage(image, {9, 5}, format));
    ASSERT_EQ(GlimoraImageCopy(&image, &source), GlimoraStatus::kSuccess);

    // From here an allocation fails, so the second call succeeds only by keeping the memory, and
    // the pixels with it.
    const Shortage shortage(Resource::kMemory);
    ASSERT_TRUE(AcquireImage(image, {9, 5}, format));
    EXPECT_TRUE(ImagesMatch(image, source));
  }
  // The image still has the loop's last format, FMT_PACKED24, so the format is the one thing that
  // differs.
  const TestImage otherFormat({9, 5}, FMT_BGR24);
  EXPECT_EQ(GlimoraImageCopy(&image, &otherFormat), GlimoraStatus::kBadInput);
}

TEST(EffectImages, ACopyRefusesPlanesThatDoNotHoldTheirRows) {
  const TestImage source = NoiseImage({9, 5}, FMT_NV21);
  const TestImage destination({9, 5}, FMT_NV21);
  const struct {
    int plane;
    int32_t pitch;
    bool missing;
  } flaws[] = {{0, -9, false}, {0, 8, false}, {1, -9, false}, {1, 9, true}};
  for (const auto& [plane, pitch, missing] : flaws) {
    for (const bool inSource : {false, true}) {
      // These are copies of the descriptions and still point at the same pixels. A flaw does not
      // reach the next round, yet a stray write would show in the destination.
      ImageDesc from = source;
      ImageDesc to = destination;
      ImageDesc& flawed = inSource ? from : to;
      flawed.pitch[plane] = pitch;
      if (missing) flawed.plane[plane] = nullptr;
      EXPECT_EQ(GlimoraImageCopy(&to, &from), GlimoraStatus::kBadInput) << plane << ", " << pitch;
    }
  }
  EXPECT_TRUE(IsUnwritten(destination));
}

}  // namespace
}  // namespace luvolens::test
