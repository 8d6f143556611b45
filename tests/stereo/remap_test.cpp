/*
 * Checks remapping against a slow reference that computes each output pixel on its own. Random
 * maps give every output pixel a source position, which is cut to whole pixels and handed to
 * PlainGray or PlainColour; their block averages must equal what Remap_Gray and Remap_Color wrote.
 * Further tests cover a grey source, which is interpolated by fraction, a single pixel and a
 * format that must leave the output alone.
 */
#include "stereo/src/remap.h"

#include <limits>
#include <random>

#include "common/arithmetic.h"
#include "support/images.h"

namespace luvolens::test {
namespace {

constexpr Size kOutput = {27, 40};
constexpr uint32_t kFormats[] = {FMT_NV12, FMT_NV21,  FMT_YUV420P,
                                 FMT_GRAY, FMT_BGR24, FMT_PACKED24};
constexpr Size kSources[] = {{32, 20}, {9, 7}, {10, 7}, {4, 4}, {3, 5}, {2, 2}};

// Mostly positions in and just around the source, and now and then a wild one.
TestPlane<float> RandomMap(int length, uint32_t seed) {
  constexpr float kWild[] = {std::numeric_limits<float>::quiet_NaN(), 3e9f, -3e9f,
                             std::numeric_limits<float>::infinity()};
  std::mt19937 random(seed);
  return PlaneFrom<float>(kOutput, [&](int, int) {
    // For length 32 the tame values run from -3 to 34.875 in steps of 1/8.
    return random() % 16 == 0 ? kWild[random() % 4] : random() % (8 * (length + 6)) / 8.0f - 3;
  });
}

int BlockSum(const ImageDesc& image, int plane, int step, int offset, Point corner, int side) {
  const Plane<uint8_t> bytes = PlaneOf(image, plane);
  int sum = 0;
  for (int i = 0; i < side * side; ++i) {
    // The column is limited before it is scaled by step. Limiting the byte index instead could
    // land on another channel's byte at the right edge.
    const int x = std::min(corner.x + i % side, bytes.width() / step - 1);
    sum += Clamped(bytes, x * step + offset, corner.y + i / side);
  }
  return sum;
}

int PlainGray(const ImageDesc& image, Point at) {
  const bool inside = Size{image.width - 1, image.height - 1}.Contains(at);
  const auto channel = [&](int c) { return BlockSum(image, 0, 3, c, at, 2); };
  if (IsPackedRgb(image.format)) return inside ? (channel(0) + channel(1) + channel(2)) / 12 : 0;
  if (image.format == FMT_GRAY) return inside ? BlockSum(image, 0, 1, 0, at, 2) / 4 : 0;
  // Positions outside do not give 0 for these formats, because the 4 x 4 block is pushed back
  // inside. At width 32 its left column stays within 0 to 28; at width 3 it is 0, and BlockSum
  // repeats the last column.
  const Point corner = {std::clamp(at.x, 1, std::max(image.width - 3, 1)) - 1,
                        std::clamp(at.y, 1, std::max(image.height - 3, 1)) - 1};
  return BlockSum(image, 0, 1, 0, corner, 4) / 16;
}

int PlainColour(const ImageDesc& image, Point at, int channel) {
  const Point cell = {std::clamp(at.x, 0, std::max(image.width - 3, 0)),
                      std::clamp(at.y, 0, std::max(image.height - 3, 0))};
  const Point half = {cell.x / 2, cell.y / 2};
  if (IsPackedRgb(image.format)) return BlockSum(image, 0, 3, channel, cell, 2) / 4;
  if (channel == 0) return BlockSum(image, 0, 1, 0, cell, 2) / 4;
  if (image.format == FMT_YUV420P) return BlockSum(image, channel, 1, 0, half, 2) / 4;
  // Both two-plane formats take channel 1 from the second byte of a pair and channel 2 from the
  // first. A grey image must not get this far, since this reads plane 1.
  return BlockSum(image, 1, 2, 2 - channel, half, 2) / 4;
}

TEST(Remap, EqualsThePlainRuleForAnyPositionAndSourceSize) {
  for (const uint32_t format : kFormats) {
    for (const Size size : kSources) {
      SCOPED_TRACE(testing::Message() << std::hex << format << std::dec << ", " << size);
      const TestImage source = NoiseImage(size, format, size.width % 3);
      const TestPlane<float> mapX = RandomMap(size.width, 1);
      const TestPlane<float> mapY = RandomMap(size.height, 2);
      const auto at = [&](int x, int y) {
        return Point{TruncateToInt(mapX(x, y)), TruncateToInt(mapY(x, y))};
      };

      const TestPlane<> gray(kOutput, 3);
      Remap_Gray(source, gray, mapX, mapY);
      EXPECT_TRUE(PlanesMatch(
          gray, PlaneFrom(kOutput, [&](int x, int y) { return PlainGray(source, at(x, y)); })));
      EXPECT_TRUE(PaddingIsUnwritten(gray));

      const TestImage colour(kOutput, FMT_BGR24, 2);
      const Plane<uint8_t> bytes = PlaneOf(colour, 0);
      Remap_Color(source, colour, mapX, mapY);
      EXPECT_TRUE(PaddingIsUnwritten(bytes));
      if (format == FMT_GRAY) continue;
      // For the YUV sources the three bytes of a pixel are plain averages of luma and chroma, with
      // no conversion to BGR.
      EXPECT_TRUE(PlanesMatch(bytes, PlaneFrom(bytes.size(), [&](int x, int y) {
                                return PlainColour(source, at(x / 3, y), x % 3);
                              })));
    }
  }
}

TEST(Remap, InterpolatesAGraySource) {
  const TestImage source({8, 8}, FMT_GRAY);
  Paint(LumaOf(source), [](int x, int y) { return 10 * x + 21 * y; });
  const TestImage out({2, 1}, FMT_GRAY);
  // The ramp at (2.5, 3.5) is 25 + 73.5 = 98.5, rounded up to 99. Column 7.5 is too far right: its
  // cell moves back to 8 - 3 = 5 but the fraction stays, which gives 10 x 5.5 = 55.
  Remap_Color(source, out, TestPlane<float>{{2.5f, 7.5f}}, TestPlane<float>{{3.5f, 0}});
  EXPECT_TRUE(PlanesMatch(LumaOf(out), TestPlane<>{{99, 55}}));
}

TEST(Remap, TakesASinglePixelAndLeavesUnknownFormatsAlone) {
  uint8_t pixel = 90;
  ImageDesc source = {FMT_NV21, 1, 1, {&pixel, &pixel}, {1, 1}};
  const TestPlane<float> map = {{5}};
  const TestImage out({1, 1}, FMT_BGR24);
  Remap_Color(source, out, map, map);
  // Both planes point at the byte 90, so a chroma of 128 cannot have been copied from there.
  EXPECT_EQ(ColoursOf(out)(0, 0), (Colour{90, 128, 128}));

  source.format = FMT_YUV24;
  const TestImage untouched({1, 1}, FMT_BGR24);
  Remap_Color(source, untouched, map, map);
  Remap_Gray(source, LumaOf(untouched), map, map);
  EXPECT_TRUE(IsUnwritten(untouched));
}

}  // namespace
}  // namespace luvolens::test
