// Square sparse matrices, and the two operations that the bilateral solver needs on them.
#pragma once

#include <cstdint>
#include <span>

#include "common/memory.h"

namespace luvolens {

// The diagonal is stored apart from the other entries, which follow each other row by row. Each of
// those names its row, so that a product is one flat loop: a loop per row, over a few entries,
// would spend most of its time on mispredicted branches.
struct SparseMatrix {
  struct Entry {
    int32_t row;
    int32_t column;  // Occurs once in its row.
    float value;     // Not zero.
  };

  Buffer<float> diagonal;
  Buffer<Entry> storage;
  int entryCount = 0;

  // Nothing is set. The result is empty when memory runs out.
  static SparseMatrix Allocate(int size, int64_t entryCount);

  explicit operator bool() const { return static_cast<bool>(diagonal); }
  int size() const { return diagonal.size(); }
  std::span<Entry> entries() { return storage.span().first(entryCount); }
  std::span<const Entry> entries() const { return storage.span().first(entryCount); }
};

// The sum of two matrices of one size, without the entries that cancel. A row lists the columns of
// `first`, then the further ones of `second`. The result is empty when memory runs out.
SparseMatrix BilateralSolver_Assemble(SparseMatrix first, const SparseMatrix& second);

// Solves a * x = b by biconjugate gradients, starting from `x`. False, with `x` spoilt, when the
// iteration does not converge or memory runs out.
[[nodiscard]] bool BilateralSolver_Iterate(const SparseMatrix& a, std::span<const float> b,
                                           std::span<float> x);

}  // namespace luvolens
