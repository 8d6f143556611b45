/*
 * Tests the fixed 3 x 3 inverse and the general matrix operations on small inputs with results
 * worked out by hand. The general matrices are views over arrays, so each operation's effect is
 * read from the array beneath.
 */
#include "common/matrix.h"

#include <array>
#include <cmath>

#include <gtest/gtest.h>

#include "common/matrix3.h"
#include "support/resources.h"

namespace luvolens::test {
namespace {

constexpr AssertionSite kSite = {"matrix_test", 1, "test"};

TEST(Matrix3, InverseUndoesAMatrixOrIsTheIdentity) {
  const Matrix3 matrix = {2, -1, 3, 4, 7, -5, 0.5, 6, 1};
  const Matrix3 product = Multiply3(matrix, Inverse3(matrix));
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(product[i], i % 4 == 0, 1e-14);

  // This matrix is triangular with ones before the corner, so the corner is its determinant. At
  // 2^-52 it counts as singular in both precisions, while 2^-51 below is still inverted.
  for (const float corner : {0.0f, 0x1p-52f, NAN}) {
    EXPECT_EQ(Inverse3<float>({1, 5, 0, 0, 1, 0, 0, 0, corner}), Identity3<float>());
    EXPECT_EQ(Inverse3<double>({1, 5, 0, 0, 1, 0, 0, 0, corner}), Identity3<double>());
  }
  EXPECT_EQ(Inverse3<float>({1, 0, 0, 0, 1, 0, 0, 0, 0x1p-51f})[8], 0x1p51f);
}

TEST(Matrix, AllocationGivesZeroesOrNothing) {
  ForEachShortage(Resource::kMemory, [](Shortage& shortage) {
    const auto matrix = AllocateMatrix<double>(0, 2, 3);
    ASSERT_EQ(matrix == nullptr, shortage.struck());
    if (matrix == nullptr) return;
    EXPECT_EQ(std::ranges::count(matrix->span(), 0.0), 6);
  });
  EXPECT_EQ(AllocateMatrix<float>(0, 65536, 65537), nullptr);
  EXPECT_EQ(AllocateVector(0, 0), nullptr);
}

TEST(Matrix, OblongMatricesKeepTheirRowsAndColumnsApart) {
  std::array<double, 6> a = {1, 2, 3, 4, 5, 6};
  std::array<double, 6> b = {};
  std::array<double, 4> c = {9, 9, 9, 9};
  const TovMat wide = WrapMatrix(2, 3, a.data());
  const TovMat tall = WrapMatrix(3, 2, b.data());
  const TovMat square = WrapMatrix(2, 2, c.data());

  // Both hold six elements, but 2 x 3 does not match 3 x 2.
  EXPECT_FALSE(CopyMatrix(wide, tall));
  TransposeMatrix(&wide, &tall, kSite);
  MultiplyMatrices(&wide, &tall, &square, kSite);
  // The product of the matrix and its transpose: 1 + 4 + 9 = 14, 4 + 10 + 18 = 32 and 16 + 25 + 36
  // = 77.
  EXPECT_EQ(c, (std::array<double, 4>{14, 32, 32, 77}));

  SwapRows(tall, 0, 2, kSite);
  SwapRows(tall, 1, 1, kSite);
  SwapColumns(tall, 0, 1, kSite);
  // The transpose 1 4, 2 5, 3 6 becomes 3 6, 2 5, 1 4 by rows, then each pair is swapped. Swapping
  // row 1 with itself must not alter it.
  EXPECT_EQ(b, (std::array<double, 6>{6, 3, 5, 2, 4, 1}));

  EXPECT_TRUE(CopyMatrix(wide, WrapMatrix(2, 3, b.data())));
  EXPECT_EQ(b, a);
}

TEST(Matrix, IntegersWrap) {
  int32_t large = INT32_MAX;
  int32_t result = 0;
  const TovMatI in = WrapMatrix(1, 1, &large);
  const TovMatI out = WrapMatrix(1, 1, &result);
  MultiplyMatrices(&in, &in, &out, kSite);
  // The square of 2^31 - 1 is 2^62 - 2^32 + 1, which leaves 1 modulo 2^32. The sum below, 2^32 -
  // 2, reads as -2.
  EXPECT_EQ(result, 1);
  CombineElements<std::plus>(&in, &in, &out, kSite);
  EXPECT_EQ(result, -2);
}

}  // namespace
}  // namespace luvolens::test
