// Images for tests. Each plane is a block of its own of exactly pitch x rows bytes, so that
// AddressSanitizer sees any access beyond it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "common/image_desc.h"
#include "common/plane.h"

namespace luvolens {

inline std::ostream& operator<<(std::ostream& out, Size size) {
  return out << size.width << " x " << size.height;
}

namespace test {

// What new images hold, padding included.
inline constexpr uint8_t kUnwritten = 0x55;

template <typename T = uint8_t>
class TestPlane : public Plane<T> {
 public:
  // `padding` counts elements.
  explicit TestPlane(Size size, int padding = 0) : elements_((size.width + padding) * size.height) {
    Plane<T>::operator=({elements_.data(), size, (size.width + padding) * int{sizeof(T)}});
    FillBytes(elements_.data(), kUnwritten, elements_.size() * sizeof(T));
  }

  // From values written out row by row.
  TestPlane(std::initializer_list<std::initializer_list<T>> rows)
      : TestPlane(Size{static_cast<int>(rows.begin()->size()), static_cast<int>(rows.size())}) {
    int y = 0;
    for (const auto& row : rows) std::copy(row.begin(), row.end(), this->Row(y++));
  }

  TestPlane(TestPlane&&) noexcept = default;
  TestPlane& operator=(TestPlane&&) noexcept = default;

 private:
  std::vector<T> elements_;
};

// Sets every element to valueAt(x, y).
template <typename T, typename ValueAt>
void Paint(Plane<T> plane, ValueAt valueAt) {
  for (int y = 0; y < plane.height(); ++y) {
    for (int x = 0; x < plane.width(); ++x) plane(x, y) = valueAt(x, y);
  }
}

// A plane of valueAt(x, y): the way to state a kernel's rule plainly.
template <typename T = uint8_t, typename ValueAt>
TestPlane<T> PlaneFrom(Size size, ValueAt valueAt) {
  TestPlane<T> plane(size);
  Paint(plane, valueAt);
  return plane;
}

// The same bytes for the same seed, on every machine.
void FillWithNoise(Plane<uint8_t> plane, uint32_t seed);
TestPlane<> NoisePlane(Size size, int padding = 0, uint32_t seed = 1);

// The element at (x, y), or the nearest one when that lies outside.
template <typename T>
T& Clamped(Plane<T> plane, int x, int y) {
  return plane(std::clamp(x, 0, plane.width() - 1), std::clamp(y, 0, plane.height() - 1));
}

// An image in any format with a layout.
class TestImage : public ImageDesc {
 public:
  TestImage(Size size, uint32_t pixelFormat, int padding = 0);

 private:
  std::vector<TestPlane<>> planes_;
};

TestImage NoiseImage(Size size, uint32_t format, int padding = 0, uint32_t seed = 1);

// These name the first element that differs by more than `tolerance`. Padding is not compared.
testing::AssertionResult PlanesMatch(ConstPlane<uint8_t> actual, ConstPlane<uint8_t> expected,
                                     int tolerance = 0);
testing::AssertionResult ImagesMatch(const ImageDesc& actual, const ImageDesc& expected,
                                     int tolerance = 0);

// Whether all of the image, or all the padding of the plane, still holds kUnwritten.
bool IsUnwritten(const ImageDesc& image);
bool PaddingIsUnwritten(ConstPlane<uint8_t> plane);

}  // namespace test
}  // namespace luvolens
