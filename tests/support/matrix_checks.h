// Checks that the prefixed matrix operations of a component each do what their name says.
#pragma once

#include <vector>

#include <gtest/gtest.h>

namespace luvolens::test {

// Takes a pointer-like owner, and widens to double so that the same expected values serve
// different element types.
template <typename Matrix>
std::vector<double> ElementsOf(const Matrix& matrix) {
  return {matrix->span().begin(), matrix->span().end()};
}

// The operations of one element type.
void CheckElementwise(auto create, auto get, auto set, auto add, auto subtract, auto multiply) {
  // The check counts on create giving zeros: a becomes {0, 7} and b {2, 3}, so each operation
  // yields a different pair.
  const auto a = create(0, 1, 2);
  const auto b = create(0, 1, 2);
  const auto out = create(0, 1, 2);
  set(*a, 0, 1, 7);
  set(*b, 0, 0, 2);
  set(*b, 0, 1, 3);
  EXPECT_EQ(get(*b, 0, 1), 3);

  add(a.get(), b.get(), out.get());
  EXPECT_EQ(ElementsOf(out), (std::vector<double>{2, 10}));
  subtract(a.get(), b.get(), out.get());
  EXPECT_EQ(ElementsOf(out), (std::vector<double>{-2, 4}));
  multiply(a.get(), b.get(), out.get());
  EXPECT_EQ(ElementsOf(out), (std::vector<double>{0, 21}));
}

void CheckRearranging(auto create, auto transpose, auto swapRows, auto swapCols) {
  const auto wide = create(0, 2, 3);
  const auto tall = create(0, 3, 2);
  for (int i = 0; i < 6; ++i) wide->data[i] = i;

  transpose(wide.get(), tall.get());
  EXPECT_EQ(ElementsOf(tall), (std::vector<double>{0, 3, 1, 4, 2, 5}));
  // wide is {0, 1, 2}, {3, 4, 5}. Swapping its rows gives {3, 4, 5}, {0, 1, 2}, and then swapping
  // the outer columns reverses all six.
  swapRows(*wide, 0, 1);
  swapCols(*wide, 0, 2);
  EXPECT_EQ(ElementsOf(wide), (std::vector<double>{5, 4, 3, 2, 1, 0}));
}

// The column {0, 2} times the row {3, 0} is 2 x 2, with 2 * 3 = 6 at row 1, column 0. Swapped
// operands would give a 1 x 1 product.
void CheckProduct(auto create, auto multiply) {
  const auto column = create(0, 2, 1);
  const auto row = create(0, 1, 2);
  const auto out = create(0, 2, 2);
  column->data[1] = 2;
  row->data[0] = 3;
  multiply(column.get(), row.get(), out.get());
  EXPECT_EQ(ElementsOf(out), (std::vector<double>{0, 0, 6, 0}));
}

void CheckAccessorsOfThree(auto vector, auto getComponent, auto setComponent, auto matrix,
                           auto getElement, auto setElement) {
  setComponent(vector, 2, 5);
  EXPECT_EQ(vector[2], 5);
  EXPECT_EQ(getComponent(vector, 2), 5);
  setElement(matrix, 1, 2, 7);
  // Rows are contiguous: 1 * 3 + 2 = 5.
  EXPECT_EQ(matrix[5], 7);
  EXPECT_EQ(getElement(matrix, 1, 2), 7);
}

}  // namespace luvolens::test
