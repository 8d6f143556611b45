// Stereo matching's names for the matrix operations; the headers of common/ describe them. An index
// or a shape that does not fit fails an assertion, which names the operation by its bare name.
#pragma once

#include <cstdint>

#include "common/matrix.h"
#include "common/matrix3.h"
#include "common/svd.h"

namespace luvolens {

// Creating aborts when memory runs out. Code that a host's call reaches uses AllocateMatrix,
// AllocateVector or wrapped arrays instead.
OwnedMatrix<TovVector> KELVANE_tovCreateVector(KbxHandle handle, uint32_t rows);
OwnedMatrix<TovMat> KELVANE_tovCreateMat(KbxHandle handle, uint32_t rows, uint32_t cols);
OwnedMatrix<TovMatI> KELVANE_tovCreateMatI(KbxHandle handle, uint32_t rows, uint32_t cols);
OwnedMatrix<TovMatf> KELVANE_tovCreateMatf(KbxHandle handle, uint32_t rows, uint32_t cols);
// These names are references to the common functions themselves, so they take the same arguments
// and add no call site of their own. Being inline, each is one and the same reference wherever the
// header is included.
inline constexpr auto& KELVANE_tovReleaseVector = ReleaseMatrix<TovVector>;
inline constexpr auto& KELVANE_tovReleaseMat = ReleaseMatrix<TovMat>;
inline constexpr auto& KELVANE_tovReleaseMatI = ReleaseMatrix<TovMatI>;
inline constexpr auto& KELVANE_tovReleaseMatf = ReleaseMatrix<TovMatf>;
inline constexpr auto& KELVANE_tovWrapMat = WrapMatrix<double>;

// The indices are unsigned, so a negative int passed here arrives as a huge number and not as one
// below 0.
double KELVANE_tovvGet(const TovVector& vec, uint32_t row);
void KELVANE_tovvSet(TovVector& vec, uint32_t row, double value);
double KELVANE_tovmGet(const TovMat& mat, uint32_t row, uint32_t col);
void KELVANE_tovmSet(TovMat& mat, uint32_t row, uint32_t col, double value);
int32_t KELVANE_tovmGetI(const TovMatI& mat, uint32_t row, uint32_t col);
void KELVANE_tovmSetI(TovMatI& mat, uint32_t row, uint32_t col, int32_t value);
float KELVANE_tovmGetf(const TovMatf& mat, uint32_t row, uint32_t col);
void KELVANE_tovmSetf(TovMatf& mat, uint32_t row, uint32_t col, float value);
inline constexpr auto& KELVANE_tovZeroMat = ZeroMatrix<double>;
inline constexpr auto& KELVANE_tovZeroMatf = ZeroMatrix<float>;

// The sum of squares without the root: (3, 4) gives 25, not 5.
inline constexpr auto& KELVANE_tovvNorm2 = SumOfSquares;
void KELVANE_tovMatMulVector(const TovMat& a, const TovVector& b, TovVector& c);
// The true matrix product, so the order of a and b matters. The result goes to the last argument,
// as it does in the element-wise operations.
void KELVANE_tovMatMul(const TovMat* a, const TovMat* b, TovMat* out);

// Element by element.
void KELVANE_tovMatDotMul(const TovMat* a, const TovMat* b, TovMat* out);
void KELVANE_tovMatDotMulI(const TovMatI* a, const TovMatI* b, TovMatI* out);
void KELVANE_tovMatDotMulf(const TovMatf* a, const TovMatf* b, TovMatf* out);
void KELVANE_tovMatAdd(const TovMat* a, const TovMat* b, TovMat* out);
void KELVANE_tovMatAddI(const TovMatI* a, const TovMatI* b, TovMatI* out);
void KELVANE_tovMatAddf(const TovMatf* a, const TovMatf* b, TovMatf* out);
// Each element is a minus b, so exchanging the operands flips the sign of the result.
void KELVANE_tovMatSub(const TovMat* a, const TovMat* b, TovMat* out);
void KELVANE_tovMatSubI(const TovMatI* a, const TovMatI* b, TovMatI* out);
void KELVANE_tovMatSubf(const TovMatf* a, const TovMatf* b, TovMatf* out);

// The source comes first and the destination last. For a source of 2 x 3 the transpose is 3 x 2.
void KELVANE_tovGetTranspose(const TovMat* src, TovMat* dst);
void KELVANE_tovGetTransposef(const TovMatf* src, TovMatf* dst);
// Works in place. Both indices may be equal: the factorisation behind solveLU swaps a row with
// itself when the pivot is already on the diagonal.
void KELVANE_tovSwapRows(TovMat& a, int row1, int row2);
void KELVANE_tovSwapCols(TovMat& a, int col1, int col2);
void KELVANE_tovSwapRowsf(TovMatf& a, int row1, int row2);
void KELVANE_tovSwapColsf(TovMatf& a, int col1, int col2);
// Copies floats, although the name has no f at its end.
inline constexpr auto& KELVANE_MatCopy = CopyMatrix<float>;

// The index is signed here, unlike that of the accessors for TovMat, and it is checked before the
// array is touched.
double KELVANE_Vector3GetVal(const Vector3& vec, int row);
void KELVANE_Vector3SetVal(Vector3& vec, int row, double value);
double KELVANE_Matrix3GetVal(const Matrix3& mat, int row, int col);
void KELVANE_Matrix3SetVal(Matrix3& mat, int row, int col, double value);
float KELVANE_Vector3GetValf(const Vector3f& vec, int row);
void KELVANE_Vector3SetValf(Vector3f& vec, int row, float value);
float KELVANE_Matrix3GetValf(const Matrix3f& mat, int row, int col);
void KELVANE_Matrix3SetValf(Matrix3f& mat, int row, int col, float value);

// Each name fixes the element type of one common template. The sizes are fixed at three, so there
// are no shapes to match at run time, as there are for TovMat.
inline constexpr auto& KELVANE_Vector3Dot = Dot3<double>;
inline constexpr auto& KELVANE_Vector3Dotf = Dot3<float>;
inline constexpr auto& KELVANE_Matrix3Zero = Zero3<double>;
inline constexpr auto& KELVANE_Matrix3Zerof = Zero3<float>;
inline constexpr auto& KELVANE_Matrix3Identity = Identity3<double>;
inline constexpr auto& KELVANE_Matrix3Identityf = Identity3<float>;
inline constexpr auto& KELVANE_Matrix3Det = Determinant3<double>;
inline constexpr auto& KELVANE_Matrix3Detf = Determinant3<float>;
inline constexpr auto& KELVANE_Matrix3Transpose = Transpose3<double>;
inline constexpr auto& KELVANE_Matrix3Transposef = Transpose3<float>;
inline constexpr auto& KELVANE_Matrix3Mul = Multiply3<double>;
inline constexpr auto& KELVANE_Matrix3Mulf = Multiply3<float>;
// The matrix comes first, then the vector.
inline constexpr auto& KELVANE_Matrix3MulVector = Transform3<double>;
inline constexpr auto& KELVANE_Matrix3MulVectorf = Transform3<float>;
// The inverse comes without a success flag. RowSlope, which uses the same template, tests the
// determinant first and gives up when it is below 1.
inline constexpr auto& KELVANE_Matrix3Inverse = Inverse3<double>;
inline constexpr auto& KELVANE_Matrix3Inversef = Inverse3<float>;
inline constexpr auto& KELVANE_Matrix3Add = Add3<double>;

// True on success.
bool KELVANE_Svd(const SvdArrays<double>& arrays);
// Works through KELVANE_Svd, so it also has a meaning for a matrix that is singular and has no
// inverse.
Matrix3 KELVANE_Matrix3PseudoInverse(const Matrix3& mat);

}  // namespace luvolens
