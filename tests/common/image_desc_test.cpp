/*
 * Exercises how image descriptions are laid out in memory, allocated and copied. Most cases build
 * a description or a test image, call one operation, and then check plane addresses, returned
 * sizes and untouched padding. Failed operations must also leave a definite state behind.
 */
#include "common/image_desc.h"

#include "support/images.h"
#include "support/resources.h"

namespace luvolens::test {
namespace {

OwnedImage Described(uint32_t format, Size size, int32_t pitch = 0) {
  OwnedImage image;
  // Assigning through the base sets only the description, with null planes. A pitch of zero leaves
  // the choice to the allocation.
  static_cast<ImageDesc&>(image) = {format, size.width, size.height, {}, {pitch, pitch}};
  return image;
}

TEST(ImageDesc, AllocLaysOutEveryKindOfFormat) {
  // All cases describe 41 x 31 pixels. Halved widths and heights round down, to 20 and 15, and
  // each pitch is then rounded up to the alignment: with 16, 41 becomes 48 and 20 becomes 32.
  const struct {
    uint32_t format;
    int alignment;
    std::vector<int> pitches;
    std::vector<int> rows;
  } cases[] = {
      {FMT_NV21, 0, {41, 41}, {31, 15}},
      {0x805, 16, {48, 48}, {31, 15}},
      {FMT_YUV420P, 0, {41, 20, 20}, {31, 15, 15}},
      {0x601, 16, {48, 32, 32}, {31, 15, 15}},
      {0x602, 0, {41, 41, 41}, {31, 15, 15}},
      {0x603, 0, {41, 20, 20}, {31, 31, 31}},
      {0x604, 0, {41, 41, 41}, {31, 31, 31}},
      {FMT_GRAY, 3, {42}, {31}},
      {0xD0B, 0, {82}, {31}},
      {0xC02, 0, {82}, {31}},
      {FMT_PACKED24, 4, {124}, {31}},
      {0x304, 0, {164}, {31}},
  };
  for (const auto& [format, alignment, pitches, rows] : cases) {
    SCOPED_TRACE(format);
    OwnedImage image = Described(format, {41, 31});
    const int32_t bytes = ImageDesc_Alloc(&image, alignment);

    int offset = 0;
    // The offset grows by the current plane's bytes before the index moves on, so planes must
    // follow one another without gaps.
    for (size_t i = 0; i < pitches.size(); offset += pitches[i] * rows[i], ++i) {
      EXPECT_EQ(image.pitch[i], pitches[i]);
      EXPECT_EQ(image.plane[i], image.plane[0] + offset);
    }
    EXPECT_EQ(image.plane[pitches.size()], nullptr);
    EXPECT_EQ(bytes, offset);
    // The image of the previous case has been freed by now, so only this block counts.
    EXPECT_EQ(LiveBytes(), offset);
  }
}

TEST(ImageDesc, AllocKeepsTheCallersPitches) {
  OwnedImage image = Described(FMT_NV12, {10, 4}, 32);
  // The 32 bytes stay although 5 does not divide them. Four luma rows and two chroma rows make
  // six.
  EXPECT_EQ(ImageDesc_Alloc(&image, 5), 32 * 6);
  EXPECT_EQ(image.plane[1], image.plane[0] + 32 * 4);
}

TEST(ImageDesc, AllocFailsWithoutPlanes) {
  const struct {
    uint32_t format;
    Size size;
    int alignment;
  } cases[] = {{0xD01, {8, 8}, 0},      {0x1234, {8, 8}, 0},           {FMT_GRAY, {8, 8}, -4},
               {FMT_GRAY, {-8, -8}, 0}, {FMT_NV21, {65536, 65537}, 0}, {0x302, {0x40000001, 1}, 0}};
  // Two negative sides have a positive product, and 65536 * 65537 wraps to 65536 in 32 bits, so
  // checking the product alone would let both through.
  for (const auto& [format, size, alignment] : cases) {
    OwnedImage image = Described(format, size);
    EXPECT_EQ(ImageDesc_Alloc(&image, alignment), 0) << size;
    EXPECT_FALSE(image.HasPlanes());
    EXPECT_EQ(SizeOf(image), size);
  }
}

TEST(ImageDesc, CopyPixelsStaysInsidePlanesOfOddHeight) {
  // With seven rows, a chroma plane of half height has three, and 0x603 keeps all seven.
  for (const uint32_t format : {FMT_NV21, FMT_YUV420P, 0x602u, 0x603u, FMT_BGR24}) {
    const TestImage source = NoiseImage({9, 7}, format, 3);
    TestImage copy({9, 7}, format, 3);
    EXPECT_EQ(ImageDesc_CopyPixels(&source, &copy, /*wholeBlock=*/false), kOk);
    EXPECT_TRUE(ImagesMatch(copy, source)) << format;
  }
}

TEST(ImageDesc, CopyPixelsRefusesWhatDoesNotFit) {
  TestImage image({4, 4}, FMT_GRAY);
  const TestImage taller = NoiseImage({4, 5}, FMT_GRAY);
  EXPECT_EQ(ImageDesc_CopyPixels(&taller, &image, true), kBadArgument);
  EXPECT_EQ(ImageDesc_CopyPixels(nullptr, &image, true), kBadArgument);
  EXPECT_TRUE(IsUnwritten(image));

  // The copy shares the planes of the image, so only its zero height can cause the refusal.
  ImageDesc empty = image;
  empty.height = 0;
  EXPECT_EQ(ImageDesc_CopyPixels(&empty, &empty, true), kUnsupported);
}

TEST(ImageDesc, CopyFrameRowsLeavesThePadding) {
  const TestImage source = NoiseImage({9, 7}, FMT_NV21, 1);
  TestImage copy({9, 7}, FMT_NV12, 6);
  ImageDesc_CopyFrameRows(source, copy);
  EXPECT_TRUE(ImagesMatch(copy, source));
  EXPECT_TRUE(PaddingIsUnwritten(PlaneOf(copy, 1)));
}

TEST(OwnedImage, EnsureLikeAllocatesOnlyForANewShape) {
  OwnedImage image;
  ASSERT_TRUE(image.EnsureLike(TestImage({8, 8}, FMT_NV21)));
  // From here an allocation fails. Other padding is still the same shape and succeeds, while two
  // more rows need memory, and the failure also drops the old planes.
  const Shortage shortage(Resource::kMemory);
  EXPECT_TRUE(image.EnsureLike(TestImage({8, 8}, FMT_NV21, 4)));
  EXPECT_FALSE(image.EnsureLike(TestImage({8, 10}, FMT_NV21)));
  EXPECT_FALSE(image.HasPlanes());
}

}  // namespace
}  // namespace luvolens::test
