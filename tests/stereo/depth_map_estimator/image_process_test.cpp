#include "stereo/depth_map_estimator/src/image_process.h"

#include <vector>

#include "support/images.h"
#include "support/resources.h"

namespace luvolens::test {
namespace {

std::vector<Point> Grid(std::initializer_list<int> offsets) {
  std::vector<Point> samples;
  for (const int y : offsets) {
    for (const int x : offsets) samples.push_back({x, y});
  }
  return samples;
}

TEST(DownScale, AveragesTheSamplesOfItsFactor) {
  const std::pair<int, std::vector<Point>> cases[] = {
      {1, Grid({0})},
      {2, Grid({0, 1})},
      {3, Grid({0, 2})},
      {4, {{1, 1}, {3, 1}, {0, 2}, {2, 2}}},
      {5, Grid({0, 1, 2, 3, 4})},
      {6, Grid({0, 2, 4})},
      {10, Grid({0, 3, 6, 9})},
  };
  for (const auto& sampling : cases) {
    const int factor = sampling.first;
    const int weight = 4096 / static_cast<int>(sampling.second.size());
    for (const int channels : {1, 2, 3}) {
      const auto source = NoisePlane({(36 * factor - 1) * channels, 4 * factor - 1}, 3);
      TestPlane<> shrunk({source.width() / channels / factor * channels, source.height() / factor},
                         2);
      DownScale_Area(source, shrunk, factor, channels);

      const auto expected = PlaneFrom(shrunk.size(), [&](int x, int y) {
        int sum = 0;
        for (const Point at : sampling.second) {
          sum +=
              source((x / channels * factor + at.x) * channels + x % channels, y * factor + at.y);
        }
        return sum * weight >> 12;
      });
      EXPECT_TRUE(PlanesMatch(shrunk, expected)) << factor << " times, " << channels << " channels";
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
    for (int i = 0; i < LayoutOf(c.from).planeCount; ++i) FillPlane(PlaneOf(source, i), 100);

    TestImage shrunk({4, 3}, FMT_PACKED24);
    ASSERT_EQ(DownScale_Color(source, shrunk, 2), kOk);
    EXPECT_EQ(shrunk.format, c.to);
    EXPECT_EQ(ColoursOf(shrunk)(3, 2), c.colour);
  }
}

TEST(DownScale, SaysWhenItHasWrittenNothing) {
  TestImage shrunk({4, 3}, FMT_BGR24);
  EXPECT_EQ(DownScale_Color(TestImage({8, 6}, FMT_YUV420P), shrunk, 2), kUnsupported);
  const Shortage shortage(Resource::kMemory);
  EXPECT_EQ(DownScale_Color(TestImage({8, 6}, FMT_GRAY), shrunk, 2), kNoMemory);
  EXPECT_EQ(DownScale_Color(TestImage({8, 6}, FMT_NV21), shrunk, 2), kNoMemory);
  EXPECT_TRUE(IsUnwritten(shrunk));
}

TEST(YuvToBgr, TruncatesClampsAndTakesVFirst) {
  const TestImage source({4, 2}, FMT_NV21);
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

}  // namespace
}  // namespace luvolens::test
