#include "stereo/depth_map_estimator/src/bilateral_solver.h"

#include <algorithm>
#include <cmath>

#include "common/memory.h"
#include "stereo/depth_map_estimator/src/bilateral_grid.h"
#include "stereo/depth_map_estimator/src/sparse_matrix.h"

namespace luvolens {
namespace {

constexpr int kNormalisationPasses = 5;
constexpr float kSmoothnessWeight = 16;
constexpr float kMinConfidence = 0.0001f;
constexpr float kMinDiagonal = 0.0001f;

// What each vertex gathers from its pixels.
struct DataTerm {
  Buffer<float> pixelCounts;
  SparseMatrix confidences;  // Their sums, on the diagonal.
  Buffer<float> targets;     // Sums of confidence times disparity.
};

// False when memory runs out.
bool Splat(const BilateralGrid& grid, ConstPlane<uint8_t> map, ConstPlane<float> confidence,
           DataTerm& data) {
  data.pixelCounts = Buffer<float>::AllocateZeroed(grid.vertexCount());
  data.confidences.diagonal = Buffer<float>::AllocateZeroed(grid.vertexCount());
  data.targets = Buffer<float>::AllocateZeroed(grid.vertexCount());
  if (!data.pixelCounts || !data.confidences || !data.targets) return false;

  for (int y = 0; y < map.height(); ++y) {
    for (int x = 0; x < map.width(); ++x) {
      const int vertex = grid.splat(x, y);
      const float weight = confidence(x, y);
      data.pixelCounts[vertex] += 1;
      data.confidences.diagonal[vertex] += weight;
      data.targets[vertex] += weight * map(x, y);
    }
  }
  return true;
}

// Scales the blur matrix from both sides so that each row sums to about its vertex's pixel count,
// and turns it into the smoothness term: the counts less the scaled blur. False when memory runs
// out.
bool TurnIntoSmoothness(SparseMatrix& blur, std::span<const float> pixelCounts) {
  const int size = blur.size();
  ProductPlan blurring = ProductPlan::Of(blur, ProductPlan::Side::kMatrix);
  if (!blurring) return false;

  const std::span<float> scales = blurring.operand();
  const std::span<const float> blurred = blurring.product();
  std::ranges::fill(scales, 1.0f);
  for (int pass = 0; pass < kNormalisationPasses; ++pass) {
    blurring.Multiply();
    for (int v = 0; v < size; ++v) scales[v] = std::sqrt(pixelCounts[v] * scales[v] / blurred[v]);
  }

  for (int v = 0; v < size; ++v) {
    blur.diagonal[v] =
        (pixelCounts[v] - scales[v] * blur.diagonal[v] * scales[v]) * kSmoothnessWeight;
  }
  for (auto& [row, column, value] : blur.entries()) {
    value = value * scales[row] * scales[column] * -kSmoothnessWeight;
  }
  return true;
}

// Divides each equation by its diagonal. False when memory runs out.
bool Precondition(SparseMatrix& a, std::span<float> b) {
  auto factors = Buffer<float>::Allocate(a.size());
  if (!factors) return false;

  for (int v = 0; v < a.size(); ++v) {
    const bool scaled = std::abs(a.diagonal[v]) > kMinDiagonal;
    factors[v] = scaled ? 1 / a.diagonal[v] : 1;
    b[v] *= factors[v];
    if (scaled) a.diagonal[v] = 1;
  }
  for (SparseMatrix::Entry& entry : a.entries()) entry.value *= factors[entry.row];
  return true;
}

// Each vertex's confidence-weighted mean disparity; empty when memory runs out.
Buffer<float> StartValues(const DataTerm& data) {
  auto values = Buffer<float>::Allocate(data.targets.size());
  for (int v = 0; v < values.size(); ++v) {
    const float confidence = data.confidences.diagonal[v];
    values[v] = confidence > kMinConfidence ? data.targets[v] / confidence : 0;
  }
  return values;
}

// A pixel whose solution is no byte keeps its value.
void Slice(ConstPlane<int32_t> splat, std::span<const float> solution, Plane<uint8_t> map) {
  for (int y = 0; y < map.height(); ++y) {
    for (int x = 0; x < map.width(); ++x) {
      const float value = solution[splat(x, y)];
      if (value > -1 && value < 256) map(x, y) = static_cast<int>(value);
    }
  }
}

}  // namespace

SolverOutcome BilateralSolver_Run(ConstPlane<Colour> guide, Plane<uint8_t> map,
                                  ConstPlane<float> confidence) {
  BilateralGrid grid;
  const GridOutcome built = BilateralGrid_Build(guide, grid);
  if (built != GridOutcome::kBuilt) {
    return built == GridOutcome::kNoRoom ? SolverOutcome::kUnsolved : SolverOutcome::kNoGrid;
  }

  DataTerm data;
  if (!Splat(grid, map, confidence, data) ||
      !TurnIntoSmoothness(grid.blur, data.pixelCounts.span())) {
    return SolverOutcome::kUnsolved;
  }
  Buffer<float> solution = StartValues(data);
  SparseMatrix system = BilateralSolver_Assemble(std::move(grid.blur), data.confidences);
  if (!solution || !system || !Precondition(system, data.targets.span()) ||
      !BilateralSolver_Iterate(system, data.targets.span(), solution.span())) {
    return SolverOutcome::kUnsolved;
  }
  Slice(grid.splat, solution.span(), map);
  return SolverOutcome::kSolved;
}

}  // namespace luvolens
