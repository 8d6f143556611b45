#include <cmath>

#include "engine/engine.h"
#include "support/images.h"
#include "support/resources.h"

namespace luvolens::test {
namespace {

// Bilinear interpolation in double precision, between aligned pixel centres.
TestPlane<> IdealResize(ConstPlane<uint8_t> source, Size size, int channels) {
  const auto position = [](int index, int from, int to) {
    return std::clamp((index + 0.5) * from / to - 0.5, 0.0, from - 1.0);
  };
  return PlaneFrom(size, [&](int x, int y) {
    const double u = position(x / channels, source.width() / channels, size.width / channels);
    const double v = position(y, source.height(), size.height);
    const int left = static_cast<int>(u) * channels + x % channels;
    const auto across = [&](int row) {
      return std::lerp(Clamped(source, left, row), Clamped(source, left + channels, row),
                       u - std::floor(u));
    };
    const int top = static_cast<int>(v);
    return std::lround(std::lerp(across(top), across(top + 1), v - top));
  });
}

TEST(Zoom, AgreesWithABilinearResizeOfTheCentre) {
  const OwnedEngine engine = Engine_Create();
  for (const uint32_t format : {FMT_NV21, FMT_YUV420P, FMT_GRAY}) {
    const TestImage frame = NoiseImage({1920, 1080}, format, 24);
    TestImage zoomed({1920, 1080}, format, 7);
    ASSERT_EQ(Engine_ZoomImage(engine.get(), frame, zoomed, 1.5f), kOk);

    for (int i = 0; i < LayoutOf(format).planeCount; ++i) {
      const Plane<uint8_t> source = PlaneOf(frame, i);
      const Size size = source.size();
      const Plane<uint8_t> centre =
          source.Crop({size.width / 6, size.height / 6}, {size.width * 2 / 3, size.height * 2 / 3});
      const int channels = i == 1 && format == FMT_NV21 ? 2 : 1;
      EXPECT_TRUE(PlanesMatch(PlaneOf(zoomed, i), IdealResize(centre, size, channels), 2))
          << "format " << format << ", plane " << i;
      EXPECT_TRUE(PaddingIsUnwritten(PlaneOf(zoomed, i)));
    }
  }
}

TEST(Zoom, InPlaceGivesTheSamePixels) {
  const OwnedEngine engine = Engine_Create();
  for (const Size size : {Size{1920, 1080}, Size{101, 67}, Size{9, 9}}) {
    for (const uint32_t format : {FMT_NV12, FMT_YUV420P, kFormatYuv420PAlias, FMT_GRAY}) {
      for (const float zoom : {1.0f, 1.0001f, 1.5f, 2.0f}) {
        TestImage frame = NoiseImage(size, format, 5);
        TestImage zoomed(size, format);
        ASSERT_EQ(Engine_ZoomImage(engine.get(), frame, zoomed, zoom), kOk);
        ASSERT_EQ(Engine_ZoomImage(engine.get(), frame, frame, zoom), kOk);
        EXPECT_TRUE(ImagesMatch(frame, zoomed)) << "format " << format << ", zoom " << zoom;
      }
    }
  }
}

TEST(Zoom, CopiesAtZoomOneAndFramesTooSmallToCrop) {
  const OwnedEngine engine = Engine_Create();
  const std::pair<Size, float> cases[] = {{{37, 21}, 1.0f}, {{1, 1}, 1.5f}, {{64, 6}, 2.0f}};
  for (const auto& [size, zoom] : cases) {
    const TestImage frame = NoiseImage(size, FMT_YUV420P, 2);
    TestImage out(size, FMT_YUV420P, 9);
    ASSERT_EQ(Engine_ZoomImage(engine.get(), frame, out, zoom), kOk);
    EXPECT_TRUE(ImagesMatch(out, frame)) << size;
  }
}

TEST(Zoom, FailsWholeAndThenRecovers) {
  const TestImage frame = NoiseImage({64, 48}, FMT_NV21);
  TestImage expected({64, 48}, FMT_NV21);
  ASSERT_EQ(Engine_ZoomImage(Engine_Create().get(), frame, expected, 1.5f), kOk);

  ForEachShortage(Resource::kMemory, [&](Shortage& shortage) {
    const OwnedEngine engine = Engine_Create();
    if (!engine) return;
    TestImage image = NoiseImage({64, 48}, FMT_NV21);
    if (const Status status = Engine_ZoomImage(engine.get(), image, image, 1.5f); status != kOk) {
      EXPECT_EQ(status, kNoMemory);
      EXPECT_TRUE(ImagesMatch(image, frame));
      shortage.End();
      EXPECT_EQ(Engine_ZoomImage(engine.get(), image, image, 1.5f), kOk);
    }
    EXPECT_TRUE(ImagesMatch(image, expected));
  });
}

TEST(Zoom, PinchingAllocatesNothing) {
  const OwnedEngine engine = Engine_Create();
  TestImage frame = NoiseImage({64, 48}, FMT_NV21);
  ASSERT_EQ(Engine_ZoomImage(engine.get(), frame, frame, 1.5f), kOk);
  const Shortage shortage(Resource::kMemory);
  for (const float zoom : {1.1f, 2.0f}) {
    EXPECT_EQ(Engine_ZoomImage(engine.get(), frame, frame, zoom), kOk);
  }
}

}  // namespace
}  // namespace luvolens::test
