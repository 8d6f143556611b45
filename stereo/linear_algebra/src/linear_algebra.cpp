/*
 * Gives the matrix operations of common/ the names that stereo matching uses. Nearly all functions
 * pass their arguments straight on and add the place they were called from, for the report of a
 * failed check. That takes a real function, whereas the operations that add no such place are
 * plain references in the header. The arithmetic itself happens in the common templates.
 */
#include "stereo/linear_algebra/linear_algebra.h"

namespace luvolens {
namespace {

// Default arguments are evaluated where the call stands, so the name and line are those of the
// wrapper that writes Here(), not of this helper. Read in the body instead, they would be the same
// for all callers. The name comes without its namespace, and moving a wrapper within the file
// changes the line it reports.
AssertionSite Here(const char* function = __builtin_FUNCTION(), unsigned line = __builtin_LINE()) {
  return {"stereo/linear_algebra/src/linear_algebra", line, function};
}

}  // namespace

OwnedMatrix<TovVector> KELVANE_tovCreateVector(KbxHandle handle, uint32_t rows) {
  // The allocation itself can fail quietly; RequireAllocated turns that failure into an abort that
  // names this function.
  return RequireAllocated(AllocateVector(handle, rows), Here());
}

OwnedMatrix<TovMat> KELVANE_tovCreateMat(KbxHandle handle, uint32_t rows, uint32_t cols) {
  return RequireAllocated(AllocateMatrix<double>(handle, rows, cols), Here());
}

OwnedMatrix<TovMatI> KELVANE_tovCreateMatI(KbxHandle handle, uint32_t rows, uint32_t cols) {
  return RequireAllocated(AllocateMatrix<int32_t>(handle, rows, cols), Here());
}

OwnedMatrix<TovMatf> KELVANE_tovCreateMatf(KbxHandle handle, uint32_t rows, uint32_t cols) {
  return RequireAllocated(AllocateMatrix<float>(handle, rows, cols), Here());
}

double KELVANE_tovvGet(const TovVector& vec, uint32_t row) { return GetElement(vec, row, Here()); }

void KELVANE_tovvSet(TovVector& vec, uint32_t row, double value) {
  SetElement(vec, row, value, Here());
}

double KELVANE_tovmGet(const TovMat& mat, uint32_t row, uint32_t col) {
  return CheckedElement(mat, row, col, Here());
}

void KELVANE_tovmSet(TovMat& mat, uint32_t row, uint32_t col, double value) {
  // CheckedElement returns a reference, so the same check serves reading and writing.
  CheckedElement(mat, row, col, Here()) = value;
}

int32_t KELVANE_tovmGetI(const TovMatI& mat, uint32_t row, uint32_t col) {
  return CheckedElement(mat, row, col, Here());
}

void KELVANE_tovmSetI(TovMatI& mat, uint32_t row, uint32_t col, int32_t value) {
  CheckedElement(mat, row, col, Here()) = value;
}

float KELVANE_tovmGetf(const TovMatf& mat, uint32_t row, uint32_t col) {
  return CheckedElement(mat, row, col, Here());
}

void KELVANE_tovmSetf(TovMatf& mat, uint32_t row, uint32_t col, float value) {
  CheckedElement(mat, row, col, Here()) = value;
}

void KELVANE_tovMatMulVector(const TovMat& a, const TovVector& b, TovVector& c) {
  MultiplyByVector(a, b, c, Here());
}

void KELVANE_tovMatMul(const TovMat* a, const TovMat* b, TovMat* out) {
  // The pointers go on as they are; nothing is read through them here.
  MultiplyMatrices(a, b, out, Here());
}

void KELVANE_tovMatDotMul(const TovMat* a, const TovMat* b, TovMat* out) {
  // The element type follows from the matrices, which is why the three variants share one body.
  // With a = b = (1 2; 3 4) this gives (1 4; 9 16), where KELVANE_tovMatMul gives (7 10; 15 22).
  CombineElements<std::multiplies>(a, b, out, Here());
}

void KELVANE_tovMatDotMulI(const TovMatI* a, const TovMatI* b, TovMatI* out) {
  CombineElements<std::multiplies>(a, b, out, Here());
}

void KELVANE_tovMatDotMulf(const TovMatf* a, const TovMatf* b, TovMatf* out) {
  CombineElements<std::multiplies>(a, b, out, Here());
}

void KELVANE_tovMatAdd(const TovMat* a, const TovMat* b, TovMat* out) {
  CombineElements<std::plus>(a, b, out, Here());
}

void KELVANE_tovMatAddI(const TovMatI* a, const TovMatI* b, TovMatI* out) {
  CombineElements<std::plus>(a, b, out, Here());
}

void KELVANE_tovMatAddf(const TovMatf* a, const TovMatf* b, TovMatf* out) {
  CombineElements<std::plus>(a, b, out, Here());
}

void KELVANE_tovMatSub(const TovMat* a, const TovMat* b, TovMat* out) {
  // The operands must stay in this order, since std::minus, unlike the other two operators, is not
  // symmetric.
  CombineElements<std::minus>(a, b, out, Here());
}

void KELVANE_tovMatSubI(const TovMatI* a, const TovMatI* b, TovMatI* out) {
  CombineElements<std::minus>(a, b, out, Here());
}

void KELVANE_tovMatSubf(const TovMatf* a, const TovMatf* b, TovMatf* out) {
  CombineElements<std::minus>(a, b, out, Here());
}

void KELVANE_tovGetTranspose(const TovMat* src, TovMat* dst) { TransposeMatrix(src, dst, Here()); }

void KELVANE_tovGetTransposef(const TovMatf* src, TovMatf* dst) {
  TransposeMatrix(src, dst, Here());
}

void KELVANE_tovSwapRows(TovMat& a, int row1, int row2) { SwapRows(a, row1, row2, Here()); }

void KELVANE_tovSwapCols(TovMat& a, int col1, int col2) { SwapColumns(a, col1, col2, Here()); }

void KELVANE_tovSwapRowsf(TovMatf& a, int row1, int row2) {
  // The name is given by hand and lacks the KELVANE_ prefix that the double version reports. The
  // line still comes from the default argument.
  SwapRows(a, row1, row2, Here("tovSwapRowsf"));
}

void KELVANE_tovSwapColsf(TovMatf& a, int col1, int col2) {
  SwapColumns(a, col1, col2, Here("tovSwapColsf"));
}

double KELVANE_Vector3GetVal(const Vector3& vec, int row) {
  return vec[CheckedIndex3(row, Here())];
}

void KELVANE_Vector3SetVal(Vector3& vec, int row, double value) {
  vec[CheckedIndex3(row, Here())] = value;
}

double KELVANE_Matrix3GetVal(const Matrix3& mat, int row, int col) {
  // Row and column are checked together and become one index into the flat array.
  return mat[CheckedIndex3(row, col, Here())];
}

void KELVANE_Matrix3SetVal(Matrix3& mat, int row, int col, double value) {
  mat[CheckedIndex3(row, col, Here())] = value;
}

float KELVANE_Vector3GetValf(const Vector3f& vec, int row) {
  return vec[CheckedIndex3(row, Here())];
}

void KELVANE_Vector3SetValf(Vector3f& vec, int row, float value) {
  vec[CheckedIndex3(row, Here())] = value;
}

float KELVANE_Matrix3GetValf(const Matrix3f& mat, int row, int col) {
  return mat[CheckedIndex3(row, col, Here())];
}

void KELVANE_Matrix3SetValf(Matrix3f& mat, int row, int col, float value) {
  mat[CheckedIndex3(row, col, Here())] = value;
}

bool KELVANE_Svd(const SvdArrays<double>& arrays) {
  // Any outcome but kDone becomes false, so the caller cannot tell one kind of failure from
  // another.
  return DecomposeSingularValues(arrays) == SvdOutcome::kDone;
}

Matrix3 KELVANE_Matrix3PseudoInverse(const Matrix3& mat) {
  // The decomposition is handed over as a function, so it must keep the signature that
  // PseudoInverse3 calls.
  return PseudoInverse3(mat, KELVANE_Svd);
}

}  // namespace luvolens
