/*
 * Builds, compares and inspects test images. New planes hold kUnwritten throughout, and noise and
 * painting touch only the elements, so the padding keeps that value and the last two functions can
 * tell whether something wrote there. The image functions go through as many planes as the
 * format's layout counts.
 */
#include "support/images.h"

#include <algorithm>
#include <cstdlib>
#include <random>

namespace luvolens::test {
namespace {

bool AllUnwritten(const uint8_t* begin, const uint8_t* end) {
  return std::all_of(begin, end, [](uint8_t byte) { return byte == kUnwritten; });
}

}  // namespace

void FillWithNoise(Plane<uint8_t> plane, uint32_t seed) {
  std::mt19937 random(seed);
  // The standard fixes the output of mt19937 but not that of the distributions, so the top byte is
  // taken directly.
  Paint(plane, [&](int, int) { return random() >> 24; });
}

TestPlane<> NoisePlane(Size size, int padding, uint32_t seed) {
  TestPlane<> plane(size, padding);
  FillWithNoise(plane, seed);
  return plane;
}

TestImage::TestImage(Size size, uint32_t pixelFormat, int padding)
    : ImageDesc{pixelFormat, size.width, size.height, {}, {}} {
  for (int i = 0; i < LayoutOf(format).planeCount; ++i) {
    // Even a plane without bytes gets an address.
    const Size bytes = PlaneOf(*this, i).size();
    // The planes own the bytes that plane[i] points to. When the vector grows, moving a TestPlane
    // keeps its heap block, so addresses stored earlier stay valid.
    planes_.emplace_back(Size{std::max(bytes.width, 1), std::max(bytes.height, 1)}, padding);
    plane[i] = planes_.back().data();
    pitch[i] = planes_.back().pitch();
  }
}

TestImage NoiseImage(Size size, uint32_t format, int padding, uint32_t seed) {
  TestImage image(size, format, padding);
  for (int i = 0; i < LayoutOf(format).planeCount; ++i) {
    // Each seed has kMaxPlanes generator seeds of its own, so neither the planes of one image nor
    // images with neighbouring seeds repeat each other's noise.
    FillWithNoise(PlaneOf(image, i), seed * kMaxPlanes + i);
  }
  return image;
}

testing::AssertionResult PlanesMatch(ConstPlane<uint8_t> actual, ConstPlane<uint8_t> expected,
                                     int tolerance) {
  if (actual.size() != expected.size()) {
    return testing::AssertionFailure() << "size " << actual.size() << ", not " << expected.size();
  }
  for (int y = 0; y < actual.height(); ++y) {
    for (int x = 0; x < actual.width(); ++x) {
      if (std::abs(actual(x, y) - expected(x, y)) <= tolerance) continue;
      // Unary plus prints the bytes as numbers rather than characters.
      return testing::AssertionFailure() << "(" << x << ", " << y << ") of " << actual.size()
                                         << " is " << +actual(x, y) << ", not " << +expected(x, y);
    }
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult ImagesMatch(const ImageDesc& actual, const ImageDesc& expected,
                                     int tolerance) {
  if (!HaveSameShape(actual, expected)) return testing::AssertionFailure() << "shapes differ";
  for (int i = 0; i < LayoutOf(actual.format).planeCount; ++i) {
    auto result = PlanesMatch(PlaneOf(actual, i), PlaneOf(expected, i), tolerance);
    if (!result) return result << " in plane " << i;
  }
  return testing::AssertionSuccess();
}

bool IsUnwritten(const ImageDesc& image) {
  for (int i = 0; i < LayoutOf(image.format).planeCount; ++i) {
    const ConstPlane<uint8_t> plane = PlaneOf(image, i);
    // Row(height) is the end of the last row's padding, so one pass covers elements and padding
    // alike.
    if (!AllUnwritten(plane.data(), plane.Row(plane.height()))) return false;
  }
  return true;
}

bool PaddingIsUnwritten(ConstPlane<uint8_t> plane) {
  for (int y = 0; y < plane.height(); ++y) {
    if (!AllUnwritten(plane.Row(y) + plane.width(), plane.Row(y + 1))) return false;
  }
  return true;
}

}  // namespace luvolens::test
