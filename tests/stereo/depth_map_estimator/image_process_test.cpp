/*
 * Tests the shrinking of images by whole factors and the conversion of luma with interleaved
 * chroma to three-byte colours. Shrinking is compared with a plain average, conversion with worked
 * colours. Failed calls must report why and leave the target unwritten.
 */
#include "stereo/depth_map_estimator/src/image_process.h"

#include "plain_matching.h"
#include "support/resources.h"

namespace luvolens::test {
namespace {

TEST(DownScale, AveragesTheSamplesOfItsFactor) {
  for (const int factor : {1, 2, 3, 4, 5, 6, 10}) {
    for (const int channels : {1, 2, 3}) {
      // One sample short of 36 by 4 blocks, so the last block of each row and column is incomplete
      // and must be left out: the result is 35 by 3 pixels.
      const auto source = NoisePlane({(36 * factor - 1) * channels, 4 * factor - 1}, 3);
      // Widths count bytes, so they are divided into pixels before the factor applies.
      TestPlane<> shrunk({source.width() / channels / factor * channels, source.height() / factor},
                         2);
      DownScale_Area(source, shrunk, factor, channels);
      EXPECT_TRUE(PlanesMatch(shrunk, PlainDownScale(source, shrunk.size(), factor, channels)))
          << factor << " times, " << channels << " channels";
      EXPECT_TRUE(PaddingIsUnwritten(shrunk));
    }
  }
}

TEST(DownScale, BringsEveryFormatToThreeBytes) {
  struct Case {
    uint32_t from;
    uint32_t to;
    Colour colour;
  };
  for (const Case& c :
       {Case{FMT_BGR24, FMT_BGR24, {100, 100, 100}}, Case{FMT_GRAY, FMT_PACKED24, {100, 100, 100}},
        Case{FMT_NV12, FMT_BGR24, {41, 131, 53}}, Case{FMT_NV21, FMT_BGR24, {41, 131, 53}}}) {
    const TestImage source({9, 7}, c.from, 1);
    // With equal chroma bytes, both chroma orders must give the same colour.
    for (int i = 0; i < LayoutOf(c.from).planeCount; ++i) FillPlane(PlaneOf(source, i), 100);

    // Starts with a format that some cases must replace, which shows that the call sets it.
    TestImage shrunk({4, 3}, FMT_PACKED24);
    Workspace workspace;
    ASSERT_EQ(DownScale_Color(workspace, source, shrunk, 2), kOk);
    EXPECT_EQ(shrunk.format, c.to);
    EXPECT_EQ(ColoursOf(shrunk)(3, 2), c.colour);
  }
}

TEST(DownScale, SaysWhenItHasWrittenNothing) {
  TestImage shrunk({4, 3}, FMT_BGR24);
  Workspace workspace;
  // Comes before the shortage, so the refusal is due to the format alone.
  EXPECT_EQ(DownScale_Color(workspace, TestImage({8, 6}, FMT_YUV420P), shrunk, 2), kUnsupported);
  const Shortage shortage(Resource::kMemory);
  EXPECT_EQ(DownScale_Color(workspace, TestImage({8, 6}, FMT_GRAY), shrunk, 2), kNoMemory);
  EXPECT_EQ(DownScale_Color(workspace, TestImage({8, 6}, FMT_NV21), shrunk, 2), kNoMemory);
  EXPECT_TRUE(IsUnwritten(shrunk));
}

TEST(YuvToBgr, TruncatesClampsAndTakesVFirst) {
  const TestImage source({4, 2}, FMT_NV21);
  // Luma 235 gives 254 because fractions are dropped, and 255 overshoots and is clamped. In the
  // right block V is 200 and U is 100, which raises red, the last channel; read in the other order
  // they would raise blue.
  CopyPlane(TestPlane<>{{0, 235, 128, 255}, {16, 255, 16, 16}}, PlaneOf(source, 0));
  CopyPlane(TestPlane<>{{128, 128, 200, 100}}, PlaneOf(source, 1));
  TestPlane<Colour> colours(Size{4, 2});
  YUV420SP_To_BGR(source, colours);

  EXPECT_EQ(colours(0, 0), (Colour{0, 0, 0}));
  EXPECT_EQ(colours(1, 0), (Colour{254, 254, 254}));
  EXPECT_EQ(colours(1, 1), (Colour{255, 255, 255}));
  EXPECT_EQ(colours(2, 0), (Colour{73, 82, 245}));
  EXPECT_EQ(colours(3, 1), (Colour{0, 0, 114}));
}

TEST(YuvToBgr, FindsTheChromaAfterTheLumaWithoutASecondPlane) {
  constexpr Size kSize = {7, 5};
  // Five rows of luma, then 5 / 2 = 2 rows of chroma in the same block.
  const TestPlane<> block = NoisePlane({kSize.width, kSize.height + kSize.height / 2}, 2);
  // The second plane stays null, so the chroma has to be found from the height and the first
  // pitch.
  const ImageDesc joined = {FMT_NV21, kSize.width, kSize.height, {block.data()}, {block.pitch()}};
  // Names the same bytes outright, so both descriptions must give equal colours.
  ImageDesc apart = joined;
  apart.plane[1] = block.Row(kSize.height);
  apart.pitch[1] = block.pitch();

  TestPlane<Colour> expected(kSize), colours(kSize);
  YUV420SP_To_BGR(apart, expected);
  YUV420SP_To_BGR(joined, colours);
  for (int y = 0; y < kSize.height; ++y) {
    for (int x = 0; x < kSize.width; ++x) {
      EXPECT_EQ(colours(x, y), expected(x, y)) << x << ", " << y;
    }
  }
}

}  // namespace
}  // namespace luvolens::test
