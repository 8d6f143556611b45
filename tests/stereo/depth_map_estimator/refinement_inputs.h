// What the tests of the refining stages share.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "support/images.h"
#include "support/resources.h"

namespace luvolens::test {

// Around every margin and vector width of the stages, down to a single pixel.
inline constexpr Size kAwkwardSizes[] = {{1, 1},  {1, 9},  {9, 1},  {2, 2},  {3, 3},   {5, 6},
                                         {17, 4}, {18, 5}, {32, 7}, {33, 9}, {70, 23}, {11, 40}};

// Padded rows of noise in 0..spread - 1. A small spread makes neighbours alike.
inline TestPlane<Colour> NoiseColours(Size size, int spread, uint32_t seed = 1) {
  const TestPlane<> noise = NoisePlane({3 * size.width, size.height}, 0, seed);
  TestPlane<Colour> colours(size, 1);
  Paint(colours, [&](int x, int y) {
    Colour colour;
    for (int c = 0; c < 3; ++c) colour[c] = noise(3 * x + c, y) % spread;
    return colour;
  });
  return colours;
}

inline int PlainDistance(Colour a, Colour b) {
  int sum = 0;
  for (int c = 0; c < 3; ++c) sum += std::abs(a[c] - b[c]);
  return sum;
}

inline TestPlane<> PaddedCopy(ConstPlane<uint8_t> plane) {
  TestPlane<> copy(plane.size(), 3);
  CopyPlane(plane, copy);
  return copy;
}

// The stage must change the map when it gets its memory, and otherwise leave it alone.
inline void ExpectAllOrNothing(ConstPlane<uint8_t> input,
                               const std::function<void(Plane<uint8_t>)>& stage) {
  ForEachShortage(Resource::kMemory, [&](Shortage& shortage) {
    const TestPlane<> map = PaddedCopy(input);
    stage(map);
    EXPECT_EQ(static_cast<bool>(PlanesMatch(map, input)), shortage.struck());
  });
}

}  // namespace luvolens::test
