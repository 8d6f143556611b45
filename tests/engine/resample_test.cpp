#include "engine/src/resample.h"

#include "support/images.h"

namespace luvolens::test {
namespace {

class Resample : public testing::Test {
 protected:
  // Calls check(small, large) with sizes in pixels, of which `large` halves to `small`.
  template <typename Check>
  static void ForEachSize(Check check) {
    for (const Size small : {Size{1, 1}, {2, 3}, {8, 2}, {9, 8}, {16, 1}, {17, 9}, {51, 35}}) {
      for (const int extra : {0, 1}) {
        SCOPED_TRACE(testing::Message() << small << " and " << extra);
        check(small, Size{2 * small.width + extra, 2 * small.height + extra});
      }
    }
  }

  ThreadPool* pool() const { return pool_.get(); }

 private:
  OwnedPool pool_ = ThreadPool_Create(kDefaultMemoryHandle, 3);
};

Size InPairs(Size pixels) { return {2 * pixels.width, pixels.height}; }

// The rounded mean of one component at the corners of a box of pixels, cut to the plane.
int MeanOfCorners(ConstPlane<uint8_t> plane, int channels, int component, Point from, Point to) {
  const auto at = [&](int x, int y) {
    return Clamped(plane, std::min(x, plane.width() / channels - 1) * channels + component, y);
  };
  return (at(from.x, from.y) + at(to.x, from.y) + at(from.x, to.y) + at(to.x, to.y) + 2) >> 2;
}

TestPlane<> PlainHalf(ConstPlane<uint8_t> source, int channels, Size size) {
  return PlaneFrom(size, [&](int x, int y) {
    const Point from = {x / channels * 2, 2 * y};
    return MeanOfCorners(source, channels, x % channels, from, {from.x + 1, from.y + 1});
  });
}

int PlainMidpoint(ConstPlane<uint8_t> source, int channels, int component, int x, int y) {
  return MeanOfCorners(source, channels, component, {x / 2, y / 2}, {(x + 1) / 2, (y + 1) / 2});
}

TEST_F(Resample, HalvingAveragesBlocksOrPicksPlanarChroma) {
  ForEachSize([&](Size small, Size large) {
    const TestPlane<> luma = NoisePlane(large);
    const TestPlane<> half(small, 3);
    Engine_DownsampleLuma2x(pool(), luma, half);
    EXPECT_TRUE(PlanesMatch(half, PlainHalf(luma, 1, small)));

    const TestPlane<> pairs = NoisePlane(InPairs(large), 5);
    const TestPlane<> halfPairs(InPairs(small), 3);
    Engine_DownsampleChroma2x(pool(), pairs, halfPairs);
    EXPECT_TRUE(PlanesMatch(halfPairs, PlainHalf(pairs, 2, halfPairs.size())));

    const TestPlane<> planes[] = {NoisePlane(large, 0, 2), NoisePlane(large, 7, 3)};
    Engine_InterleaveChromaHalf(planes[0], planes[1], halfPairs);
    const auto picked = [&](int x, int y) { return planes[x % 2](x / 2 * 2, 2 * y); };
    EXPECT_TRUE(PlanesMatch(halfPairs, PlaneFrom(halfPairs.size(), picked)));
    EXPECT_TRUE(PaddingIsUnwritten(half) && PaddingIsUnwritten(halfPairs));
  });
}

TEST_F(Resample, LumaIsDoubledWithWeightsOf3To1) {
  ForEachSize([&](Size small, Size large) {
    const TestPlane<> source = NoisePlane(small);
    const TestPlane<> doubled(large, 3);
    Engine_UpsampleLuma2x(pool(), source, doubled);
    const auto rule = [&](int x, int y) {
      const auto farther = [](int i) { return i / 2 + (i % 2 == 0 ? -1 : 1); };
      const auto across = [&](int row) {
        return 3 * Clamped(source, x / 2, row) + Clamped(source, farther(x), row);
      };
      return (3 * across(y / 2) + across(farther(y)) + 8) >> 4;
    };
    EXPECT_TRUE(PlanesMatch(doubled, PlaneFrom(large, rule)));
    EXPECT_TRUE(PaddingIsUnwritten(doubled));
  });
}

TEST_F(Resample, MapsAndChromaAreDoubledByMidpoints) {
  ForEachSize([&](Size small, Size large) {
    const TestPlane<> map = NoisePlane(small);
    const TestPlane<> planes[] = {TestPlane<>(large, 3), TestPlane<>(large)};
    Engine_UpsampleMap2x(pool(), map, planes[0]);
    const auto mapRule = [&](int x, int y) { return PlainMidpoint(map, 1, 0, x, y); };
    EXPECT_TRUE(PlanesMatch(planes[0], PlaneFrom(large, mapRule)));

    const TestPlane<> pairs = NoisePlane(InPairs(small));
    const TestPlane<> doubled({2 * large.width + 1, large.height}, 3);  // Ends in half a pair.
    Engine_UpsampleChroma2x(pool(), pairs, doubled);
    const auto pairRule = [&](int x, int y) { return PlainMidpoint(pairs, 2, x % 2, x / 2, y); };
    EXPECT_TRUE(PlanesMatch(doubled, PlaneFrom(doubled.size(), pairRule)));

    Engine_UpsampleChromaPlanar2x(pool(), pairs, planes[0], planes[1]);
    for (const int i : {0, 1}) {
      const auto component = [&](int x, int y) { return doubled(2 * x + i, y); };
      EXPECT_TRUE(PlanesMatch(planes[i], PlaneFrom(large, component)));
    }
    EXPECT_TRUE(PaddingIsUnwritten(doubled) && PaddingIsUnwritten(planes[0]));
  });
}

}  // namespace
}  // namespace luvolens::test
