#pragma once

#include <cstdint>

namespace luvolens {

struct Point {
  int32_t x = 0;
  int32_t y = 0;

  bool operator==(const Point&) const = default;
};

struct Size {
  int32_t width = 0;
  int32_t height = 0;

  constexpr int64_t area() const { return int64_t{width} * height; }
  constexpr bool Contains(Point point) const {
    return point.x >= 0 && point.x < width && point.y >= 0 && point.y < height;
  }
  constexpr Size operator/(int divisor) const { return {width / divisor, height / divisor}; }
  bool operator==(const Size&) const = default;
};

// A rectangle as the host gives it. Its edges may be any values in any order, so whatever is
// derived from two of them is computed in 64 bits.
struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  constexpr int64_t width() const { return int64_t{right} - left; }
  constexpr int64_t height() const { return int64_t{bottom} - top; }

  // Rounded toward zero.
  constexpr Point centre() const {
    return {static_cast<int32_t>((int64_t{left} + right) / 2),
            static_cast<int32_t>((int64_t{top} + bottom) / 2)};
  }
  bool operator==(const Rect&) const = default;
};

// Whether the host's orientation code of a face says that it is turned by 90 degrees.
constexpr bool IsTurnedSideways(int32_t faceCode) { return faceCode == 2 || faceCode == 3; }

// The rows [begin, end).
struct RowRange {
  int begin = 0;
  int end = 0;

  bool operator==(const RowRange&) const = default;
};

}  // namespace luvolens
