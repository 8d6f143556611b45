#include "stereo/linear_algebra/linear_algebra.h"

#include <gtest/gtest.h>

#include "support/resources.h"

namespace luvolens::test {
namespace {

TEST(StereoLinearAlgebra, MultipliesAVectorAndReleasesIt) {
  const auto matrix = KELVANE_tovCreateMat(0, 1, 2);
  const auto factor = KELVANE_tovCreateVector(0, 2);
  auto product = KELVANE_tovCreateVector(0, 1);
  KELVANE_tovmSet(*matrix, 0, 1, 3);
  KELVANE_tovvSet(*factor, 1, -2);
  KELVANE_tovMatMulVector(*matrix, *factor, *product);
  EXPECT_EQ(KELVANE_tovvGet(*product, 0), -6);
  EXPECT_EQ(KELVANE_tovvNorm2(*product), 36);

  KELVANE_tovReleaseVector(product);
  EXPECT_EQ(product, nullptr);
  KELVANE_tovReleaseVector(product);
  KELVANE_tovZeroMatf(nullptr);
}

TEST(StereoLinearAlgebraDeathTest, AssertionsGiveTheBareName) {
  const auto matrix = KELVANE_tovCreateMat(0, 2, 3);
  const auto floats = KELVANE_tovCreateMatf(0, 2, 3);
  EXPECT_DEATH(
      KELVANE_tovmGet(*matrix, 2, 0),
      R"(linear_algebra/src/linear_algebra:[0-9]+: KELVANE_tovmGet: .*\(row < mat->rows\))");
  EXPECT_DEATH(KELVANE_tovSwapRowsf(*floats, -1, 0), ": tovSwapRowsf: .*row1 < A->rows");
  EXPECT_DEATH(KELVANE_tovMatMul(matrix.get(), matrix.get(), matrix.get()), "A->cols == B->rows");
  EXPECT_DEATH(
      {
        const Shortage shortage(Resource::kMemory, 2);
        KELVANE_tovCreateMatI(0, 1, 1);
      },
      "KELVANE_tovCreateMatI");
}

}  // namespace
}  // namespace luvolens::test
