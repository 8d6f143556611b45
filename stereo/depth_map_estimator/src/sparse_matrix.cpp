#include "stereo/depth_map_estimator/src/sparse_matrix.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace luvolens {
namespace {

using Entry = SparseMatrix::Entry;

constexpr float kNegligibleEntry = 1e-7f;
constexpr int kMaxIterations = 32;
constexpr float kTolerance = 0.001f;  // Of the squared residual, relative to its start.

// Removes the entries of `row` from the front of `entries`, and returns them.
std::span<const Entry> TakeRow(std::span<const Entry>& entries, int row) {
  size_t count = 0;
  while (count < entries.size() && entries[count].row == row) ++count;
  return std::exchange(entries, entries.subspan(count)).first(count);
}

// Fills the entries of `sum`, which has room for those of both. `denseRow` holds zeros.
void MergeEntries(std::span<const Entry> first, std::span<const Entry> second,
                  std::span<float> denseRow, SparseMatrix& sum) {
  sum.entryCount = 0;
  for (int row = 0; row < sum.size(); ++row) {
    const std::span<const Entry> parts[] = {TakeRow(first, row), TakeRow(second, row)};
    for (const auto part : parts) {
      for (const Entry& entry : part) denseRow[entry.column] += entry.value;
    }
    for (const auto part : parts) {
      for (const Entry& entry : part) {
        const float value = std::exchange(denseRow[entry.column], 0.0f);
        if (std::abs(value) > kNegligibleEntry) {
          sum.storage[sum.entryCount++] = {row, entry.column, value};
        }
      }
    }
  }
}

// The iteration runs on the matrix and, as a shadow, on its transpose.
struct Twin {
  float plain;
  float shadow;
};

// The plain halves are multiplied by the matrix, the shadows by its transpose.
void Multiply(const SparseMatrix& a, const Twin* in, Twin* out) {
  const float* diagonal = a.diagonal.data();
  for (int i = 0; i < a.size(); ++i) {
    out[i] = {diagonal[i] * in[i].plain, diagonal[i] * in[i].shadow};
  }
  for (const auto [row, column, value] : a.entries()) {
    out[row].plain += value * in[column].plain;
    out[column].shadow += value * in[row].shadow;
  }
}

}  // namespace

SparseMatrix SparseMatrix::Allocate(int size, int64_t entryCount) {
  SparseMatrix matrix;
  matrix.diagonal = Buffer<float>::Allocate(size);
  if (!matrix.diagonal || !matrix.storage.Reserve(entryCount)) return {};
  matrix.entryCount = matrix.storage.size();
  return matrix;
}

SparseMatrix BilateralSolver_Assemble(SparseMatrix first, const SparseMatrix& second) {
  for (int i = 0; i < first.size(); ++i) first.diagonal[i] += second.diagonal[i];
  if (second.entryCount == 0) return first;

  SparseMatrix sum = SparseMatrix::Allocate(first.size(), first.entryCount + second.entryCount);
  auto denseRow = HeapBuffer<float>::AllocateZeroed(first.size());
  if (!sum || !denseRow) return {};
  sum.diagonal = std::move(first.diagonal);
  MergeEntries(first.entries(), second.entries(), denseRow.span(), sum);
  return sum;
}

bool BilateralSolver_Iterate(const SparseMatrix& a, std::span<const float> b, std::span<float> x) {
  const int size = a.size();
  auto work = Buffer<Twin>::Allocate(int64_t{3} * size);
  if (!work) return false;
  Twin* residual = work.data();
  Twin* direction = residual + size;
  Twin* product = direction + size;

  for (int i = 0; i < size; ++i) direction[i] = {x[i], 0};
  Multiply(a, direction, product);
  float rho = 0;
  for (int i = 0; i < size; ++i) {
    const float r = b[i] - product[i].plain;
    residual[i] = direction[i] = {r, r};
    rho += r * r;
  }
  if (rho == 0) return true;  // The start is the solution; a step from it would be 0 / 0.
  const float tolerance = kTolerance * std::max(rho, 1.0f);

  for (int iteration = 0; iteration < kMaxIterations; ++iteration) {
    Multiply(a, direction, product);
    float curvature = 0;
    for (int i = 0; i < size; ++i) curvature += direction[i].shadow * product[i].plain;

    const float alpha = rho / curvature;
    const float previousRho = std::exchange(rho, 0.0f);
    for (int i = 0; i < size; ++i) {
      x[i] += alpha * direction[i].plain;
      residual[i].plain -= alpha * product[i].plain;
      residual[i].shadow -= alpha * product[i].shadow;
      rho += residual[i].plain * residual[i].shadow;
    }
    if (std::abs(rho) < tolerance) return true;

    const float beta = rho / previousRho;
    for (int i = 0; i < size; ++i) {
      direction[i] = {residual[i].plain + beta * direction[i].plain,
                      residual[i].shadow + beta * direction[i].shadow};
    }
  }
  return false;
}

}  // namespace luvolens
