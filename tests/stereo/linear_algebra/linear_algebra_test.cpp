/*
 * Passes matrix and vector functions for double, int and float elements to shared checks as
 * arguments, so one check body serves several element types. Separate tests then cover precision,
 * releasing, null arguments and the text printed when an assertion stops the process. Created
 * matrices and vectors sit in owning pointers, which most calls dereference.
 */
#include "stereo/linear_algebra/linear_algebra.h"

#include <gtest/gtest.h>

#include "support/matrix_checks.h"
#include "support/resources.h"

namespace luvolens::test {
namespace {

TEST(StereoLinearAlgebra, EachOperationDoesWhatItsNameSays) {
  CheckElementwise(KELVANE_tovCreateMat, KELVANE_tovmGet, KELVANE_tovmSet, KELVANE_tovMatAdd,
                   KELVANE_tovMatSub, KELVANE_tovMatDotMul);
  CheckElementwise(KELVANE_tovCreateMatI, KELVANE_tovmGetI, KELVANE_tovmSetI, KELVANE_tovMatAddI,
                   KELVANE_tovMatSubI, KELVANE_tovMatDotMulI);
  CheckElementwise(KELVANE_tovCreateMatf, KELVANE_tovmGetf, KELVANE_tovmSetf, KELVANE_tovMatAddf,
                   KELVANE_tovMatSubf, KELVANE_tovMatDotMulf);
  CheckRearranging(KELVANE_tovCreateMat, KELVANE_tovGetTranspose, KELVANE_tovSwapRows,
                   KELVANE_tovSwapCols);
  CheckRearranging(KELVANE_tovCreateMatf, KELVANE_tovGetTransposef, KELVANE_tovSwapRowsf,
                   KELVANE_tovSwapColsf);
  CheckProduct(KELVANE_tovCreateMat, KELVANE_tovMatMul);
  CheckAccessorsOfThree(Vector3{}, KELVANE_Vector3GetVal, KELVANE_Vector3SetVal, Matrix3{},
                        KELVANE_Matrix3GetVal, KELVANE_Matrix3SetVal);
  CheckAccessorsOfThree(Vector3f{}, KELVANE_Vector3GetValf, KELVANE_Vector3SetValf, Matrix3f{},
                        KELVANE_Matrix3GetValf, KELVANE_Matrix3SetValf);
}

TEST(StereoLinearAlgebra, PseudoInverseHasDoublePrecision) {
  // The determinant is 142, so the matrix is invertible and its pseudoinverse must equal its
  // inverse. Rounding to single precision on the way would leave errors far above 1e-14.
  const Matrix3 matrix = {2, -1, 3, 4, 7, -5, 0.5, 6, 1};
  const Matrix3 pseudoInverse = KELVANE_Matrix3PseudoInverse(matrix);
  const Matrix3 inverse = KELVANE_Matrix3Inverse(matrix);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(pseudoInverse[i], inverse[i], 1e-14);
}

TEST(StereoLinearAlgebra, MultipliesAVectorAndReleasesIt) {
  const auto matrix = KELVANE_tovCreateMat(0, 1, 2);
  const auto factor = KELVANE_tovCreateVector(0, 2);
  auto product = KELVANE_tovCreateVector(0, 1);
  // One element of each operand is set. The result 3 x -2 = -6 needs the others to count as zero.
  KELVANE_tovmSet(*matrix, 0, 1, 3);
  KELVANE_tovvSet(*factor, 1, -2);
  KELVANE_tovMatMulVector(*matrix, *factor, *product);
  EXPECT_EQ(KELVANE_tovvGet(*product, 0), -6);
  EXPECT_EQ(KELVANE_tovvNorm2(*product), 36);

  KELVANE_tovReleaseVector(product);
  EXPECT_EQ(product, nullptr);
  // The first release has set the pointer to null, and a second one must accept that.
  KELVANE_tovReleaseVector(product);
  KELVANE_tovZeroMatf(nullptr);
}

TEST(StereoLinearAlgebraDeathTest, AssertionsGiveTheBareName) {
  const auto matrix = KELVANE_tovCreateMat(0, 2, 3);
  const auto floats = KELVANE_tovCreateMatf(0, 2, 3);
  EXPECT_DEATH(
      KELVANE_tovmGet(*matrix, 2, 0),
      R"(linear_algebra/src/linear_algebra:[0-9]+: KELVANE_tovmGet: .*\(row < mat->rows\))");
  // A negative row must fail too, although the quoted part of the condition names only the upper
  // bound.
  EXPECT_DEATH(KELVANE_tovSwapRowsf(*floats, -1, 0), ": tovSwapRowsf: .*row1 < A->rows");
  EXPECT_DEATH(KELVANE_tovMatMul(matrix.get(), matrix.get(), matrix.get()), "A->cols == B->rows");
  // The statement of a death test runs in a child process, so the shortage does not reach later
  // tests.
  EXPECT_DEATH(
      {
        const Shortage shortage(Resource::kMemory, 2);
        KELVANE_tovCreateMatI(0, 1, 1);
      },
      "KELVANE_tovCreateMatI");
}

}  // namespace
}  // namespace luvolens::test
