/*
 * Checks camera projection against pixels worked out by hand and against its own inverse, and
 * checks that moving points into a list either completes or reports failure.
 */
#include "rectification/src/projection.h"

#include "cameras.h"
#include "support/resources.h"

namespace luvolens::test {
namespace {

TEST(Projection, AppliesEveryTermOfTheLens) {
  // The pose takes the first point to (1, -1, 2), which divides to (0.5, -0.5). Only one result
  // fits, so the call must stop at the shorter span.
  const std::array<Vector3f, 2> points = {{{0.5f, -1, 1}, {}}};
  const LensModel lens = {{1000, 2000, 320, 240}, {0.1f, 0.2f, 0.4f}, {0.01f, 0.02f}, 0.1f};
  std::array<ImagePoint, 1> seen;

  // At (0.5, -0.5) the radial factor is 1.15, and the tangential terms add (0.015, 0).
  ROVINTE_ProjectPoints(points, {.tvec = {0.5f, 0, 1}}, lens, seen);
  // The last lens value acts as a skew: 1000 * 0.1 * -0.575 shifts u by -57.5.
  EXPECT_TRUE(AllNear(seen[0], {320 + 590 - 57.5f, 240 - 1150}, 1e-3));
}

TEST(Projection, UndistortingIsItsInverse) {
  const LensModel lens = {{500, 510, 320, 240}, {0.1f, -0.05f, 0.01f}, {0.01f, -0.02f}};
  const std::array<Vector3f, 1> point = {UndistortPixel({600, 10}, lens)};
  std::array<ImagePoint, 1> seen;
  ROVINTE_ProjectPoints(point, {}, lens, seen);
  EXPECT_TRUE(AllNear(seen[0], {600, 10}, 1e-3));
}

TEST(Projection, MovedPointsAreAppendedWhileMemoryLasts) {
  const std::array<Vector3f, 3> points = {{{1, 0, 0}, {0, 2, 0}, {0, 0, 3}}};
  const std::array<Vector3f, 3> moved = {{{10, 1, 0}, {8, 0, 0}, {10, 0, 3}}};
  ForEachShortage(Resource::kMemory, [&](Shortage& shortage) {
    Point3fList list;
    // The quarter turn about z comes before the shift: (0, 2, 0) becomes (-2, 0, 0), then (8, 0,
    // 0).
    const bool done = ROVINTE_TransformPoints(points, {{0, 0, 1.5707963f}, {10, 0, 0}}, list);
    EXPECT_NE(done, shortage.struck());
    EXPECT_EQ(done, list.span().size() == 3);
    for (size_t i = 0; i < list.span().size(); ++i) {
      EXPECT_TRUE(AllNear(list.span()[i], moved[i], 1e-5));
    }
  });
}

}  // namespace
}  // namespace luvolens::test
