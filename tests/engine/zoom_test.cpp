#include <cmath>

#include "engine/engine.h"
#include "engine/src/resize.h"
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

// The crop is the frame's size over the zoom, rounded, then down to a multiple of 4, and centred.
// Chroma takes half of each, the second plane's pairs whole. Each plane's crop is resized over the
// whole plane as the resize would, and a plane's last odd column or row repeats the one before.
TEST(Zoom, MagnifiesACentredCropOfAMultipleOf4) {
  const auto cropLength = [](int length, float zoom) {
    const auto rounded = static_cast<int>(static_cast<float>(length) / zoom + 0.5);
    return rounded / 4 * 4;
  };
  const struct {
    Size size;
    float zoom;
  } cases[] = {
      {{101, 67}, 1.1f},    // 91.8 rounds up to 92; 60.9 goes down to 60, not 56.
      {{99, 61}, 1.7f},     // 35.9 rounds up to 36, at (21, 12).
      {{134, 90}, 1.9f},    // 68 x 44, at (33, 23): chroma at pair 16, row 11.
      {{97, 83}, 1.0001f},  // 96 x 80, at (0, 1).
  };
  const OwnedEngine engine = Engine_Create();
  for (const auto& [size, zoom] : cases) {
    const Size crop = {cropLength(size.width, zoom), cropLength(size.height, zoom)};
    const Point origin = {(size.width - crop.width) / 2, (size.height - crop.height) / 2};
    for (const uint32_t format : {FMT_NV21, FMT_YUV420P, FMT_GRAY}) {
      const TestImage frame = NoiseImage(size, format, 3);
      TestImage zoomed(size, format, 5);
      ASSERT_EQ(Engine_ZoomImage(engine.get(), frame, zoomed, zoom), kOk);

      for (int i = 0; i < LayoutOf(format).planeCount; ++i) {
        const int channels = i == 1 && format == FMT_NV21 ? 2 : 1;
        const int parts = i == 0 ? 1 : 2;
        const Size from = crop / parts;
        const Size to = size / parts;
        ResizeTable table;
        ASSERT_EQ(Engine_BuildResizeTable(from, channels, to, 1, table), kOk);
        const ConstPlane<uint8_t> centre = PlaneOf(frame, i).Crop(
            {origin.x / parts * channels, origin.y / parts}, {from.width * channels, from.height});
        TestPlane<> resized({to.width * channels, to.height});
        Engine_ResizePlane(nullptr, centre, resized, table);

        const TestPlane<> expected = PlaneFrom(PlaneOf(zoomed, i).size(), [&](int x, int y) {
          const int column = std::min(x / channels, to.width - 1) * channels + x % channels;
          return resized(column, std::min(y, to.height - 1));
        });
        EXPECT_TRUE(PlanesMatch(PlaneOf(zoomed, i), expected))
            << size << " at " << zoom << ", format " << format << ", plane " << i;
      }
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
