/*
 * Tests the flood fill and the two clean-ups of mask regions, the one that keeps a main region and
 * the one that removes small regions. The fill is compared with a simple stack-based fill on
 * ragged noise, in pixels, area and bounds. The clean-ups run on a small drawn mask whose regions
 * can be counted by eye. In the drawings, '#' is a region's pixel and '.' is background.
 */
#include "effects/src/mask_regions.h"

#include <climits>
#include <vector>

#include "plain_masks.h"
#include "support/resources.h"

namespace luvolens::test {
namespace {

// Fills with 7, pixel by pixel.
FillResult PlainFill(Plane<uint8_t> plane, Point seed, Connectivity connectivity) {
  // The seed must not already be 7: a filled pixel is recognised by no longer having this value,
  // and the loop would otherwise never end.
  const uint8_t from = plane(seed.x, seed.y);
  FillResult result = {GlimoraStatus::kSuccess, 0, {seed.x, seed.y, seed.x, seed.y}};
  for (std::vector<Point> open = {seed}; !open.empty();) {
    const auto [x, y] = open.back();
    open.pop_back();
    // A pixel can be pushed by several neighbours, so it is tested when taken off the stack. The
    // bounds test comes first because neighbours are pushed without one.
    if (!plane.size().Contains({x, y}) || plane(x, y) != from) continue;
    plane(x, y) = 7;
    ++result.area;
    Rect& box = result.bounds;
    box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
           std::max(box.bottom, y)};
    open.insert(open.end(), {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}});
    if (connectivity == Connectivity::kFour) continue;
    open.insert(open.end(), {{x - 1, y - 1}, {x + 1, y - 1}, {x - 1, y + 1}, {x + 1, y + 1}});
  }
  return result;
}

// Of every 256 pixels about `density` are 0, and the middle one is.
TestPlane<> RaggedMask(int density) {
  TestPlane<> mask = NoisePlane({121, 90}, 3, density);
  Paint(mask, [&](int x, int y) { return mask(x, y) < density ? 0 : 255; });
  // Makes the seed of the fill a region's pixel at any density. At 0 it is the whole region, at
  // 256 the region is the full plane.
  mask(60, 45) = 0;
  return mask;
}

TEST(FloodFill, FillsRaggedRegionsWhole) {
  // Shared by all the fills, so what an earlier fill left in it must not matter.
  Buffer<FillSegment> segments;
  for (const Connectivity connectivity : {Connectivity::kFour, Connectivity::kEight}) {
    for (int density = 0; density <= 256; density += 16) {
      const TestPlane<> mask = RaggedMask(density);
      // The same density gives the same noise, so this is a second copy of the mask. Both planes
      // are const, but the fills still write their pixels.
      const TestPlane<> expected = RaggedMask(density);
      const FillResult result = GlimoraFloodFill(mask, {60, 45}, 7, segments, connectivity);
      const FillResult plain = PlainFill(expected, {60, 45}, connectivity);
      EXPECT_TRUE(PlanesMatch(mask, expected)) << density;
      EXPECT_TRUE(result.status == GlimoraStatus::kSuccess && result.area == plain.area &&
                  result.bounds == plain.bounds);
    }
  }
}

TEST(FloodFill, RefusesASeedOutsideOrOfTheNewValue) {
  Buffer<FillSegment> segments;
  const TestPlane<> mask = MaskFrom({"#."});
  // The first two lie outside the 2x1 mask; the third is background, which already has the value
  // 255.
  for (const Point seed : {Point{-1, 0}, Point{0, 1}, Point{1, 0}}) {
    EXPECT_EQ(GlimoraFloodFill(mask, seed, 255, segments, Connectivity::kFour).status,
              GlimoraStatus::kBadInput);
  }
}

// Regions of 2, 1, 4 and 4 pixels.
TestPlane<> Islands() { return MaskFrom({"#..#..##..##", ".#....##..##"}); }

TEST(MaskRegions, TheMainOneIsTheCentresOrElseTheFirstLargest) {
  const struct {
    Point centre;
    int areaLimit;
    TestPlane<> kept;
  } cases[] = {
      {{0, 0}, 1, MaskFrom({"#...........", ".#.........."})},
      {{0, 0}, 2, MaskFrom({"......##....", "......##...."})},
      {{2, 0}, 0, MaskFrom({"......##....", "......##...."})},
      {{INT_MIN, 0}, 0, MaskFrom({"......##....", "......##...."})},
      {{11, 1}, 9, MaskFrom({"..........##", "..........##"})},
  };
  // The centre's region stays if it has more pixels than the limit: 2 pixels pass a limit of 1 but
  // not of 2. Otherwise a strictly larger region takes its place, so the 4 pixels at (11, 1) stay
  // despite the limit of 9. A centre on background or outside the mask leaves the first of the
  // largest.
  for (const auto& [centre, areaLimit, kept] : cases) {
    const TestPlane<> mask = Islands();
    EXPECT_EQ(GlimoraKeepMainRegion(mask, centre, areaLimit, Connectivity::kEight),
              GlimoraStatus::kSuccess);
    EXPECT_TRUE(PlanesMatch(mask, kept)) << centre.x << ", " << areaLimit;
  }
}

TEST(MaskRegions, SmallOnesGoUnlessTheyLieWhollyNearTheCentre) {
  const struct {
    Point centre;
    int areaLimit;
    TestPlane<> kept;
  } cases[] = {
      {{2, 0}, 2, MaskFrom({"...#..##..##", "......##..##"})},
      {{0, 0}, 4, MaskFrom({"#...........", ".#.........."})},
      {{INT_MIN, 0}, 1, MaskFrom({"#.....##..##", ".#....##..##"})},
  };
  // A region of exactly the limit is removed too. In the first case the single pixel at (3, 0)
  // lies within 1 of the centre and stays, while the diagonal pair goes, because (0, 0) is 2 away.
  // The centre at INT_MIN must not upset the distance.
  for (const auto& [centre, areaLimit, kept] : cases) {
    const TestPlane<> mask = Islands();
    EXPECT_EQ(GlimoraRemoveSmallRegions(mask, centre, 1, areaLimit, Connectivity::kEight),
              GlimoraStatus::kSuccess);
    EXPECT_TRUE(PlanesMatch(mask, kept)) << centre.x << ", " << areaLimit;
  }
}

TEST(MaskRegions, AFillThatCannotGrowIsReported) {
  ForEachShortage(Resource::kMemory, [](Shortage& shortage) {
    const GlimoraStatus status =
        GlimoraKeepMainRegion(RaggedMask(160), {60, 45}, 9, Connectivity::kEight);
    EXPECT_EQ(status, shortage.struck() ? GlimoraStatus::kOutOfMemory : GlimoraStatus::kSuccess);
  });
}

}  // namespace
}  // namespace luvolens::test
