/*
 * Tests the segment refinement from its parts upwards. The disjoint set and the region labels come
 * first, the labels against a recursive flood fill. Hand-built scenes of 100 by 80 pixels then
 * probe one rule at a time, with numbers on either side of its limit. Finally, noisy maps of many
 * sizes are refined both by the stage and by the plain rule, which must agree, and the stage is
 * run on tiny maps and short of memory. The refinement works in place, so a test that needs the
 * input afterwards copies it first.
 */
#include "stereo/depth_map_estimator/src/segment_refine.h"

#include "plain_refinement.h"
#include "stereo/depth_map_estimator/src/disjoint_set.h"
#include "stereo/depth_map_estimator/src/region_labels.h"

namespace luvolens::test {
namespace {

// At equal ranks the second root wins: 1 takes 0, 3 takes 2, then 3 takes 1 and reaches rank 2.
// Joining 4, of rank 0, leaves that rank alone. Joins move only roots, so 0 still hangs from 1
// until it is looked up.
TEST(DisjointSet, JoinsByRankAndShortensOnlyThePathAskedFor) {
  Workspace workspace;
  DisjointSet set = DisjointSet_Create(workspace, 5);
  DisjointSet_Join(set, 0, 1);
  DisjointSet_Join(set, 2, 3);
  DisjointSet_Join(set, 1, 3);
  DisjointSet_Join(set, 3, 4);
  EXPECT_EQ(set.count, 1);
  EXPECT_EQ(set.elements[3].rank, 2);
  EXPECT_EQ(set.elements[3].size, 5);
  EXPECT_EQ(set.elements[0].parent, 1);
  EXPECT_EQ(DisjointSet_Find(set, 0), 3);
  EXPECT_EQ(set.elements[0].parent, 3);
  DisjointSet_Destroy(set);
  EXPECT_TRUE(set.elements.empty());
}

TEST(RegionLabels, EqualFloodFillingInRasterOrder) {
  Workspace workspace;
  for (const Size size : kAwkwardSizes) {
    const TestPlane<> map = NoisePlane(size, 1);
    // Remainders 0 to 2 become 0, and 3 and 4 become 1; with only two values, neighbours often
    // match and form winding regions.
    Paint(map, [&](int x, int y) { return map(x, y) % 5 / 3; });
    const TestPlane<int32_t> labels(size);
    const int result = Label_EqualRegions(workspace, map, labels);

    int next = 0;
    const TestPlane<int32_t> flooded = PlainLabels(map, next);
    for (int y = 0; y < size.height; ++y) {
      for (int x = 0; x < size.width; ++x) ASSERT_EQ(labels(x, y), flooded(x, y)) << size;
    }
    // Both return one more than the last label, as labels start at 1.
    EXPECT_EQ(result, next);
  }
}

// Regions are small below 80 pixels and specks below 20. Levels 8 to 33 are believed.
constexpr Size kSize = {100, 80};
// The step is 256 / 41 = 6, and 41 / 10 = 4 sets the band: from 4 + 4 = 8 up to 41 - 4 - 4 = 33.
constexpr int kLevels = 41;

// Even confidences of 1 and a flat gray, unless a test says otherwise.
struct Patchwork {
  explicit Patchwork(uint8_t background) {
    FillPlane(map, background);
    FillPlane(gray, 100);
    FillPlane(confidence, 1);
  }
  void Refine(bool inverted = false) {
    Segment_Refine(workspace, gray, map, confidence, {kLevels, inverted});
  }

  Workspace workspace;

  TestPlane<> map{kSize, 3};
  TestPlane<> gray{kSize, 1};
  TestPlane<> confidence{kSize};
};

// The values 60, 90 and 120 are levels 10, 15 and 20, all within the band, so only the patch's own
// size, shape, texture and neighbours can condemn it. Shape example: a 9 by 5 box less a notch of
// 2 keeps 41 pixels, and 8 * 45 < 10 * 41 makes it a block; a notch of 3 leaves 36, and 360 < 360
// fails.
TEST(SegmentRefine, JudgesARegionBySizeShapeTextureAndNeighbours) {
  constexpr uint8_t kPatch = 120;
  struct Case {
    const char* name;
    Size size;
    bool onBorder;  // Between two regions, instead of inside one.
    bool textured;
    int notch;  // The side of a square that is cut from its corner.
    bool kept;
    int blockGray = 0;  // When set, of all the block but its last pixel, which is black.
  };
  const Case cases[] = {{"speck", {19, 1}, true, true, 0, false},
                        {"just no speck", {20, 1}, true, true, 0, true},
                        {"small island", {13, 6}, false, true, 0, false},
                        {"large island", {10, 8}, false, false, 0, true},
                        {"plain block", {9, 5}, true, false, 2, false},
                        {"plain but ragged", {9, 5}, true, false, 3, true},
                        // Its variance, taken over one pixel more than its 41, is 2000, then 1999.
                        {"just textured block", {9, 5}, true, false, 2, true, 210},
                        {"just plain block", {9, 5}, true, false, 2, false, 209}};
  for (const Case& c : cases) {
    Patchwork scene(60);
    FillPlane(scene.map.Crop({50, 0}, {50, 80}), 90);
    const Point origin = {c.onBorder ? 45 : 10, 30};
    FillPlane(scene.map.Crop(origin, c.size), kPatch);
    FillPlane(scene.map.Crop(origin, {c.notch, c.notch}), 60);
    if (c.textured) Paint(scene.gray, [](int x, int) { return x % 2 * 200; });
    if (c.blockGray != 0) {
      // For 210, the region's mean is 40 * 210 / 42 = 200 and its mean square 42000, hence 2000.
      // The notch is painted too, but belongs to the background's region.
      FillPlane(scene.gray.Crop(origin, c.size), c.blockGray);
      scene.gray(origin.x + c.size.width - 1, origin.y + c.size.height - 1) = 0;
    }
    scene.Refine();
    // A rejected patch takes a value from 60 to 90, never 120. The pixel probed lies to the right
    // of even the widest notch.
    EXPECT_EQ(scene.map(origin.x + 5, origin.y) == kPatch, c.kept) << c.name;
  }
}

// The stripe has 1600 pixels, too many for the rules on small regions, so only its level matters.
// When rejected, it takes level 20 from its sole neighbour.
TEST(SegmentRefine, TheBandCountsLevelsFromTheSmallestDisparityInBothDirections) {
  for (const bool inverted : {false, true}) {
    const Quantisation quantisation = {kLevels, inverted};
    for (const auto& [level, kept] : {std::pair{7, false}, {8, true}, {33, true}, {34, false}}) {
      Patchwork scene(quantisation.ValueOf(20));
      FillPlane(scene.map.Crop({0, 0}, {100, 16}), quantisation.ValueOf(level));
      scene.Refine(inverted);
      EXPECT_EQ(scene.map(0, 0), quantisation.ValueOf(kept ? level : 20)) << level;
    }
  }
}

// The lower blocks have confidence sums of 4, 1 and 100, so weights of 2, 1 and 10. A neighbour
// counts only if it outweighs the total so far: 2 is taken, 1 is skipped, 10 is taken. The top
// stripe touches only the unreliable background and must wait for a second pass.
TEST(SegmentRefine, WeighsNeighboursInLabelOrderAndReachesInnerRegionsInLaterPasses) {
  Patchwork scene(6);  // Out of the band, as is the top stripe.
  FillPlane(scene.map.Crop({0, 0}, {100, 10}), 0);
  FillPlane(scene.confidence.Crop({0, 40}, {100, 40}), 0);
  // Each fill runs to the right edge and the next overwrites its end, which leaves blocks starting
  // at 0, 30 and 60.
  for (const auto [x, value, confidence] : {std::array{0, 60, 4}, {30, 90, 1}, {60, 121, 100}}) {
    FillPlane(scene.map.Crop({x, 40}, {100 - x, 40}), value);
    scene.confidence(x, 40) = confidence;
  }
  scene.Refine();
  EXPECT_EQ(scene.map(0, 20), (2 * 60 + 10 * 121) / 12);
  // Dividing the weighted value by its rounded weight may truncate to one less.
  EXPECT_NEAR(scene.map(0, 0), scene.map(0, 20), 1);
}

TEST(SegmentRefine, LeavesAMapOfOneRegionOrOfTooManyAlone) {
  for (const int regions : {1, 1199, 1200}) {
    Patchwork scene(regions == 1 ? 0 : 60);
    // Specks two pixels apart never touch, and the background stays one region around them, so the
    // map has exactly `regions` regions.
    for (int i = 0; i < regions - 1; ++i) scene.map(i % 50 * 2, i / 50 * 2) = 90;
    const TestPlane<> before = PaddedCopy(scene.map);
    scene.Refine();
    // A lone region has no neighbour to take a value from. The limit of 1200 includes the unused
    // label 0, so 1199 regions are still refined and 1200 are not.
    EXPECT_EQ(static_cast<bool>(PlanesMatch(scene.map, before)), regions != 1199) << regions;
  }
}

TEST(SegmentRefine, EqualsThePlainRule) {
  std::vector<Size> sizes(std::begin(kAwkwardSizes), std::end(kAwkwardSizes));
  sizes.insert(sizes.end(), {{37, 23}, {100, 80}});
  Workspace workspace;
  for (const Size size : sizes) {
    for (const Quantisation quantisation : {Quantisation{41, false}, {11, true}}) {
      // Blocks of one level of every size, sprinkled with specks.
      const TestPlane<> noise = NoisePlane(size, 0, 5);
      const TestPlane<> map = PlaneFrom(size, [&](int x, int y) {
        const int block = (x / (3 + y / 9 % 5) * 7 + y / (2 + x / 11 % 4) * 13) % 17;
        // Noise below 20 serves directly as the level of a speck.
        const int level = noise(x, y) < 20 ? noise(x, y) : block * 5 + y / 30;
        return quantisation.ValueOf(level % quantisation.levels);
      });
      const TestPlane<> gray = NoisePlane(size, 0, 6);
      // Textured, plain, and about as textured as the rule allows.
      Paint(gray, [&](int x, int y) {
        // Evenly spread noise over 155 values has a variance of about 155 * 155 / 12 = 2002, right
        // at the limit of 2000.
        return x < size.width / 3   ? gray(x, y) / 8
               : x < size.width / 2 ? gray(x, y)
                                    : gray(x, y) * 155 / 256;
      });
      const TestPlane<> confidence = NoisePlane(size, 0, 7);
      TestPlane<> expected = PaddedCopy(map);
      PlainSegmentRefine(gray, expected, confidence, quantisation.levels, quantisation.inverted);
      Segment_Refine(workspace, gray, map, confidence, quantisation);
      EXPECT_TRUE(PlanesMatch(map, expected)) << size << ", " << quantisation.levels << " levels";
    }
  }
}

TEST(SegmentRefine, StaysInsideTinyMapsAndDoesNothingWithoutMemory) {
  Workspace workspace;
  for (const Size size : kAwkwardSizes) {
    const TestPlane<> map = NoisePlane(size, 2);
    Segment_Refine(workspace, NoisePlane(size), map, NoisePlane(size), {kLevels});
    EXPECT_TRUE(PaddingIsUnwritten(map));
  }
  const TestPlane<> noise = NoisePlane({20, 20});
  ExpectAllOrNothing(noise, [&](Plane<uint8_t> map) {
    // A new workspace for each attempt, so that nothing obtained in an earlier one is carried
    // over.
    Workspace fresh;
    Segment_Refine(fresh, noise, map, noise, {kLevels});
  });
}

}  // namespace
}  // namespace luvolens::test
