#include "stereo/depth_map_estimator/src/bilateral_solver.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "common/memory.h"
#include "common/simd.h"
#include "stereo/depth_map_estimator/src/bilateral_grid.h"
#include "stereo/depth_map_estimator/src/sparse_matrix.h"

namespace luvolens {
namespace {

constexpr int kNormalisationPasses = 5;
constexpr float kSmoothnessWeight = 16;
constexpr float kMinConfidence = 0.0001f;
constexpr float kMinDiagonal = 0.0001f;

using Entry = SparseMatrix::Entry;

// The values at the rows, or the columns, of four entries.
HWY_INLINE F32x4 ValuesAt(const float* values, const Entry* entries, int32_t Entry::*index) {
  F32x4 gathered = hn::Set(kF32x4, values[entries[0].*index]);
  gathered = hn::InsertLane(gathered, 1, values[entries[1].*index]);
  gathered = hn::InsertLane(gathered, 2, values[entries[2].*index]);
  return hn::InsertLane(gathered, 3, values[entries[3].*index]);
}

// The values of the matrix's entries become scale(entries, their values), four at a time.
template <typename Scale>
void ScaleEntries(SparseMatrix& a, const Scale& scale) {
  ForEachGroup<4>(
      a.entryCount,
      [&](Entry* entries) {
        F32x4 values = hn::Set(kF32x4, entries[0].value);
        values = hn::InsertLane(values, 1, entries[1].value);
        values = hn::InsertLane(values, 2, entries[2].value);
        values = hn::InsertLane(values, 3, entries[3].value);
        values = scale(std::as_const(entries), values);
        entries[0].value = hn::ExtractLane(values, 0);
        entries[1].value = hn::ExtractLane(values, 1);
        entries[2].value = hn::ExtractLane(values, 2);
        entries[3].value = hn::ExtractLane(values, 3);
      },
      a.storage.data());
}

// What each vertex gathers from its pixels.
struct DataTerm {
  std::span<float> pixelCounts;
  SparseMatrix confidences;  // Their sums, on the diagonal.
  std::span<float> targets;  // Sums of confidence times disparity.
};

// False when memory runs out.
bool Splat(Workspace& workspace, const BilateralGrid& grid, ConstPlane<uint8_t> map,
           ConstPlane<float> confidence, DataTerm& data) {
  data.pixelCounts = workspace.TakeZeroed<float>(grid.vertexCount());
  data.confidences.diagonal = workspace.TakeZeroed<float>(grid.vertexCount());
  data.targets = workspace.TakeZeroed<float>(grid.vertexCount());
  if (data.pixelCounts.empty() || !data.confidences || data.targets.empty()) return false;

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
// and gives it the diagonal of the smoothness term: the counts less the scaled blur. The scales are
// left in the operand of `blurring`, which becomes a plan of the blur matrix, for the other
// entries. False when memory runs out.
bool NormaliseBlur(Workspace& workspace, SparseMatrix& blur, std::span<const float> pixelCounts,
                   ProductPlan& blurring) {
  const int size = blur.size();
  blurring = ProductPlan::Of(workspace, blur, ProductPlan::Side::kMatrix);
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
  return true;
}

// Divides each equation's diagonal and right-hand side by the diagonal, and returns the factors,
// with which WeighEntries scales the other entries. Empty when memory runs out.
std::span<float> Precondition(Workspace& workspace, SparseMatrix& a, std::span<float> b) {
  const std::span<float> factors = workspace.Take<float>(a.size());
  if (factors.empty()) return factors;

  for (int v = 0; v < a.size(); ++v) {
    const bool scaled = std::abs(a.diagonal[v]) > kMinDiagonal;
    factors[v] = scaled ? 1 / a.diagonal[v] : 1;
    b[v] *= factors[v];
    if (scaled) a.diagonal[v] = 1;
  }
  return factors;
}

// The blur's entries become those of the preconditioned system: each is scaled by the scales of its
// row and its column, which gives the scaled blur, turned into the smoothness term, and divided as
// its row's equation was, in that order.
void WeighEntries(SparseMatrix& a, std::span<const float> scales, std::span<const float> factors) {
  const F32x4 weight = hn::Set(kF32x4, -kSmoothnessWeight);
  ScaleEntries(a, [&](const Entry* entries, F32x4 values) {
    const F32x4 smoothness =
        hn::Mul(hn::Mul(hn::Mul(values, ValuesAt(scales.data(), entries, &Entry::row)),
                        ValuesAt(scales.data(), entries, &Entry::column)),
                weight);
    return hn::Mul(smoothness, ValuesAt(factors.data(), entries, &Entry::row));
  });
}

// Each vertex's confidence-weighted mean disparity; empty when memory runs out.
std::span<float> StartValues(Workspace& workspace, const DataTerm& data) {
  const std::span<float> values = workspace.Take<float>(std::ssize(data.targets));
  for (size_t v = 0; v < values.size(); ++v) {
    const float confidence = data.confidences.diagonal[v];
    values[v] = confidence > kMinConfidence ? data.targets[v] / confidence : 0;
  }
  return values;
}

// The solutions of four pixels' vertices.
HWY_INLINE F32x4 SolutionsAt(const float* solution, const int32_t* vertices) {
  F32x4 values = hn::Set(kF32x4, solution[vertices[0]]);
  values = hn::InsertLane(values, 1, solution[vertices[1]]);
  values = hn::InsertLane(values, 2, solution[vertices[2]]);
  return hn::InsertLane(values, 3, solution[vertices[3]]);
}

}  // namespace

SolverOutcome BilateralSolver_Run(Workspace& workspace, ConstPlane<Colour> guide,
                                  Plane<uint8_t> map, ConstPlane<float> confidence) {
  const Workspace::Scope scope(workspace);
  BilateralGrid grid;
  const GridOutcome built = BilateralGrid_Build(workspace, guide, grid);
  if (built != GridOutcome::kBuilt) {
    return built == GridOutcome::kNoRoom ? SolverOutcome::kUnsolved : SolverOutcome::kNoGrid;
  }

  DataTerm data;
  ProductPlan plan;
  if (!Splat(workspace, grid, map, confidence, data) ||
      !NormaliseBlur(workspace, grid.blur, data.pixelCounts, plan)) {
    return SolverOutcome::kUnsolved;
  }
  const std::span<float> solution = StartValues(workspace, data);
  // The confidences lie on the diagonal, so the system has the entries of the blur matrix, and
  // its plan.
  SparseMatrix system = BilateralSolver_Assemble(workspace, grid.blur, data.confidences);
  if (solution.empty() || !system) return SolverOutcome::kUnsolved;
  const std::span<const float> factors = Precondition(workspace, system, data.targets);
  if (factors.empty()) return SolverOutcome::kUnsolved;
  WeighEntries(system, plan.operand(), factors);
  plan.Reweigh(system);
  if (!BilateralSolver_Iterate(workspace, system, plan, data.targets, solution)) {
    return SolverOutcome::kUnsolved;
  }
  BilateralSolver_Slice(grid.splat, solution, map);
  return SolverOutcome::kSolved;
}

// A solution is a byte when it lies above -1 and below 256, which its bits tell: their magnitude
// lies below that of 1 or of 256, as the sign bit says. The bits are compared because for the phone
// the compiler turns a comparison of float vectors into one of scalars for each lane. Not-a-number
// exceeds both.
void BilateralSolver_Slice(ConstPlane<int32_t> splat, std::span<const float> solution,
                           Plane<uint8_t> map) {
  const I32x4 magnitude = hn::Set(kI32x4, INT32_MAX);
  const I32x4 belowOne = hn::Set(kI32x4, std::bit_cast<int32_t>(1.0f));
  const I32x4 belowTop = hn::Set(kI32x4, std::bit_cast<int32_t>(256.0f));
  // The solutions of four pixels' vertices where they are bytes, and elsewhere what they keep.
  const auto solvedOrKept = [&](const int32_t* vertices, U32x4 kept) {
    const F32x4 values = SolutionsAt(solution.data(), vertices);
    const I32x4 bits = hn::BitCast(kI32x4, values);
    const I32x4 limit = hn::IfThenElse(hn::Lt(bits, hn::Zero(kI32x4)), belowOne, belowTop);
    return hn::BitCast(kU32x4,
                       hn::IfThenElse(hn::Lt(hn::And(bits, magnitude), limit),
                                      hn::ConvertTo(kI32x4, values), hn::BitCast(kI32x4, kept)));
  };
  for (int y = 0; y < map.height(); ++y) {
    ForEachGroup<8>(
        map.width(),
        [&](const int32_t* vertices, uint8_t* bytes) {
          const U16x8 kept = LoadWidened(bytes);
          StoreNarrowed(Narrow(solvedOrKept(vertices, WidenLow(kept)),
                               solvedOrKept(vertices + 4, WidenHigh(kept))),
                        bytes);
        },
        splat.Row(y), map.Row(y));
  }
}

}  // namespace luvolens
