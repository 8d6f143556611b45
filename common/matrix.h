// Matrices and vectors of any size. Stereo matching and rectification each offer these operations
// under their own prefix; a violated precondition is reported at the `site` that they pass.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>

#include "common/assertion.h"
#include "common/memory.h"

namespace luvolens {

// A view of elements stored row by row. Like a span, it does not pass its constness on.
template <typename T>
struct MatrixOf {
  KbxHandle handle = kDefaultMemoryHandle;  // Where an owned matrix gets its memory.
  uint32_t rows = 0;
  uint32_t cols = 0;
  T* data = nullptr;

  T& operator()(uint32_t row, uint32_t col) const { return data[row * cols + col]; }
  std::span<T> span() const { return {data, rows * cols}; }
};

using TovMat = MatrixOf<double>;
using TovMatf = MatrixOf<float>;
using TovMatI = MatrixOf<int32_t>;

struct TovVector {
  KbxHandle handle = kDefaultMemoryHandle;
  uint32_t rows = 0;
  double* data = nullptr;

  double& operator[](uint32_t row) const { return data[row]; }
  std::span<double> span() const { return {data, rows}; }
};

template <typename T>
MatrixOf<T> WrapMatrix(uint32_t rows, uint32_t cols, T* elements) {
  return {kDefaultMemoryHandle, rows, cols, elements};
}

struct MatrixDeleter {
  template <typename Header>
  void operator()(Header* header) const {
    PlatformMemory::Free(header->data, header->handle);
    PlatformMemory::Free(header, header->handle);
  }
};

// A matrix or vector that owns its header and its elements.
template <typename Header>
using OwnedMatrix = std::unique_ptr<Header, MatrixDeleter>;

// Gives a copy of `shape` its `count` elements, all 0. The result is null when there are none or
// memory runs out.
template <typename Header>
[[nodiscard]] OwnedMatrix<Header> AllocateElements(const Header& shape, uint64_t count) {
  using Element = std::remove_pointer_t<decltype(shape.data)>;
  if (count > kMaxBlockBytes / sizeof(Element)) return nullptr;
  void* block = PlatformMemory::Allocate(sizeof(Header), shape.handle);
  if (block == nullptr) return nullptr;

  OwnedMatrix<Header> owned(new (block) Header(shape));
  const size_t bytes = count * sizeof(Element);
  owned->data = static_cast<Element*>(PlatformMemory::Allocate(bytes, shape.handle));
  if (owned->data == nullptr) return nullptr;
  FillBytes(owned->data, 0, bytes);
  return owned;
}

template <typename T>
[[nodiscard]] OwnedMatrix<MatrixOf<T>> AllocateMatrix(KbxHandle handle, uint32_t rows,
                                                      uint32_t cols) {
  return AllocateElements(MatrixOf<T>{handle, rows, cols}, uint64_t{rows} * cols);
}

[[nodiscard]] inline OwnedMatrix<TovVector> AllocateVector(KbxHandle handle, uint32_t rows) {
  return AllocateElements(TovVector{handle, rows}, rows);
}

// Aborts when an allocation has failed, so it is not for code that a host's call reaches.
template <typename Header>
OwnedMatrix<Header> RequireAllocated(OwnedMatrix<Header> owned, const AssertionSite& site) {
  Require(owned != nullptr,
          std::is_same_v<Header, TovVector> ? "vec && vec->data" : "mat && mat->data", site);
  return owned;
}

template <typename Header>
void ReleaseMatrix(OwnedMatrix<Header>& owned) {
  owned.reset();
}

// Accepts null.
template <typename T>
void ZeroMatrix(const MatrixOf<T>* mat) {
  if (mat != nullptr) FillBytes(mat->data, 0, mat->span().size_bytes());
}

template <typename T>
T& CheckedElement(const MatrixOf<T>& mat, uint32_t row, uint32_t col, const AssertionSite& site) {
  Require(row < mat.rows && col < mat.cols, "(row < mat->rows) && (col < mat->cols)", site);
  return mat(row, col);
}

inline double GetElement(const TovVector& vec, uint32_t row, const AssertionSite& site) {
  Require(row < vec.rows, "(row < vec->rows)", site);
  return vec[row];
}

inline void SetElement(const TovVector& vec, uint32_t row, double value,
                       const AssertionSite& site) {
  Require(row < vec.rows, "row < vec->rows", site);
  vec[row] = value;
}

inline double SumOfSquares(const TovVector& vec) {
  double sum = 0;
  for (const double element : vec.span()) sum += element * element;
  return sum;
}

// What elements are added and multiplied in: integers wrap.
template <typename T>
using ArithmeticOf = std::conditional_t<std::is_integral_v<T>, uint32_t, T>;

template <typename T>
bool HaveSameShape(const MatrixOf<T>& a, const MatrixOf<T>& b) {
  return a.rows == b.rows && a.cols == b.cols;
}

// `out` shares no elements with a factor.
template <typename T>
void MultiplyMatrices(const MatrixOf<T>* a, const MatrixOf<T>* b, const MatrixOf<T>* out,
                      const AssertionSite& site) {
  Require(a != nullptr && b != nullptr && out != nullptr, "A && B && C", site);
  Require(a->cols == b->rows && a->rows == out->rows && b->cols == out->cols,
          "A->cols == B->rows && A->rows == C->rows && B->cols == C->cols", site);
  for (uint32_t row = 0; row < out->rows; ++row) {
    for (uint32_t col = 0; col < out->cols; ++col) {
      ArithmeticOf<T> sum = 0;
      for (uint32_t k = 0; k < a->cols; ++k) {
        sum += static_cast<ArithmeticOf<T>>((*a)(row, k)) * (*b)(k, col);
      }
      (*out)(row, col) = static_cast<T>(sum);
    }
  }
}

// c = a * b.
inline void MultiplyByVector(const TovMat& a, const TovVector& b, const TovVector& c,
                             const AssertionSite& site) {
  Require(a.cols == b.rows && a.rows == c.rows, "A->cols == b->rows && A->rows == c->rows", site);
  const TovMat factor = WrapMatrix(b.rows, 1, b.data);
  const TovMat product = WrapMatrix(c.rows, 1, c.data);
  MultiplyMatrices(&a, &factor, &product, site);
}

// `Operation` is std::plus, std::minus or std::multiplies.
template <template <typename> typename Operation, typename T>
void CombineElements(const MatrixOf<T>* a, const MatrixOf<T>* b, const MatrixOf<T>* out,
                     const AssertionSite& site) {
  Require(a != nullptr && b != nullptr && out != nullptr, "A && B && C", site);
  Require(HaveSameShape(*a, *b) && HaveSameShape(*a, *out),
          "A->rows == B->rows && A->cols == B->cols && A->rows == C->rows && A->cols == C->cols",
          site);
  std::ranges::transform(a->span(), b->span(), out->data, Operation<ArithmeticOf<T>>());
}

// The two share no elements.
template <typename T>
void TransposeMatrix(const MatrixOf<T>* src, const MatrixOf<T>* dst, const AssertionSite& site) {
  Require(src != nullptr && dst != nullptr, "src && dst", site);
  Require(src->rows == dst->cols && src->cols == dst->rows,
          "src->rows == dst->cols && src->cols == dst->rows", site);
  for (uint32_t row = 0; row < src->rows; ++row) {
    for (uint32_t col = 0; col < src->cols; ++col) (*dst)(col, row) = (*src)(row, col);
  }
}

template <typename T>
void SwapRows(const MatrixOf<T>& a, uint32_t row1, uint32_t row2, const AssertionSite& site) {
  Require(row1 < a.rows && row2 < a.rows,
          "(unsigned int)row1 < A->rows && (unsigned int)row2 < A->rows", site);
  for (uint32_t col = 0; col < a.cols; ++col) std::swap(a(row1, col), a(row2, col));
}

template <typename T>
void SwapColumns(const MatrixOf<T>& a, uint32_t col1, uint32_t col2, const AssertionSite& site) {
  Require(col1 < a.cols && col2 < a.cols,
          "(unsigned int)col1 < A->cols && (unsigned int)col2 < A->cols", site);
  for (uint32_t row = 0; row < a.rows; ++row) std::swap(a(row, col1), a(row, col2));
}

// False, with nothing copied, when the shapes differ or one of the two has no elements.
template <typename T>
bool CopyMatrix(const MatrixOf<T>& src, const MatrixOf<T>& dst) {
  if (!HaveSameShape(src, dst) || src.data == nullptr || dst.data == nullptr) return false;
  if (src.data != dst.data) CopyBytes(dst.data, src.data, src.span().size_bytes());
  return true;
}

}  // namespace luvolens
