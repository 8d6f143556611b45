#include "stereo/depth_map_estimator/src/bilateral_solver.h"

#include <map>
#include <set>

#include "common/arithmetic.h"
#include "refinement_inputs.h"
#include "stereo/depth_map_estimator/src/bilateral_grid.h"
#include "stereo/depth_map_estimator/src/sparse_matrix.h"

namespace luvolens::test {
namespace {

using Entries = std::vector<std::tuple<int, int, float>>;

Entries EntriesOf(const SparseMatrix& matrix) {
  Entries entries;
  for (const auto [row, column, value] : matrix.entries()) entries.emplace_back(row, column, value);
  return entries;
}

SparseMatrix MatrixOf(const std::vector<float>& diagonal, const Entries& entries) {
  SparseMatrix matrix = SparseMatrix::Allocate(std::ssize(diagonal), std::ssize(entries));
  std::ranges::copy(diagonal, matrix.diagonal.data());
  for (int i = 0; const auto& [row, column, value] : entries) {
    matrix.storage[i++] = {row, column, value};
  }
  return matrix;
}

// A vertex is a point in five dimensions; its neighbours are one step away along one of them.
void ExpectPlainGrid(ConstPlane<Colour> guide, int side) {
  const BilateralGrid grid = BilateralGrid_Build(guide);
  std::map<std::array<int, 5>, int> vertices;
  for (int top = 0; top < guide.height(); top += side) {
    for (int left = 0; left < guide.width(); left += side) {
      for (int i = 0; i < side * side; ++i) {
        const Point p = {left + i % side, top + i / side};
        if (!guide.size().Contains(p)) continue;
        const Colour c = guide(p.x, p.y);
        const std::array place = {left / side, top / side, c[0] / 8, c[1] / 8, c[2] / 8};
        ASSERT_EQ(grid.splat(p.x, p.y), vertices.emplace(place, vertices.size()).first->second);
      }
    }
  }
  ASSERT_EQ(grid.vertexCount(), std::ssize(vertices));

  Entries expected;
  for (const auto& [place, vertex] : vertices) {
    for (int step = 0; step < 10; ++step) {
      std::array<int, 5> next = place;
      next[step / 2] += step % 2 * 2 - 1;
      if (vertices.contains(next)) expected.emplace_back(vertex, vertices[next], 1);
    }
  }
  Entries actual = EntriesOf(grid.blur);
  EXPECT_TRUE(std::ranges::is_sorted(grid.blur.entries(), {}, &SparseMatrix::Entry::row));
  std::ranges::sort(actual);
  std::ranges::sort(expected);
  EXPECT_EQ(actual, expected) << guide.size();
}

TEST(BilateralGrid, LinksVerticesThatAreOneStepApart) {
  for (const Size size : kAwkwardSizes) {
    for (const int spread : {1, 24, 256}) ExpectPlainGrid(NoiseColours(size, spread), 8);
  }
  const TestPlane<Colour> endsOfTheRange = {{{0, 0, 255}, {0, 8, 0}, {0, 255, 0}, {8, 0, 0}},
                                            {{255, 255, 255}, {247, 255, 255}, {}, {}}};
  ExpectPlainGrid(endsOfTheRange, 8);
}

TEST(BilateralGrid, LargeGuidesGetLargeCellsThatHoldAKeyForEveryPixel) {
  EXPECT_EQ(BilateralGrid_Build(TestPlane<Colour>({360, 270})).vertexCount(), 45 * 34);

  const TestPlane<Colour> guide({97201, 1});
  EXPECT_EQ(BilateralGrid_Build(guide).vertexCount(), 97201 / 16 + 1);

  // Every pixel is a vertex, with nearly all the neighbours that one can have.
  const auto crowded = PlaneFrom<Colour>({320, 320}, [](int x, int y) {
    return Colour{uint8_t(x % 8 * 8), uint8_t(y % 8 * 8), uint8_t((x & 8) + (y & 8) * 2)};
  });
  const BilateralGrid grid = BilateralGrid_Build(crowded);
  EXPECT_EQ(grid.vertexCount(), 320 * 320);
  EXPECT_EQ(grid.blur.entryCount, 2 * (400 * (224 + 224 + 192) + 2 * 19 * 20 * 256));
}

TEST(SparseMatrix, ASumMergesColumnsInOrderAndDropsThoseThatCancel) {
  const SparseMatrix second = MatrixOf({10, 20, 30}, {{0, 1, 5}, {0, 2, 1}, {1, 0, -2}, {2, 1, 7}});
  const SparseMatrix sum =
      BilateralSolver_Assemble(MatrixOf({1, 2, 3}, {{0, 2, 3}, {1, 0, 2}, {1, 2, 6}}), second);
  EXPECT_EQ(sum.diagonal[2], 33);
  EXPECT_EQ(EntriesOf(sum), (Entries{{0, 2, 4}, {0, 1, 5}, {1, 2, 6}, {2, 1, 7}}));
}

TEST(SparseMatrix, IterationSolvesAnUnsymmetricSystemAndReportsAHopelessOne) {
  const SparseMatrix a = MatrixOf({1, 2, 1}, {{0, 1, 3}, {1, 2, -4}, {2, 0, 0.5f}});
  const std::array<float, 3> solution = {100, 200, 300};
  const std::array<float, 3> b = {700, -800, 350};
  for (std::array<float, 3> x : {std::array<float, 3>{}, solution}) {
    ASSERT_TRUE(BilateralSolver_Iterate(a, b, x));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(x[i], solution[i], 0.1);
  }
  std::array<float, 3> x = {};
  EXPECT_FALSE(BilateralSolver_Iterate(MatrixOf({0, 0, 0}, {}), b, x));
}

TestPlane<float> EvenConfidence(Size size) {
  return PlaneFrom<float>(size, [](int, int) { return 0.5f; });
}

TEST(BilateralSolver, TwoCellsMeetWhereSmoothnessAndDataBalance) {
  // Each vertex has 64 pixels and the scale sqrt(64 / 11), so the two are tied with 16 * 64 / 11,
  // and each to its own value with 32. Their difference shrinks to 32 / (32 + 2 * 93.1) of 100.
  constexpr Size kSize = {16, 8};
  const auto map = PlaneFrom(kSize, [](int x, int) { return x < 8 ? 100 : 200; });
  ASSERT_EQ(BilateralSolver_Run(TestPlane<Colour>(kSize), map, EvenConfidence(kSize)),
            SolverOutcome::kSolved);
  EXPECT_TRUE(PlanesMatch(map, PlaneFrom(kSize, [](int x, int) { return x < 8 ? 142 : 157; })));
}

TEST(BilateralSolver, FillsDoubtfulPixelsFromTheirOwnSideOfAColourEdge) {
  constexpr Size kSize = {61, 45};
  const auto truth = PlaneFrom(kSize, [](int x, int y) { return x + y < 50 ? 60 : 180; });
  const TestPlane<Colour> guide = NoiseColours(kSize, 16);
  const TestPlane<> map = PaddedCopy(truth);
  const TestPlane<float> confidence = EvenConfidence(kSize);
  for (int y = 0; y < kSize.height; ++y) {
    for (int x = 0; x < kSize.width; ++x) {
      if (truth(x, y) == 60) guide(x, y)[1] += 128;
      if (!InRange(x, 20, 35) || !InRange(y, 15, 30)) continue;
      map(x, y) = 120;
      confidence(x, y) = 0.01f;
    }
  }
  ASSERT_EQ(BilateralSolver_Run(guide, map, confidence), SolverOutcome::kSolved);
  EXPECT_TRUE(PlanesMatch(map, truth, 3));
  EXPECT_TRUE(PaddingIsUnwritten(map));
}

TEST(BilateralSolver, KeepsAnEvenMapOfAnySize) {
  for (const Size size : kAwkwardSizes) {
    const auto even = PlaneFrom(size, [](int, int) { return 255; });
    const TestPlane<> map = PaddedCopy(even);
    EXPECT_NE(BilateralSolver_Run(TestPlane<Colour>(size), map, EvenConfidence(size)),
              SolverOutcome::kNoGrid);
    EXPECT_TRUE(PlanesMatch(map, even, 1)) << size;
  }
}

TEST(BilateralSolver, SaysHowFarItGotWithoutMemory) {
  constexpr Size kSize = {20, 12};
  const TestPlane<Colour> guide = NoiseColours(kSize, 24);
  std::set<SolverOutcome> outcomes;
  ExpectAllOrNothing(NoisePlane(kSize), [&](Plane<uint8_t> map) {
    outcomes.insert(BilateralSolver_Run(guide, map, EvenConfidence(kSize)));
  });
  EXPECT_EQ(outcomes.size(), 3);
  EXPECT_EQ(BilateralSolver_Run({}, {}, {}), SolverOutcome::kNoGrid);
}

}  // namespace
}  // namespace luvolens::test
