/*
 * Offers the matrix, vector and decomposition templates as plain functions per element type. The
 * functions that create, read, write or combine pass their arguments straight on, together with an
 * AssertionSite that At makes from the function's own signature and line, so that a check can name
 * the place it belongs to. The copy and the singular value decompositions take no site: they
 * report through a message, a returned bool or both.
 */
#include "rectification/linear_algebra.h"

#include <cstdio>

namespace luvolens {
namespace {

// The default argument is evaluated at the call, so `line` is that of the calling function. The
// signature has no such default: __PRETTY_FUNCTION__ has to be written in the caller, or it would
// name At itself.
AssertionSite At(const char* signature, unsigned line = __builtin_LINE()) {
  return {"rectification/src/linear_algebra", line, signature};
}

}  // namespace

OwnedMatrix<TovVector> ROVINTE_tovCreateVector(KbxHandle handle, uint32_t rows) {
  return RequireAllocated(AllocateVector(handle, rows), At(__PRETTY_FUNCTION__));
}

// The element type is chosen here and must agree with the returned matrix type: double for TovMat,
// int32_t for TovMatI, float for TovMatf.
OwnedMatrix<TovMat> ROVINTE_tovCreateMat(KbxHandle handle, uint32_t rows, uint32_t cols) {
  return RequireAllocated(AllocateMatrix<double>(handle, rows, cols), At(__PRETTY_FUNCTION__));
}

OwnedMatrix<TovMatI> ROVINTE_tovCreateMatI(KbxHandle handle, uint32_t rows, uint32_t cols) {
  return RequireAllocated(AllocateMatrix<int32_t>(handle, rows, cols), At(__PRETTY_FUNCTION__));
}

OwnedMatrix<TovMatf> ROVINTE_tovCreateMatf(KbxHandle handle, uint32_t rows, uint32_t cols) {
  return RequireAllocated(AllocateMatrix<float>(handle, rows, cols), At(__PRETTY_FUNCTION__));
}

double ROVINTE_tovvGet(const TovVector& vec, uint32_t row) {
  return GetElement(vec, row, At(__PRETTY_FUNCTION__));
}

void ROVINTE_tovvSet(TovVector& vec, uint32_t row, double value) {
  SetElement(vec, row, value, At(__PRETTY_FUNCTION__));
}

double ROVINTE_tovmGet(const TovMat& mat, uint32_t row, uint32_t col) {
  return CheckedElement(mat, row, col, At(__PRETTY_FUNCTION__));
}

// CheckedElement gives a reference, so the indices go through its check before the value is
// stored.
void ROVINTE_tovmSet(TovMat& mat, uint32_t row, uint32_t col, double value) {
  CheckedElement(mat, row, col, At(__PRETTY_FUNCTION__)) = value;
}

int32_t ROVINTE_tovmGetI(const TovMatI& mat, uint32_t row, uint32_t col) {
  return CheckedElement(mat, row, col, At(__PRETTY_FUNCTION__));
}

void ROVINTE_tovmSetI(TovMatI& mat, uint32_t row, uint32_t col, int32_t value) {
  CheckedElement(mat, row, col, At(__PRETTY_FUNCTION__)) = value;
}

float ROVINTE_tovmGetf(const TovMatf& mat, uint32_t row, uint32_t col) {
  return CheckedElement(mat, row, col, At(__PRETTY_FUNCTION__));
}

void ROVINTE_tovmSetf(TovMatf& mat, uint32_t row, uint32_t col, float value) {
  CheckedElement(mat, row, col, At(__PRETTY_FUNCTION__)) = value;
}

void ROVINTE_tovMatMulVector(const TovMat& a, const TovVector& b, TovVector& c) {
  MultiplyByVector(a, b, c, At(__PRETTY_FUNCTION__));
}

// The pointers are passed on untested; what null or mismatched sizes lead to is settled in
// MultiplyMatrices, with this function as the site.
void ROVINTE_tovMatMul(const TovMat* a, const TovMat* b, TovMat* out) {
  MultiplyMatrices(a, b, out, At(__PRETTY_FUNCTION__));
}

void ROVINTE_tovMatMulI(const TovMatI* a, const TovMatI* b, TovMatI* out) {
  MultiplyMatrices(a, b, out, At(__PRETTY_FUNCTION__));
}

void ROVINTE_tovMatMulf(const TovMatf* a, const TovMatf* b, TovMatf* out) {
  MultiplyMatrices(a, b, out, At(__PRETTY_FUNCTION__));
}

// Multiplies element by element, unlike ROVINTE_tovMatMul. The operation is a template argument,
// so products, sums and differences share CombineElements.
void ROVINTE_tovMatDotMul(const TovMat* a, const TovMat* b, TovMat* out) {
  CombineElements<std::multiplies>(a, b, out, At(__PRETTY_FUNCTION__));
}

void ROVINTE_tovMatDotMulI(const TovMatI* a, const TovMatI* b, TovMatI* out) {
  CombineElements<std::multiplies>(a, b, out, At(__PRETTY_FUNCTION__));
}

void ROVINTE_tovMatDotMulf(const TovMatf* a, const TovMatf* b, TovMatf* out) {
  CombineElements<std::multiplies>(a, b, out, At(__PRETTY_FUNCTION__));
}

void ROVINTE_tovMatAdd(const TovMat* a, const TovMat* b, TovMat* out) {
  CombineElements<std::plus>(a, b, out, At(__PRETTY_FUNCTION__));
}

void ROVINTE_tovMatAddI(const TovMatI* a, const TovMatI* b, TovMatI* out) {
  CombineElements<std::plus>(a, b, out, At(__PRETTY_FUNCTION__));
}

void ROVINTE_tovMatAddf(const TovMatf* a, const TovMatf* b, TovMatf* out) {
  CombineElements<std::plus>(a, b, out, At(__PRETTY_FUNCTION__));
}

void ROVINTE_tovMatSub(const TovMat* a, const TovMat* b, TovMat* out) {
  CombineElements<std::minus>(a, b, out, At(__PRETTY_FUNCTION__));
}

void ROVINTE_tovMatSubI(const TovMatI* a, const TovMatI* b, TovMatI* out) {
  CombineElements<std::minus>(a, b, out, At(__PRETTY_FUNCTION__));
}

void ROVINTE_tovMatSubf(const TovMatf* a, const TovMatf* b, TovMatf* out) {
  CombineElements<std::minus>(a, b, out, At(__PRETTY_FUNCTION__));
}

void ROVINTE_tovGetTranspose(const TovMat* src, TovMat* dst) {
  TransposeMatrix(src, dst, At(__PRETTY_FUNCTION__));
}

void ROVINTE_tovGetTransposef(const TovMatf* src, TovMatf* dst) {
  TransposeMatrix(src, dst, At(__PRETTY_FUNCTION__));
}

// Works in place: `a` is both input and result.
void ROVINTE_tovSwapRows(TovMat& a, int row1, int row2) {
  SwapRows(a, row1, row2, At(__PRETTY_FUNCTION__));
}

void ROVINTE_tovSwapCols(TovMat& a, int col1, int col2) {
  SwapColumns(a, col1, col2, At(__PRETTY_FUNCTION__));
}

void ROVINTE_tovSwapRowsf(TovMatf& a, int row1, int row2) {
  SwapRows(a, row1, row2, At(__PRETTY_FUNCTION__));
}

void ROVINTE_tovSwapColsf(TovMatf& a, int col1, int col2) {
  SwapColumns(a, col1, col2, At(__PRETTY_FUNCTION__));
}

// A failed copy is reported on standard output and nowhere else. The function returns nothing, so
// a caller cannot tell failure from success.
void ROVINTE_MatCopy(const TovMatf& src, TovMatf& dst) {
  if (!CopyMatrix(src, dst)) std::fputs("MatCopy error!\n", stdout);
}

double ROVINTE_Vector3GetVal(const Vector3& vec, int row) {
  return vec[CheckedIndex3(row, At(__PRETTY_FUNCTION__))];
}

void ROVINTE_Vector3SetVal(Vector3& vec, int row, double value) {
  vec[CheckedIndex3(row, At(__PRETTY_FUNCTION__))] = value;
}

// CheckedIndex3 turns row and column into one flat index, since a Matrix3 is indexed by a single
// number.
double ROVINTE_Matrix3GetVal(const Matrix3& mat, int row, int col) {
  return mat[CheckedIndex3(row, col, At(__PRETTY_FUNCTION__))];
}

void ROVINTE_Matrix3SetVal(Matrix3& mat, int row, int col, double value) {
  mat[CheckedIndex3(row, col, At(__PRETTY_FUNCTION__))] = value;
}

float ROVINTE_Vector3GetValf(const Vector3f& vec, int row) {
  return vec[CheckedIndex3(row, At(__PRETTY_FUNCTION__))];
}

void ROVINTE_Vector3SetValf(Vector3f& vec, int row, float value) {
  vec[CheckedIndex3(row, At(__PRETTY_FUNCTION__))] = value;
}

float ROVINTE_Matrix3GetValf(const Matrix3f& mat, int row, int col) {
  return mat[CheckedIndex3(row, col, At(__PRETTY_FUNCTION__))];
}

void ROVINTE_Matrix3SetValf(Matrix3f& mat, int row, int col, float value) {
  mat[CheckedIndex3(row, col, At(__PRETTY_FUNCTION__))] = value;
}

bool ROVINTE_Svd(const SvdArrays<double>& arrays) {
  // The lengths are computed in single precision even for double arrays, so they carry about seven
  // significant digits. Magnitudes beyond the range of float would not survive the casts either.
  const auto hypotenuse = [](double a, double b) -> double {
    return ROVINTE_Pythagf(static_cast<float>(a), static_cast<float>(b));
  };
  return DecomposeSingularValues<double>(arrays, hypotenuse) == SvdOutcome::kDone;
}

// Unlike ROVINTE_Svd, tells on standard error why it failed. Both give true for kDone alone.
bool ROVINTE_Svdf(const SvdArrays<float>& arrays) {
  const SvdOutcome outcome = DecomposeSingularValues(arrays, ROVINTE_Pythagf);
  if (outcome == SvdOutcome::kTooFewRows) std::fputs(kTooFewRowsMessage, stderr);
  if (outcome == SvdOutcome::kNoConvergence)
    std::fputs("No convergence after 30! iterations \n", stderr);
  return outcome == SvdOutcome::kDone;
}

// Relies on ROVINTE_Svd, so it inherits the single-precision lengths, and that function prints no
// reason when it fails.
Matrix3 ROVINTE_Matrix3PseudoInverse(const Matrix3& mat) {
  return PseudoInverse3(mat, ROVINTE_Svd);
}

}  // namespace luvolens
