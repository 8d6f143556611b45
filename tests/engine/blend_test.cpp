/*
 * Checks three blending routines against integer formulas evaluated pixel by pixel: mixing a map
 * with its predecessor, mixing a sharp and a blurred image by a map, and copying sharp blocks
 * back. The latter two run on a thread pool and also check that row padding stays untouched. The
 * sizes include odd ones, where the last row or column has no complete chroma pair or block.
 */
#include "engine/src/blend.h"

#include "support/images.h"

namespace luvolens::test {
namespace {

constexpr Size kSizes[] = {{3, 3}, {32, 8}, {87, 37}};

TEST(Blend, TheTemporalBlendKeepsItsShareOfTheNewMap) {
  const Size size = {37, 5};
  const TestPlane<> previous = NoisePlane(size, 0, 2);
  // The blend overwrites current, so this equal noise keeps the values it had before.
  const TestPlane<> fresh = NoisePlane(size);
  // The share is the weight times 128, rounded down: 0.3 gives 38.4 and so 38. A weight of 1
  // returns the new map unchanged.
  for (const auto& [weight, share] : {std::pair{0.3f, 38}, {1.0f, 128}, {0.0f, 0}}) {
    const TestPlane<> current = NoisePlane(size);
    Engine_TemporalBlend(current, previous, weight);
    const auto rule = [&, kept = share](int x, int y) {
      return (previous(x, y) * (128 - kept) + fresh(x, y) * kept + 64) >> 7;
    };
    EXPECT_TRUE(PlanesMatch(current, PlaneFrom(size, rule))) << weight;
  }
}

TEST(Blend, LevelsMixByTheMap) {
  const OwnedPool pool = ThreadPool_Create(kDefaultMemoryHandle, 3);
  for (const Size size : kSizes) {
    const TestImage sharp = NoiseImage(size, FMT_NV21, 0, 1);
    const TestImage blurred = NoiseImage(size, FMT_NV21, 2, 5);
    const TestPlane<> map = NoisePlane(size, 1, 9);
    TestImage out(size, FMT_NV21, 3);
    Engine_BlendLevelsLuma(pool.get(), sharp, blurred, out, map);

    for (const int plane : {0, 1}) {
      const int step = plane + 1;
      const Size whole = {size.width / step * step, size.height / step};
      const auto rule = [&](int x, int y) {
        // Both bytes of a chroma pair use the map value at the pair's upper left luma pixel.
        const int m = map(x / step * step, y * step);
        // The weights sum to 255 but the shift divides by 256, so a sharp 200 with m = 0 yields
        // 199.
        return ((255 - m) * PlaneOf(sharp, plane)(x, y) + m * PlaneOf(blurred, plane)(x, y) +
                128) >>
               8;
      };
      EXPECT_TRUE(PlanesMatch(PlaneOf(out, plane).Crop({}, whole), PlaneFrom(whole, rule))) << size;
      EXPECT_TRUE(PaddingIsUnwritten(PlaneOf(out, plane)));
    }
  }
}

TEST(Blend, WholeBlocksUpToTheThresholdAreRestored) {
  const OwnedPool pool = ThreadPool_Create(kDefaultMemoryHandle, 3);
  for (const Size size : kSizes) {
    for (const int threshold : {0, 50}) {
      const TestPlane<> source = NoisePlane(size);
      const TestPlane<> map = PlaneFrom(size / 2, [](int x, int y) { return (x + 9 * y) % 200; });
      const TestPlane<> result(size, 3);
      Engine_RestoreSharp(pool.get(), source, map, threshold, result);
      const auto rule = [&](int x, int y) {
        // Each map pixel decides for a block of 2 x 2. A 3 x 3 plane has a single map pixel, so
        // its last row and column remain unwritten. The limit is at least 1, so threshold 0 still
        // restores map values 0 and 1.
        const bool restored =
            map.size().Contains({x / 2, y / 2}) && map(x / 2, y / 2) <= std::max(threshold, 1);
        return restored ? source(x, y) : kUnwritten;
      };
      EXPECT_TRUE(PlanesMatch(result, PlaneFrom(size, rule))) << size;
      EXPECT_TRUE(PaddingIsUnwritten(result));
    }
  }
}

}  // namespace
}  // namespace luvolens::test
