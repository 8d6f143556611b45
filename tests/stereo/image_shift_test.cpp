/*
 * Checks that KELVANE_EstimateShift recovers the motion between two gray images and that
 * CopyShifted moves an image by an exact rule. The estimate starts from a given shift, follows the
 * parts with low disparity and tolerates a change of brightness. Where it cannot measure, it
 * returns the start unchanged. The images are sums of waves, so motion by fractions of a pixel can
 * be drawn without interpolation.
 */
#include "stereo/src/image_shift.h"

#include "common/arithmetic.h"
#include "support/images.h"
#include "support/resources.h"

namespace luvolens::test {
namespace {

constexpr Size kSize = {120, 80};

// The waves add up to at most 90 either way, so with a brightness of 110 or 135 the values stay
// within 20 to 225 and fit a byte.
uint8_t Waves(float x, float y, float brightness) {
  return TruncateToInt(brightness + 45 * std::sin(x / 6 + y / 17) + 45 * std::cos(y / 5 - x / 19));
}

TEST(ImageShift, FollowsTheLowDisparitiesThroughAChangeOfExposure) {
  constexpr int kSplit = 70;
  const TestPlane<> disparity = PlaneFrom(kSize, [](int x, int) { return x < kSplit ? 10 : 200; });
  const TestPlane<> previous = PlaneFrom(kSize, [](int x, int y) { return Waves(x, y, 110); });
  const TestPlane<> current = PlaneFrom(kSize, [](int x, int y) {
    // Columns up to 77 show the previous image moved by (3.4, -1.7), the expected answer. The rest
    // moves by (-3, 3) and must not draw the estimate its way, as its disparity is high. 135 in
    // place of 110 is the change of exposure.
    return x < kSplit + 8 ? Waves(x - 3.4f, y + 1.7f, 135) : Waves(x + 3, y - 3, 135);
  });
  Workspace workspace;
  const Shift shift = KELVANE_EstimateShift(workspace, previous, current, disparity, 1, {});
  EXPECT_NEAR(shift.x, 3.4f, 0.15f);
  EXPECT_NEAR(shift.y, -1.7f, 0.15f);
}

TEST(ImageShift, KeepsTheStartWhenItCannotMeasure) {
  // The image is compared with itself, so the true motion is zero, and getting the start back
  // exactly means that nothing was measured.
  const auto keeps = [](ConstPlane<uint8_t> image, Shift start) {
    Workspace workspace;
    const Shift shift =
        KELVANE_EstimateShift(workspace, image, image, NoisePlane(image.size()), 1, start);
    return shift.x == start.x && shift.y == start.y;
  };
  const TestPlane<> textured = PlaneFrom(kSize, [](int x, int y) { return Waves(x, y, 110); });
  EXPECT_FALSE(keeps(textured, {2, 1}));
  EXPECT_TRUE(keeps(TestPlane<>(kSize), {2, 1}));
  EXPECT_TRUE(keeps(textured.Crop({}, {120, 20}), {2, 1}));
  // -4e9 is below the range of an int32.
  EXPECT_TRUE(keeps(textured, {-4e9f, 1}));
  const Shortage shortage(Resource::kMemory);
  EXPECT_TRUE(keeps(textured, {2, 1}));
}

TEST(ImageShift, CopyEqualsThePlainRule) {
  const TestPlane<> source = NoisePlane({41, 9});
  // The tiny shift is lost to rounding from some column on.
  for (const Shift shift : {Shift{}, {2.5f, -1.25f}, {-7, 3}, {1e-6f, 0.5f}, {90, -90}}) {
    const TestPlane<> moved(source.size(), 2);
    CopyShifted(source, shift, moved);
    // Coordinates are truncated towards zero and then clamped to the image. With a shift of 2.5,
    // column 5 reads column 2, and column 1 goes from -1.5 by way of -1 to column 0.
    EXPECT_TRUE(PlanesMatch(moved, PlaneFrom(source.size(), [&](int x, int y) {
                              return Clamped(source, TruncateToInt(x - shift.x),
                                             TruncateToInt(y - shift.y));
                            })));
    EXPECT_TRUE(PaddingIsUnwritten(moved));
  }
}

}  // namespace
}  // namespace luvolens::test
