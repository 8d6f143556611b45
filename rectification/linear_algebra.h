// Rectification's names for the matrix operations; the headers of common/ describe them. An index
// or a shape that does not fit fails an assertion, which names the operation by its signature.
#pragma once

#include <cstdint>

#include "common/matrix.h"
#include "common/matrix3.h"
#include "common/svd.h"

namespace luvolens {

// Creating aborts when memory runs out. Code that a host's call reaches uses AllocateMatrix,
// AllocateVector or wrapped arrays instead.
OwnedMatrix<TovVector> ROVINTE_tovCreateVector(KbxHandle handle, uint32_t rows);
// Rows come before columns here and in the element accessors. Both counts are uint32_t, so a
// negative int turns silently into a huge count: -1 becomes 4294967295.
OwnedMatrix<TovMat> ROVINTE_tovCreateMat(KbxHandle handle, uint32_t rows, uint32_t cols);
OwnedMatrix<TovMatI> ROVINTE_tovCreateMatI(KbxHandle handle, uint32_t rows, uint32_t cols);
OwnedMatrix<TovMatf> ROVINTE_tovCreateMatf(KbxHandle handle, uint32_t rows, uint32_t cols);
// A reference to one instance of a function template, not a wrapper: a call goes straight to that
// instance. The element type is already fixed, so nothing is deduced from the arguments and
// ordinary conversions apply. A default argument cannot be used through such a reference, so a
// caller has to pass every argument.
inline constexpr auto& ROVINTE_tovReleaseVector = ReleaseMatrix<TovVector>;
inline constexpr auto& ROVINTE_tovReleaseMat = ReleaseMatrix<TovMat>;
inline constexpr auto& ROVINTE_tovReleaseMatI = ReleaseMatrix<TovMatI>;
inline constexpr auto& ROVINTE_tovReleaseMatf = ReleaseMatrix<TovMatf>;
// Only double matrices have a wrapping name here.
inline constexpr auto& ROVINTE_tovWrapMat = WrapMatrix<double>;

// The index is unsigned, so -1 arrives as 4294967295 and is caught as too large rather than as
// negative.
double ROVINTE_tovvGet(const TovVector& vec, uint32_t row);
void ROVINTE_tovvSet(TovVector& vec, uint32_t row, double value);
double ROVINTE_tovmGet(const TovMat& mat, uint32_t row, uint32_t col);
void ROVINTE_tovmSet(TovMat& mat, uint32_t row, uint32_t col, double value);
int32_t ROVINTE_tovmGetI(const TovMatI& mat, uint32_t row, uint32_t col);
void ROVINTE_tovmSetI(TovMatI& mat, uint32_t row, uint32_t col, int32_t value);
float ROVINTE_tovmGetf(const TovMatf& mat, uint32_t row, uint32_t col);
void ROVINTE_tovmSetf(TovMatf& mat, uint32_t row, uint32_t col, float value);
inline constexpr auto& ROVINTE_tovZeroMat = ZeroMatrix<double>;
inline constexpr auto& ROVINTE_tovZeroMatf = ZeroMatrix<float>;

// The square of the length, with no root taken: (3, 4) gives 25, not 5. Compare it with squared
// limits.
inline constexpr auto& ROVINTE_tovvNorm2 = SumOfSquares;
// The caller supplies the output in its final shape: with a 2 x 3 matrix, b has 3 rows and c has
// 2.
void ROVINTE_tovMatMulVector(const TovMat& a, const TovVector& b, TovVector& c);
// The columns of a must match the rows of b: 2 x 3 times 3 x 4 needs a 2 x 4 out.
void ROVINTE_tovMatMul(const TovMat* a, const TovMat* b, TovMat* out);
// Elements are int32_t, so sums of products must stay within 2147483647; 50000 x 50000 is already
// beyond it.
void ROVINTE_tovMatMulI(const TovMatI* a, const TovMatI* b, TovMatI* out);
void ROVINTE_tovMatMulf(const TovMatf* a, const TovMatf* b, TovMatf* out);

// Element by element.
void ROVINTE_tovMatDotMul(const TovMat* a, const TovMat* b, TovMat* out);
// Unlike the matrix product, this needs the same shape for both operands and the output.
void ROVINTE_tovMatDotMulI(const TovMatI* a, const TovMatI* b, TovMatI* out);
void ROVINTE_tovMatDotMulf(const TovMatf* a, const TovMatf* b, TovMatf* out);
void ROVINTE_tovMatAdd(const TovMat* a, const TovMat* b, TovMat* out);
void ROVINTE_tovMatAddI(const TovMatI* a, const TovMatI* b, TovMatI* out);
void ROVINTE_tovMatAddf(const TovMatf* a, const TovMatf* b, TovMatf* out);
void ROVINTE_tovMatSub(const TovMat* a, const TovMat* b, TovMat* out);
void ROVINTE_tovMatSubI(const TovMatI* a, const TovMatI* b, TovMatI* out);
void ROVINTE_tovMatSubf(const TovMatf* a, const TovMatf* b, TovMatf* out);

// The shapes mirror each other: a 2 x 3 src needs a 3 x 2 dst.
void ROVINTE_tovGetTranspose(const TovMat* src, TovMat* dst);
void ROVINTE_tovGetTransposef(const TovMatf* src, TovMatf* dst);
// Works in place. Exchanging two different rows, or two columns, of a square matrix flips the sign
// of its determinant.
void ROVINTE_tovSwapRows(TovMat& a, int row1, int row2);
void ROVINTE_tovSwapCols(TovMat& a, int col1, int col2);
void ROVINTE_tovSwapRowsf(TovMatf& a, int row1, int row2);
void ROVINTE_tovSwapColsf(TovMatf& a, int col1, int col2);

// Complains on standard output when it cannot copy.
void ROVINTE_MatCopy(const TovMatf& src, TovMatf& dst);

// Fixed-size types take signed indices, unlike the accessors above; 0 to 2 are valid.
double ROVINTE_Vector3GetVal(const Vector3& vec, int row);
void ROVINTE_Vector3SetVal(Vector3& vec, int row, double value);
double ROVINTE_Matrix3GetVal(const Matrix3& mat, int row, int col);
void ROVINTE_Matrix3SetVal(Matrix3& mat, int row, int col, double value);
float ROVINTE_Vector3GetValf(const Vector3f& vec, int row);
void ROVINTE_Vector3SetValf(Vector3f& vec, int row, float value);
float ROVINTE_Matrix3GetValf(const Matrix3f& mat, int row, int col);
void ROVINTE_Matrix3SetValf(Matrix3f& mat, int row, int col, float value);

inline constexpr auto& ROVINTE_Vector3Dot = Dot3<double>;
inline constexpr auto& ROVINTE_Vector3Dotf = Dot3<float>;
// The order of the operands matters: x cross y is z, while y cross x is -z.
inline constexpr auto& ROVINTE_Vector3Cross = Cross3<double>;
inline constexpr auto& ROVINTE_Vector3Crossf = Cross3<float>;
inline constexpr auto& ROVINTE_Vector3Normalize = Normalize3<double>;
inline constexpr auto& ROVINTE_Vector3Normalizef = Normalize3<float>;
inline constexpr auto& ROVINTE_Vector3ScaleAdd = ScaleAdd3<double>;
inline constexpr auto& ROVINTE_Vector3ScaleAddf = ScaleAdd3<float>;
inline constexpr auto& ROVINTE_Matrix3Zero = Zero3<double>;
inline constexpr auto& ROVINTE_Matrix3Zerof = Zero3<float>;
inline constexpr auto& ROVINTE_Matrix3Identity = Identity3<double>;
inline constexpr auto& ROVINTE_Matrix3Identityf = Identity3<float>;
inline constexpr auto& ROVINTE_Matrix3Det = Determinant3<double>;
inline constexpr auto& ROVINTE_Matrix3Detf = Determinant3<float>;
// For a pure rotation the transpose is also the inverse, without a division by a determinant.
inline constexpr auto& ROVINTE_Matrix3Transpose = Transpose3<double>;
inline constexpr auto& ROVINTE_Matrix3Transposef = Transpose3<float>;
inline constexpr auto& ROVINTE_Matrix3Mul = Multiply3<double>;
inline constexpr auto& ROVINTE_Matrix3Mulf = Multiply3<float>;
inline constexpr auto& ROVINTE_Matrix3MulVector = Transform3<double>;
inline constexpr auto& ROVINTE_Matrix3MulVectorf = Transform3<float>;
inline constexpr auto& ROVINTE_Matrix3Inverse = Inverse3<double>;
inline constexpr auto& ROVINTE_Matrix3Inversef = Inverse3<float>;
// Exists for double only; the sum has no single-precision name here.
inline constexpr auto& ROVINTE_Matrix3Add = Add3<double>;

// Exists for float only, which carries about seven significant digits; 3 and 4 give 5.
inline constexpr auto& ROVINTE_Pythagf = Hypotenuse<float>;

// True on success. The hypotenuses are single precision, and so is the accuracy.
bool ROVINTE_Svd(const SvdArrays<double>& arrays);
// True on success. Says on standard error why it failed.
bool ROVINTE_Svdf(const SvdArrays<float>& arrays);
// Agrees with the inverse where one exists, and is defined for singular matrices too: the diagonal
// 2, 4, 0 gives 0.5, 0.25, 0. It returns the matrix alone, with no success flag like that of the
// two decompositions above.
Matrix3 ROVINTE_Matrix3PseudoInverse(const Matrix3& mat);

}  // namespace luvolens
