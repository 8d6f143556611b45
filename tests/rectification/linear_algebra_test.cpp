#include "rectification/linear_algebra.h"

#include <array>
#include <cmath>

#include "cameras.h"

namespace luvolens::test {
namespace {

TEST(RectificationLinearAlgebra, OnlySinglePrecisionSaysWhyItCannotDecompose) {
  std::array<float, 9> a = {1, 2, 3, 4, NAN, 6, 7, 8, 9}, w, v, scratch;
  std::array<double, 9> wide = {};
  const TovMatf square = WrapMatrix(3, 3, v.data());
  testing::internal::CaptureStderr();
  EXPECT_FALSE(ROVINTE_Svd({WrapMatrix(2, 3, wide.data()), {}, {}, {}}));
  EXPECT_FALSE(ROVINTE_Svdf({WrapMatrix(2, 3, a.data()), w, square, scratch}));
  EXPECT_EQ(a[0], 1);
  EXPECT_FALSE(ROVINTE_Svdf({WrapMatrix(3, 3, a.data()), w, square, scratch}));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "#rows must be > #cols \nNo convergence after 30! iterations \n");
}

TEST(RectificationLinearAlgebra, PseudoInverseOfARegularMatrixIsItsInverse) {
  const Matrix3 matrix = {2, -1, 3, 4, 7, -5, 0.5, 6, 1};
  EXPECT_TRUE(AllNear(ROVINTE_Matrix3PseudoInverse(matrix), ROVINTE_Matrix3Inverse(matrix), 1e-6));
}

TEST(RectificationLinearAlgebra, CopyingComplainsOfAnotherShape) {
  const auto wide = ROVINTE_tovCreateMatf(0, 3, 4);
  const auto tall = ROVINTE_tovCreateMatf(0, 4, 3);
  testing::internal::CaptureStdout();
  ROVINTE_MatCopy(*wide, *wide);
  ROVINTE_MatCopy(*wide, *tall);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "MatCopy error!\n");
}

TEST(RectificationLinearAlgebraDeathTest, AssertionsGiveTheSignature) {
  EXPECT_DEATH(
      ROVINTE_Matrix3GetValf({}, 0, -1),
      R"(src/linear_algebra:[0-9]+: float .*ROVINTE_Matrix3GetValf\(.*int, int\).*col < 3)");
}

}  // namespace
}  // namespace luvolens::test
