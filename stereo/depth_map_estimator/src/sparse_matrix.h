// Square sparse matrices, and the operations that the bilateral solver needs on them.
#pragma once

#include <cstdint>
#include <span>

#include "common/workspace.h"

namespace luvolens {

// The diagonal is stored apart from the other entries, which follow each other row by row. Each of
// those names its row, so that a pass over them is one flat loop: a loop per row, over a few
// entries, would spend most of its time on mispredicted branches. Products go through a plan. The
// values lie in a workspace, until the scope that the matrix was taken in ends.
struct SparseMatrix {
  struct Entry {
    int32_t row;
    int32_t column;  // Occurs once in its row.
    float value;     // Not zero.
  };

  std::span<float> diagonal;
  std::span<Entry> storage;
  int entryCount = 0;

  // Nothing is set. The result is empty when memory runs out.
  static SparseMatrix Take(Workspace& workspace, int size, int64_t entryCount);

  explicit operator bool() const { return !diagonal.empty(); }
  int size() const { return static_cast<int>(diagonal.size()); }
  std::span<Entry> entries() { return storage.first(entryCount); }
  std::span<const Entry> entries() const { return storage.first(entryCount); }
};

// The product of a matrix, or of its transpose, with a vector that the plan holds. Each value is
// summed in the order of a plain loop: the diagonal's term first, then a row's entries in their
// order, or for the transpose a column's entries by ascending row. So every value rounds exactly as
// it would one at a time. The transpose is laid out apart because its plain loop is a scatter.
//
// The diagonal's terms are formed for all values at once. Then the values that have entries add
// them four at a time, one in each vector lane. The four of a lane group have the same number of
// entries, so that no lane waits on another, and the plan points at the places that it reads and
// writes, so that a term costs a load and no arithmetic on its address. Those places lie in the
// workspace that the plan was taken from, until that scope ends.
class ProductPlan {
 public:
  enum class Side { kMatrix, kTranspose };

  // The operand is not set. Empty when memory runs out.
  static ProductPlan Of(Workspace& workspace, const SparseMatrix& a, Side side);
  // The transpose's plan, when the entries of `a` come in mirrored pairs: with one in row r and
  // column c, one in row c and column r. Each column then has as many entries as its row, so the
  // transpose takes the layout of `plain`, a plan of `a` for the matrix's side, and only the order
  // within each value is laid out anew. Empty when memory runs out.
  static ProductPlan MirrorOf(Workspace& workspace, const SparseMatrix& a,
                              const ProductPlan& plain);

  explicit operator bool() const { return !targets_.empty(); }
  int size() const { return size_; }
  std::span<float> operand() { return operand_.first(size_); }
  std::span<const float> product() const { return product_.first(size_); }

  // The product of the matrix, or of its transpose, with the operand.
  void Multiply();

  // Takes the values of `a`, which has the entries of the plan's matrix in their order.
  void Reweigh(const SparseMatrix& a);

 private:
  // Consecutive groups of four values with the same number of entries.
  struct Run {
    int32_t entries;
    int32_t groups;
  };

  struct RunStart;

  // For each number of entries, and one more that marks the end. Empty when memory runs out.
  static std::span<RunStart> StartRuns(Workspace& workspace,
                                       std::span<const uint32_t> entriesOfValues);
  template <int kEntries>
  static void AddEntries(Run run, const float* const*& sources, const float*& weights,
                         float* const*& targets);
  // Sets the size, the diagonal of `a`, and the spare values. False when memory runs out.
  bool TakeValues(Workspace& workspace, const SparseMatrix& a);
  // False when memory runs out.
  bool TakeGroups(Workspace& workspace, std::span<const RunStart> starts);
  // Lets a lane that no value has read the spare zero over `steps` steps from `firstStep`.
  void LeaveLaneSpare(uint32_t firstStep, uint32_t steps, uint32_t lane);
  // Gives each value with entries its lane, and `places` the place of its first entry.
  void PlaceValues(std::span<RunStart> starts, std::span<uint32_t> places);
  // Lays out the entries of `a`, each at the next place of its value, and notes their places.
  // `places` holds each value's first place.
  void PlaceEntries(const SparseMatrix& a, Side side, std::span<uint32_t> places);

  int size_ = 0;
  std::span<float> diagonal_;
  // Each holds a spare value after the size() values: a zero that the lanes beyond the last value
  // of a run read, and the place where they leave their sums.
  std::span<float> operand_;
  std::span<float> product_;
  std::span<Run> runs_;
  int runCount_ = 0;
  // Four places for each step of a group, the groups in order and the steps of a group in the order
  // of its entries: the entries' operand values, and their weights.
  std::span<const float*> sources_;
  std::span<float> weights_;
  std::span<float*> targets_;        // Four for each group, in the product.
  std::span<uint32_t> entryPlaces_;  // Of the matrix's entries, in their order.
};

// The sum of two matrices of one size, without the entries that cancel. A row lists the columns of
// `first`, then the further ones of `second`. When `second` has no entries, the sum has those of
// `first` as they are. The result is empty when memory runs out.
SparseMatrix BilateralSolver_Assemble(Workspace& workspace, SparseMatrix first,
                                      const SparseMatrix& second);

// Solves a * x = b by biconjugate gradients, starting from `x`. False, with `x` spoilt, when the
// iteration does not converge or memory runs out.
[[nodiscard]] bool BilateralSolver_Iterate(Workspace& workspace, const SparseMatrix& a,
                                           std::span<const float> b, std::span<float> x);
// The same with `plain`, a plan of `a` that the caller made, or reweighed, for the matrix's side.
// The entries of `a` come in mirrored pairs, as for ProductPlan::MirrorOf.
[[nodiscard]] bool BilateralSolver_Iterate(Workspace& workspace, const SparseMatrix& a,
                                           ProductPlan& plain, std::span<const float> b,
                                           std::span<float> x);

}  // namespace luvolens
