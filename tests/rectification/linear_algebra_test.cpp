/*
 * Checks the matrix and vector routines of rectification, which exist for several element types
 * under parallel names. Shared templates take the functions of one type as arguments and put them
 * through the same checks, so the variants cannot drift apart unnoticed. The remaining tests fix
 * what is particular to single routines: results, refusals and the exact text they print.
 */
#include "rectification/linear_algebra.h"

#include <array>
#include <cmath>

#include "cameras.h"
#include "support/matrix_checks.h"

namespace luvolens::test {
namespace {

TEST(RectificationLinearAlgebra, EachOperationDoesWhatItsNameSays) {
  // Creation, access and arithmetic are passed together and must share an element type: double
  // here, then int, then float.
  CheckElementwise(ROVINTE_tovCreateMat, ROVINTE_tovmGet, ROVINTE_tovmSet, ROVINTE_tovMatAdd,
                   ROVINTE_tovMatSub, ROVINTE_tovMatDotMul);
  CheckElementwise(ROVINTE_tovCreateMatI, ROVINTE_tovmGetI, ROVINTE_tovmSetI, ROVINTE_tovMatAddI,
                   ROVINTE_tovMatSubI, ROVINTE_tovMatDotMulI);
  CheckElementwise(ROVINTE_tovCreateMatf, ROVINTE_tovmGetf, ROVINTE_tovmSetf, ROVINTE_tovMatAddf,
                   ROVINTE_tovMatSubf, ROVINTE_tovMatDotMulf);
  CheckRearranging(ROVINTE_tovCreateMat, ROVINTE_tovGetTranspose, ROVINTE_tovSwapRows,
                   ROVINTE_tovSwapCols);
  CheckRearranging(ROVINTE_tovCreateMatf, ROVINTE_tovGetTransposef, ROVINTE_tovSwapRowsf,
                   ROVINTE_tovSwapColsf);
  CheckProduct(ROVINTE_tovCreateMat, ROVINTE_tovMatMul);
  CheckProduct(ROVINTE_tovCreateMatI, ROVINTE_tovMatMulI);
  CheckProduct(ROVINTE_tovCreateMatf, ROVINTE_tovMatMulf);
  // The fixed-size accessors get a vector and a matrix to work on, as there is no create function
  // for them.
  CheckAccessorsOfThree(Vector3{}, ROVINTE_Vector3GetVal, ROVINTE_Vector3SetVal, Matrix3{},
                        ROVINTE_Matrix3GetVal, ROVINTE_Matrix3SetVal);
  CheckAccessorsOfThree(Vector3f{}, ROVINTE_Vector3GetValf, ROVINTE_Vector3SetValf, Matrix3f{},
                        ROVINTE_Matrix3GetValf, ROVINTE_Matrix3SetValf);
}

TEST(RectificationLinearAlgebra, VectorsAreMultipliedAndScaled) {
  std::array<double, 2> elements = {3, 4};
  const auto factor = ROVINTE_tovCreateVector(0, 2);
  const auto product = ROVINTE_tovCreateVector(0, 1);
  ROVINTE_tovvSet(*factor, 1, -2);
  ROVINTE_tovMatMulVector(ROVINTE_tovWrapMat(1, 2, elements.data()), *factor, *product);
  // Element 0 of the factor was not set and has to be 0 from creation: 3 * 0 + 4 * -2 = -8.
  EXPECT_EQ(ROVINTE_tovvGet(*product, 0), -8);
  // Scales first and then adds the 1 to each element: 1 * 2 + 1 = 3.
  EXPECT_EQ(ROVINTE_Vector3ScaleAdd({1, 2, 3}, 2, 1), (Vector3{3, 5, 7}));
}

TEST(RectificationLinearAlgebra, OnlySinglePrecisionSaysWhyItCannotDecompose) {
  std::array<float, 9> a = {1, 2, 3, 4, NAN, 6, 7, 8, 9}, w, v, scratch;
  std::array<double, 9> wide = {};
  const TovMatf square = WrapMatrix(3, 3, v.data());
  testing::internal::CaptureStderr();
  // A matrix wider than tall is refused in both precisions, here without a message. The empty work
  // areas do not matter for a refused shape.
  EXPECT_FALSE(ROVINTE_Svd({WrapMatrix(2, 3, wide.data()), {}, {}, {}}));
  EXPECT_FALSE(ROVINTE_Svdf({WrapMatrix(2, 3, a.data()), w, square, scratch}));
  // The refusal has to come before the input is touched.
  EXPECT_EQ(a[0], 1);
  // A square matrix passes the shape check, whatever the message says of rows and columns. The
  // not-a-number in its middle then keeps the iteration from converging.
  EXPECT_FALSE(ROVINTE_Svdf({WrapMatrix(3, 3, a.data()), w, square, scratch}));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "#rows must be > #cols \nNo convergence after 30! iterations \n");
}

TEST(RectificationLinearAlgebra, PseudoInverseOfARegularMatrixIsItsInverse) {
  const Matrix3 matrix = {2, -1, 3, 4, 7, -5, 0.5, 6, 1};
  // The determinant is 142, so the inverse exists and the two ways must agree.
  EXPECT_TRUE(AllNear(ROVINTE_Matrix3PseudoInverse(matrix), ROVINTE_Matrix3Inverse(matrix), 1e-6));
}

TEST(RectificationLinearAlgebra, CopyingComplainsOfAnotherShape) {
  const auto wide = ROVINTE_tovCreateMatf(0, 3, 4);
  const auto tall = ROVINTE_tovCreateMatf(0, 4, 3);
  testing::internal::CaptureStdout();
  ROVINTE_MatCopy(*wide, *wide);
  // Both matrices have 12 elements, so comparing counts would not notice the difference. The copy
  // onto itself above must stay silent.
  ROVINTE_MatCopy(*wide, *tall);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "MatCopy error!\n");
}

TEST(RectificationLinearAlgebraDeathTest, AssertionsGiveTheSignature) {
  // Row 0 is valid and -1 is below 3, so the check also has to bound the column from below. The
  // pattern leaves the line number open but wants the return and parameter types in the message.
  EXPECT_DEATH(
      ROVINTE_Matrix3GetValf({}, 0, -1),
      R"(src/linear_algebra:[0-9]+: float .*ROVINTE_Matrix3GetValf\(.*int, int\).*col < 3)");
}

}  // namespace
}  // namespace luvolens::test
