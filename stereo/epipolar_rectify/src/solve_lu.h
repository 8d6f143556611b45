// Small linear systems, by LU decomposition with scaled partial pivoting.
#pragma once

#include <cstdint>
#include <span>

#include "common/matrix.h"

namespace luvolens {

inline constexpr uint32_t kMaxUnknowns = 6;

// Solves a x = b, and overwrites `a` with its factors. `a` is square, with at most kMaxUnknowns
// rows; `b` and `x` have as many entries. False, with x = b, when `a` is singular.
[[nodiscard]] bool solveLU(TovMat& a, std::span<const double> b, std::span<double> x);

}  // namespace luvolens
