/*
 * Holds the bilateral solver and its parts to slow, plain counterparts, often bit for bit. The
 * tests follow the path of the data: a guide image becomes a grid of vertices and neighbour links,
 * the links form a sparse matrix, product plans multiply by it or by its transpose, the iteration
 * solves the system, and the slice writes the solution back as bytes. Matrices, plans and grids
 * are built with a Workspace, and the last test starves it of memory to see which outcome each
 * failure leads to.
 */
#include "stereo/depth_map_estimator/src/bilateral_solver.h"

#include <bit>
#include <set>

#include "plain_refinement.h"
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

// Callers list the entries by rising row, since they are copied into the storage as they come.
// Within a row the columns may be in any order.
SparseMatrix MatrixOf(Workspace& workspace, const std::vector<float>& diagonal,
                      const Entries& entries) {
  SparseMatrix matrix = SparseMatrix::Take(workspace, std::ssize(diagonal), std::ssize(entries));
  std::ranges::copy(diagonal, matrix.diagonal.data());
  for (int i = 0; const auto& [row, column, value] : entries) {
    matrix.storage[i++] = {row, column, value};
  }
  return matrix;
}

// A failed build is recorded as a test failure, but the grid is still returned.
BilateralGrid GridOf(Workspace& workspace, ConstPlane<Colour> guide) {
  BilateralGrid grid;
  EXPECT_EQ(BilateralGrid_Build(workspace, guide, grid), GridOutcome::kBuilt);
  return grid;
}

// Each row lists its neighbours in the order in which their edges were found.
void ExpectPlainGrid(ConstPlane<Colour> guide) {
  Workspace workspace;
  const BilateralGrid grid = GridOf(workspace, guide);
  const PlainGrid plain(guide);
  ASSERT_EQ(grid.vertexCount(), plain.vertexCount());
  for (int y = 0; y < guide.height(); ++y) {
    for (int x = 0; x < guide.width(); ++x) ASSERT_EQ(grid.splat(x, y), plain.splat(x, y));
  }
  Entries expected;
  for (int row = 0; row < plain.vertexCount(); ++row) {
    for (const auto& [a, b] : plain.edges) {
      // An edge is stored once in the plain grid but appears in the rows of both its ends; a + b -
      // row picks the end that is not this row.
      if (a == row || b == row) expected.emplace_back(row, a + b - row, 1);
    }
  }
  EXPECT_EQ(EntriesOf(grid.blur), expected) << guide.size();
}

TEST(BilateralGrid, LinksVerticesThatAreOneStepApart) {
  for (const Size size : kAwkwardSizes) {
    // The spread sets how much the colours vary, from a flat guide, where only position separates
    // vertices, to the full byte range.
    for (const int spread : {1, 24, 256}) ExpectPlainGrid(NoiseColours(size, spread));
  }
  // Colours at 0 and 255 have no neighbour beyond the range. A key that wrapped from one channel
  // into the next would link vertices that are far apart.
  const TestPlane<Colour> endsOfTheRange = {{{0, 0, 255}, {0, 8, 0}, {0, 255, 0}, {8, 0, 0}},
                                            {{255, 255, 255}, {247, 255, 255}, {}, {}}};
  ExpectPlainGrid(endsOfTheRange);
}

TEST(BilateralGrid, LargeGuidesGetLargeCellsThatHoldAKeyForEveryPixel) {
  Workspace workspace;
  // 97200 pixels still get cells of 8 by 8: 360 / 8 = 45 and 270 / 8 rounds up to 34.
  EXPECT_EQ(GridOf(workspace, TestPlane<Colour>({360, 270})).vertexCount(), 45 * 34);

  // One pixel more switches to cells of 16, and the last, partly filled cell counts too: 6075 + 1.
  const TestPlane<Colour> guide({97201, 1});
  EXPECT_EQ(GridOf(workspace, guide).vertexCount(), 97201 / 16 + 1);

  // Every pixel is a vertex, with nearly all the neighbours that one can have.
  const auto crowded = PlaneFrom<Colour>({320, 320}, [](int x, int y) {
    return Colour{uint8_t(x % 8 * 8), uint8_t(y % 8 * 8), uint8_t((x & 8) + (y & 8) * 2)};
  });
  const BilateralGrid grid = GridOf(workspace, crowded);
  EXPECT_EQ(grid.vertexCount(), 320 * 320);
  // At 16 pixels a side there are 400 cells of 256 colours. Inside a cell the links along the
  // three channels number 224, 224 and 192; between cells, 2 * 19 * 20 adjacent pairs share 256
  // colours. The factor 2 counts an edge from both ends.
  EXPECT_EQ(grid.blur.entryCount, 2 * (400 * (224 + 224 + 192) + 2 * 19 * 20 * 256));
}

TEST(SparseMatrix, ASumMergesColumnsInOrderAndDropsThoseThatCancel) {
  Workspace workspace;
  const SparseMatrix second =
      MatrixOf(workspace, {10, 20, 30}, {{0, 1, 5}, {0, 2, 1}, {1, 0, -2}, {2, 1, 7}});
  const SparseMatrix sum = BilateralSolver_Assemble(
      workspace, MatrixOf(workspace, {1, 2, 3}, {{0, 2, 3}, {1, 0, 2}, {1, 2, 6}}), second);
  EXPECT_EQ(sum.diagonal[2], 33);
  // Row 0 keeps the first matrix's column 2, now 3 + 1, ahead of the second's new column 1. In row
  // 1 the 2 and -2 cancel, so the entry vanishes instead of staying as a zero.
  EXPECT_EQ(EntriesOf(sum), (Entries{{0, 2, 4}, {0, 1, 5}, {1, 2, 6}, {2, 1, 7}}));
}

// Bits, so that -0 and +0 differ.
std::vector<uint32_t> BitsOf(std::span<const float> values) {
  std::vector<uint32_t> bits;
  for (const float value : values) bits.push_back(std::bit_cast<uint32_t>(value));
  return bits;
}

TEST(SparseMatrix, APlanMultipliesAsAPlainLoopDoes) {
  // Rows of no entry up to seven, in no order, so that lane groups of every length end part-way;
  // the weights and the operand are such that the order of the sum shows in the rounding.
  constexpr int kSize = 23;
  const TestPlane<> noise = NoisePlane({kSize, 3}, 0, 7);
  std::vector<float> diagonal(kSize);
  std::vector<float> operand(kSize);
  Entries entries;
  PlainMatrix plain = {std::vector<float>(kSize),
                       std::vector<std::vector<std::pair<int, float>>>(kSize)};
  for (int row = 0; row < kSize; ++row) {
    diagonal[row] = plain.diagonal[row] = (noise(row, 0) - 128) / 3.0f;
    operand[row] = (noise(row, 1) - 100) * 1.0e3f / 7.0f;
    // Stepping by 3 round 23 columns does not repeat a column within a row this short. The row's
    // length is row * 5 % 8, so neighbouring rows differ in length.
    for (int step = row % 5; std::ssize(plain.rows[row]) < (row * 5) % 8; step += 3) {
      const int column = step % kSize;
      if (column == row) continue;
      const float value = (noise(column, 2) + 1) / (row + 1.5f);
      entries.emplace_back(row, column, value);
      plain.rows[row].emplace_back(column, value);
    }
  }
  // A sum of -0 stays -0.
  diagonal[0] = plain.diagonal[0] = -1;
  operand[0] = 0;
  Workspace workspace;
  const SparseMatrix matrix = MatrixOf(workspace, diagonal, entries);
  for (const auto side : {ProductPlan::Side::kMatrix, ProductPlan::Side::kTranspose}) {
    ProductPlan plan = ProductPlan::Of(workspace, matrix, side);
    ASSERT_TRUE(plan);
    // The plan owns its operand and product buffers: the operand goes in before Multiply, and the
    // result is read from the plan afterwards.
    std::ranges::copy(operand, plan.operand().begin());
    plan.Multiply();
    const std::vector<float> expected =
        side == ProductPlan::Side::kMatrix ? plain.Times(operand) : plain.TransposedTimes(operand);
    EXPECT_EQ(BitsOf(plan.product()), BitsOf(expected));
  }
}

TEST(SparseMatrix, AMirroredPlanMultipliesByTheTransposeAsAPlainLoopDoes) {
  // A grid's rows list their neighbours in the order of their edges, not by column, and the
  // values differ from those of their mirrors.
  bool outOfOrder = false;
  for (const Size size : {Size{37, 29}, Size{9, 1}, Size{61, 45}}) {
    Workspace workspace;
    BilateralGrid grid = GridOf(workspace, NoiseColours(size, 40));
    SparseMatrix& matrix = grid.blur;
    const int vertices = matrix.size();
    PlainMatrix plain = {std::vector<float>(vertices),
                         std::vector<std::vector<std::pair<int, float>>>(vertices)};
    std::vector<float> operand(vertices);
    for (int v = 0; v < vertices; ++v) {
      matrix.diagonal[v] = plain.diagonal[v] = (v % 13 - 6) / 3.0f;
      operand[v] = (v * 53 % 97 - 40) * 1.0e3f / 7.0f;
    }
    // The links of the grid come in mirrored pairs, which a mirrored plan relies on, but these
    // values give an entry and its mirror different weights. Using the matrix where its transpose
    // belongs would therefore show.
    for (int i = 0; SparseMatrix::Entry & entry : matrix.entries()) {
      entry.value = 1 + (i++ * 37 % 101) / 7.0f;
      auto& row = plain.rows[entry.row];
      outOfOrder |= !row.empty() && row.back().first > entry.column;
      row.emplace_back(entry.column, entry.value);
    }

    // The mirrored plan is derived from the plan of the same matrix, so that one has to be built
    // first.
    const ProductPlan matrixPlan = ProductPlan::Of(workspace, matrix, ProductPlan::Side::kMatrix);
    ProductPlan plan = ProductPlan::MirrorOf(workspace, matrix, matrixPlan);
    ASSERT_TRUE(plan);
    std::ranges::copy(operand, plan.operand().begin());
    plan.Multiply();
    EXPECT_EQ(BitsOf(plan.product()), BitsOf(plain.TransposedTimes(operand))) << size;
  }
  // Guards the test itself: if rows happened to be sorted by column, the harder case would go
  // untested.
  EXPECT_TRUE(outOfOrder);
}

TEST(SparseMatrix, IterationSolvesAnUnsymmetricSystemAndReportsAHopelessOne) {
  Workspace workspace;
  const SparseMatrix a = MatrixOf(workspace, {1, 2, 1}, {{0, 1, 3}, {1, 2, -4}, {2, 0, 0.5f}});
  const std::array<float, 3> solution = {100, 200, 300};
  // The system applied to the solution, for example 100 + 3 * 200 = 700 in the first row.
  const std::array<float, 3> b = {700, -800, 350};
  // Starting at the exact solution leaves nothing to correct, and the iteration must accept that
  // rather than divide by a zero residual.
  for (std::array<float, 3> x : {std::array<float, 3>{}, solution}) {
    ASSERT_TRUE(BilateralSolver_Iterate(workspace, a, b, x));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(x[i], solution[i], 0.1);
  }
  std::array<float, 3> x = {};
  // A matrix of zeros cannot produce b, so the iteration has to report failure.
  EXPECT_FALSE(BilateralSolver_Iterate(workspace, MatrixOf(workspace, {0, 0, 0}, {}), b, x));
}

TEST(SparseMatrix, IterationStepsAsThePlainOneDoes) {
  // Values of many magnitudes, so that the order in which each product and dot product is summed
  // shows in the last bits; 43 values end a lane group part-way.
  constexpr int kSize = 43;
  const TestPlane<> noise = NoisePlane({kSize, 4}, 0, 11);
  std::vector<float> diagonal(kSize);
  std::vector<float> b(kSize);
  std::vector<float> x(kSize);
  Entries entries;
  PlainMatrix plain = {std::vector<float>(kSize),
                       std::vector<std::vector<std::pair<int, float>>>(kSize)};
  for (int row = 0; row < kSize; ++row) {
    diagonal[row] = plain.diagonal[row] = 40 + noise(row, 0) / 7.0f;
    b[row] = static_cast<float>((noise(row, 1) - 128) * std::pow(1.7, row % 9));
    x[row] = (noise(row, 2) - 100) / 3.0f;
    for (const int offset : {1, 5, 17}) {
      // The offsets are at most 51 and none is a multiple of 43, so a row never names its own
      // diagonal here.
      const int column = (row + offset * (row % 3 + 1)) % kSize;
      const float value = (noise(column, 3) - 128) / (offset + 0.7f);
      entries.emplace_back(row, column, value);
      plain.rows[row].emplace_back(column, value);
    }
  }
  std::vector<float> expected = x;
  const bool converged = PlainIterate(plain, b, expected);
  Workspace workspace;
  // Whether this system converges does not matter, only that both iterations agree on it and on
  // the final bits.
  EXPECT_EQ(BilateralSolver_Iterate(workspace, MatrixOf(workspace, diagonal, entries), b, x),
            converged);
  EXPECT_EQ(BitsOf(x), BitsOf(expected));
}

TestPlane<float> EvenConfidence(Size size) {
  return PlaneFrom<float>(size, [](int, int) { return 0.5f; });
}

TEST(BilateralSolver, TwoCellsMeetWhereSmoothnessAndDataBalance) {
  // Each vertex has 64 pixels and the scale sqrt(64 / 11), so the two are tied with 16 * 64 / 11,
  // and each to its own value with 32. Their difference shrinks to 32 / (32 + 2 * 93.1) of 100.
  constexpr Size kSize = {16, 8};
  const auto map = PlaneFrom(kSize, [](int x, int) { return x < 8 ? 100 : 200; });
  Workspace workspace;
  ASSERT_EQ(BilateralSolver_Run(workspace, TestPlane<Colour>(kSize), map, EvenConfidence(kSize)),
            SolverOutcome::kSolved);
  // The remaining difference is about 14.7, so the cells settle near 142.7 and 157.3, and the
  // slice drops the fractions.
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
      // Raising one channel by 128 puts the two sides of the edge in cells that are not
      // neighbours, so smoothing cannot pass between them.
      if (truth(x, y) == 60) guide(x, y)[1] += 128;
      if (!InRange(x, 20, 35) || !InRange(y, 15, 30)) continue;
      // The wrong patch lies across the edge and is set halfway between the two true values. With
      // a confidence of 0.01 against 0.5 elsewhere, its pixels should take the value of their own
      // side.
      map(x, y) = 120;
      confidence(x, y) = 0.01f;
    }
  }
  Workspace workspace;
  ASSERT_EQ(BilateralSolver_Run(workspace, guide, map, confidence), SolverOutcome::kSolved);
  EXPECT_TRUE(PlanesMatch(map, truth, 3));
  EXPECT_TRUE(PaddingIsUnwritten(map));
}

TEST(BilateralSolver, KeepsAnEvenMapOfAnySize) {
  Workspace workspace;
  for (const Size size : kAwkwardSizes) {
    const auto even = PlaneFrom(size, [](int, int) { return 255; });
    const TestPlane<> map = PaddedCopy(even);
    EXPECT_NE(BilateralSolver_Run(workspace, TestPlane<Colour>(size), map, EvenConfidence(size)),
              SolverOutcome::kNoGrid);
    // The solution may fall just short of 255 and be cut to 254. Overshooting must not wrap round
    // to a small byte.
    EXPECT_TRUE(PlanesMatch(map, even, 1)) << size;
  }
}

// Confidences from the floor that the depth run gives them to its ceiling.
TestPlane<float> NoiseConfidence(Size size) {
  const TestPlane<> noise = NoisePlane(size, 0, 4);
  return PlaneFrom<float>(
      size, [&](int x, int y) { return std::min((noise(x, y) + 16) / 256.0f, 0.95f); });
}

void ExpectPlainSolution(ConstPlane<Colour> guide, ConstPlane<uint8_t> input,
                         ConstPlane<float> confidence, bool solves) {
  const TestPlane<> map = PaddedCopy(input);
  TestPlane<> expected = PaddedCopy(input);
  // The plain solver is first checked against the expected outcome, so that a case meant to fail
  // cannot quietly succeed in both. The maps must agree in either case.
  ASSERT_EQ(PlainSolve(guide, expected, confidence), solves);
  Workspace workspace;
  EXPECT_EQ(BilateralSolver_Run(workspace, guide, map, confidence),
            solves ? SolverOutcome::kSolved : SolverOutcome::kUnsolved);
  EXPECT_TRUE(PlanesMatch(map, expected)) << guide.size();
  EXPECT_TRUE(PaddingIsUnwritten(map));
}

TEST(BilateralSolver, EqualsThePlainRule) {
  for (const auto& [size, spread] : {std::pair{Size{37, 23}, 24},
                                     {Size{61, 45}, 64},
                                     {Size{70, 23}, 256},
                                     {Size{9, 41}, 8},
                                     {Size{400, 250}, 1}}) {
    ExpectPlainSolution(NoiseColours(size, spread), NoisePlane(size, 0, 3), NoiseConfidence(size),
                        true);
  }
  // A chain of cells that trust only the first is solved at the step that reaches its last.
  for (const int cells : {31, 32, 33}) {
    SCOPED_TRACE(testing::Message() << cells << " cells");
    const Size size = {8, 8 * cells};
    const auto ramp = PlaneFrom(size, [&](int, int y) { return y * 200 / size.height; });
    const auto trust = PlaneFrom<float>(size, [](int, int y) { return y < 8 ? 0.95f : 0.001f; });
    // A step carries the trusted value one cell further. 32 cells are still reached, while 33 need
    // more steps than the iteration allows and end as unsolved.
    ExpectPlainSolution(TestPlane<Colour>(size), ramp, trust, cells <= 32);
  }
}

TEST(BilateralSolver, SlicesOnlySolutionsThatAreBytes) {
  const std::vector<float> solutions = {255.9f, 256.0f, -0.5f,     -1.0f,  -0.0f,   0.0f,
                                        128.7f, 1e30f,  -INFINITY, NAN,    -0.999f, 255.0f,
                                        -NAN,   1e-40f, 300.0f,    -1e-40f};
  for (const Size size : kAwkwardSizes) {
    const auto splat = PlaneFrom<int32_t>(
        size, [&](int x, int y) { return (x * 7 + y * 3) % std::ssize(solutions); });
    const TestPlane<> input = NoisePlane(size);
    const TestPlane<> map = PaddedCopy(input);
    BilateralSolver_Slice(splat, solutions, map);
    EXPECT_TRUE(PlanesMatch(map, PlaneFrom(size,
                                           [&](int x, int y) {
                                             const float value = solutions[splat(x, y)];
                                             // The cut is towards zero, so -0.5 and -0.999 become
                                             // 0 and 255.9 becomes 255. For -1, 256, infinities
                                             // and NaN the pixel keeps its input, and NaN gets
                                             // there because both comparisons are false.
                                             return value > -1 && value < 256
                                                        ? static_cast<int>(value)
                                                        : input(x, y);
                                           })))
        << size;
    EXPECT_TRUE(PaddingIsUnwritten(map));
  }
}

TEST(BilateralSolver, SaysHowFarItGotWithoutMemory) {
  constexpr Size kSize = {20, 12};
  const TestPlane<Colour> guide = NoiseColours(kSize, 24);
  std::set<SolverOutcome> outcomes;
  ExpectAllOrNothing(NoisePlane(kSize), [&](Plane<uint8_t> map) {
    Workspace workspace;
    outcomes.insert(BilateralSolver_Run(workspace, guide, map, EvenConfidence(kSize)));
  });
  // Over the range of shortages the run must have ended in each of three ways: solved, unsolved
  // and without a grid.
  EXPECT_EQ(outcomes.size(), 3);
  Workspace workspace;
  // An empty image yields no grid even with plenty of memory.
  EXPECT_EQ(BilateralSolver_Run(workspace, {}, {}, {}), SolverOutcome::kNoGrid);

  // A fresh workspace asks for each piece. Only the search of vertices and edges stops the
  // refinement of the map; the splat index and the blur matrix are its first and its sixth and
  // seventh pieces.
  for (const auto& [request, outcome] : {std::pair{1, SolverOutcome::kUnsolved},
                                         {2, SolverOutcome::kNoGrid},
                                         {5, SolverOutcome::kNoGrid},
                                         {6, SolverOutcome::kUnsolved},
                                         {7, SolverOutcome::kUnsolved},
                                         {8, SolverOutcome::kNoGrid}}) {
    // Just the numbered request fails and later ones succeed, so the outcome belongs to that one
    // piece.
    const Shortage shortage(Resource::kMemory, request, Outage::kOneRequest);
    Workspace fresh;
    EXPECT_EQ(BilateralSolver_Run(fresh, guide, NoisePlane(kSize), EvenConfidence(kSize)), outcome)
        << "request " << request;
  }
}

}  // namespace
}  // namespace luvolens::test
