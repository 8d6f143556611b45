/*
 * Factors a matrix that has at least as many rows as columns into u, w and v. Householder
 * reflections first reduce it to a bidiagonal matrix and leave their vectors in u; these are then
 * multiplied out into v and u, and shifted QR sweeps remove the elements above the diagonal, last
 * column first. The steps work in place on the caller's arrays and depend on the order in Run. A 3
 * x 3 pseudoinverse builds on such a decomposition.
 */
#include "common/svd.h"

#include <algorithm>
#include <utility>

namespace luvolens {
namespace {

constexpr int kMaxSweeps = 30;  // For each singular value.
constexpr double kSmallestValueShare = 1e-5;

// The end of a row or column of a matrix, from some element on.
template <typename Real>
struct Line {
  Real* first;
  int stride;
  int size;

  Real& operator[](int index) const { return first[index * stride]; }
  // At size 1 the pointer stays put, since a step of one stride could leave the array. The rest
  // then has size 0 and is not read.
  Line Rest() const { return {size > 1 ? first + stride : first, stride, size - 1}; }
};

template <typename Real>
Line<Real> RightFrom(const MatrixOf<Real>& matrix, int row, int col) {
  return {&matrix(row, col), 1, static_cast<int>(matrix.cols) - col};
}

template <typename Real>
Line<Real> DownFrom(const MatrixOf<Real>& matrix, int row, int col) {
  return {&matrix(row, col), static_cast<int>(matrix.cols), static_cast<int>(matrix.rows) - row};
}

template <typename Real>
Real Dot(Line<Real> a, Line<Real> b) {
  Real sum = 0;
  for (int k = 0; k < a.size; ++k) sum += a[k] * b[k];
  return sum;
}

template <typename Real>
void AddMultiple(Line<Real> line, Real factor, Line<Real> addend) {
  for (int k = 0; k < line.size; ++k) line[k] += factor * addend[k];
}

template <typename Real>
void Scale(Line<Real> line, Real factor) {
  for (int k = 0; k < line.size; ++k) line[k] *= factor;
}

template <typename Real>
void Clear(Line<Real> line) {
  for (int k = 0; k < line.size; ++k) line[k] = 0;
}

template <typename Real>
void RotateColumns(const MatrixOf<Real>& matrix, int first, int second, Real c, Real s) {
  for (uint32_t row = 0; row < matrix.rows; ++row) {
    const Real x = matrix(row, first);
    const Real z = matrix(row, second);
    matrix(row, first) = x * c + z * s;
    matrix(row, second) = z * c - x * s;
  }
}

// Replaces `line` by the Householder vector that folds it into its first element, and returns the
// value of that element. Meanwhile `reflectOthers` is called with the divisor of the reflection;
// it sees the vector scaled down, which keeps the squares in range.
template <typename Real, typename ReflectOthers>
Real Reflect(Line<Real> line, ReflectOthers reflectOthers) {
  Real scale = 0;
  for (int k = 0; k < line.size; ++k) scale += std::abs(line[k]);
  // An all-zero line needs no reflection. The returned 0 ends up in w_ or rv1_, where it tells the
  // accumulating steps to skip their divisions.
  if (scale == 0) return 0;

  for (int k = 0; k < line.size; ++k) line[k] /= scale;
  const Real squares = Dot(line, line);
  const Real head = line[0];
  // The sign is opposite to the head's, so the subtraction below adds magnitudes and loses no
  // digits. For the line (3, 4) the result is -5 and the vector left behind is (8, 4).
  const Real folded = head >= 0 ? -std::sqrt(squares) : std::sqrt(squares);
  line[0] = head - folded;
  reflectOthers(head * folded - squares);
  Scale(line, scale);
  return scale * folded;
}

// Between the steps, w_ is the diagonal of a bidiagonal matrix and rv1_[i] the element above w_[i].
template <typename Real>
class Decomposition {
 public:
  Decomposition(const SvdArrays<Real>& arrays, Real (*hypotenuse)(Real, Real))
      : u_(arrays.u),
        v_(arrays.v),
        w_(arrays.w),
        rv1_(arrays.rv1),
        m_(arrays.u.rows),
        n_(arrays.u.cols),
        hypotenuse_(hypotenuse) {}

  SvdOutcome Run() {
    Bidiagonalize();
    for (int i = n_ - 1; i >= 0; --i) AccumulateRight(i);
    for (int i = n_ - 1; i >= 0; --i) AccumulateLeft(i);
    for (int k = n_ - 1; k >= 0; --k) {
      if (!Converge(k)) return SvdOutcome::kNoConvergence;
    }
    Sort();
    return SvdOutcome::kDone;
  }

 private:
  void Bidiagonalize() {
    for (int i = 0; i < n_; ++i) {
      // ReflectRow uses rv1_ from this element on as scratch space. The assignment puts the real
      // value over the first, and later passes replace the others.
      rv1_[i] = i == 0 ? 0 : ReflectRow(i - 1);
      w_[i] = ReflectColumn(i);
      norm_ = std::max(norm_, std::abs(w_[i]) + std::abs(rv1_[i]));
    }
  }

  Real ReflectColumn(int i) {
    const Line<Real> column = DownFrom(u_, i, i);
    return Reflect(column, [&](Real divisor) {
      for (int j = i + 1; j < n_; ++j) {
        const Line<Real> other = DownFrom(u_, i, j);
        AddMultiple(other, Dot(column, other) / divisor, column);
      }
    });
  }

  Real ReflectRow(int i) {
    const Line<Real> row = RightFrom(u_, i, i + 1);
    return Reflect(row, [&](Real divisor) {
      const Line<Real> scaled = {&rv1_[i + 1], 1, row.size};
      for (int k = 0; k < row.size; ++k) scaled[k] = row[k] / divisor;
      for (int j = i + 1; j < m_; ++j) {
        const Line<Real> other = RightFrom(u_, j, i + 1);
        AddMultiple(other, Dot(other, row), scaled);
      }
    });
  }

  void AccumulateRight(int i) {
    if (const int next = i + 1; next < n_) {
      const Line<Real> row = RightFrom(u_, i, next);
      const Line<Real> column = DownFrom(v_, next, i);
      // The reflection's divisor is recovered as the product of row[0] and the folded value in
      // rv1_. The column of v_ holds the scaled vector only for a while, and is cleared below.
      if (rv1_[next] != 0) {
        // Two divisions, because the product of the divisors could underflow.
        for (int k = 0; k < row.size; ++k) column[k] = row[k] / row[0] / rv1_[next];
        for (int j = next; j < n_; ++j) {
          const Line<Real> other = DownFrom(v_, next, j);
          AddMultiple(other, Dot(row, other), column);
        }
      }
      Clear(column);
      Clear(RightFrom(v_, i, next));
    }
    v_(i, i) = 1;
  }

  void AccumulateLeft(int i) {
    const Line<Real> column = DownFrom(u_, i, i);
    // This wipes the row vectors that AccumulateRight reads, so that pass must be over. It also
    // makes other[0] zero, which is why the dot product below can start at the second element.
    Clear(RightFrom(u_, i, i).Rest());
    if (w_[i] == 0) {
      Clear(column);
    } else {
      const Real inverse = 1 / w_[i];
      for (int j = i + 1; j < n_; ++j) {
        const Line<Real> other = DownFrom(u_, i, j);
        AddMultiple(other, Dot(column.Rest(), other.Rest()) / column[0] * inverse, column);
      }
      Scale(column, inverse);
    }
    // For the line (3, 4), the vector (8, 4) divided by -5 is (-1.6, -0.8), and adding 1 gives the
    // unit column (-0.6, -0.8).
    column[0] += 1;
  }

  // Negligible is what leaves the norm unchanged when added. The parameter is double, so float
  // matrices are tested in double as well: beside a norm of 1, 1e-10 still counts.
  bool IsNegligible(double value) const { return std::abs(value) + norm_ == norm_; }

  // Sweeps until w_[k] stands alone.
  bool Converge(int k) {
    for (int sweep = 0; sweep < kMaxSweeps; ++sweep) {
      const int first = SplitBlock(k);
      if (first == k) {
        if (w_[k] < 0) {
          w_[k] = -w_[k];
          Scale(DownFrom(v_, 0, k), Real{-1});
        }
        return true;
      }
      Sweep(first, k);
    }
    return false;
  }

  // Where the block that ends at `last` begins. Nothing couples it to the rows above.
  int SplitBlock(int last) {
    for (int first = last; first > 0; --first) {
      // ShiftedStart relies on these two tests: in a block of several rows they leave w_[first],
      // w_[last - 1] and rv1_[last] nonzero, and it divides by them.
      if (IsNegligible(rv1_[first])) return first;
      if (IsNegligible(w_[first - 1])) {
        CancelCoupling(first, last);
        return first;
      }
    }
    return 0;
  }

  // w_[first - 1] vanishes, so the element beside it can be chased out along its row.
  void CancelCoupling(int first, int last) {
    Real c = 0;
    Real s = 1;
    for (int i = first; i <= last; ++i) {
      const Real f = s * rv1_[i];
      // In the first pass c is 0, so the element that couples the block to the row above is
      // erased, and its whole value goes into f.
      rv1_[i] *= c;
      if (IsNegligible(f)) return;

      const Real g = w_[i];
      w_[i] = hypotenuse_(f, g);
      const Real inverse = 1 / w_[i];
      c = g * inverse;
      s = -f * inverse;
      RotateColumns(u_, first - 1, i, c, s);
    }
  }

  // The element that starts a sweep, shifted by an eigenvalue of the block's last 2 x 2 minor.
  Real ShiftedStart(int first, int last) const {
    const Real x = w_[first];
    const Real y = w_[last - 1];
    const Real z = w_[last];
    const Real g = rv1_[last - 1];
    const Real h = rv1_[last];
    const auto f = static_cast<Real>(((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y));
    const Real root = hypotenuse_(f, 1);
    return ((x - z) * (x + z) + h * (y / (f >= 0 ? f + root : f - root) - h)) / x;
  }

  // One QR step: rotations from the right and the left chase a bulge down the block.
  void Sweep(int first, int last) {
    Real f = ShiftedStart(first, last);
    Real x = w_[first];
    // Not yet a rotation: with both at 1, above and bulge each start as the full rv1_[next].
    Real c = 1;
    Real s = 1;
    for (int j = first; j < last; ++j) {
      const int next = j + 1;
      const Real above = c * rv1_[next];
      Real bulge = s * rv1_[next];
      rv1_[j] = hypotenuse_(f, bulge);
      c = f / rv1_[j];
      s = bulge / rv1_[j];
      RotateColumns(v_, j, next, c, s);

      f = x * c + above * s;
      const Real g = above * c - x * s;
      const Real y = w_[next] * c;
      bulge = w_[next] * s;
      w_[j] = hypotenuse_(f, bulge);
      // At length 0 there is nothing to fold and no valid division, so the rotation from the right
      // is used again.
      if (w_[j] != 0) {
        const Real inverse = 1 / w_[j];
        c = f * inverse;
        s = bulge * inverse;
      }
      RotateColumns(u_, j, next, c, s);
      f = c * g + s * y;
      x = c * y - s * g;
    }
    // The first pass left the length of its starting vector here, but nothing couples the block's
    // first row to the one above.
    rv1_[first] = 0;
    rv1_[last] = f;
    w_[last] = x;
  }

  void Sort() {
    for (int i = 0; i < n_; ++i) {
      const int largest = std::max_element(w_.begin() + i, w_.begin() + n_) - w_.begin();
      std::swap(w_[i], w_[largest]);
      for (int row = 0; row < m_; ++row) std::swap(u_(row, i), u_(row, largest));
      for (int row = 0; row < n_; ++row) std::swap(v_(row, i), v_(row, largest));
    }
  }

  MatrixOf<Real> u_;
  MatrixOf<Real> v_;
  std::span<Real> w_;
  std::span<Real> rv1_;
  int m_;
  int n_;
  Real (*hypotenuse_)(Real, Real);
  Real norm_ = 0;
};

}  // namespace

template <typename Real>
SvdOutcome DecomposeSingularValues(const SvdArrays<Real>& arrays, Real (*hypotenuse)(Real, Real)) {
  if (arrays.u.rows < arrays.u.cols) return SvdOutcome::kTooFewRows;
  return Decomposition<Real>(arrays, hypotenuse).Run();
}

template SvdOutcome DecomposeSingularValues(const SvdArrays<float>&, float (*)(float, float));
template SvdOutcome DecomposeSingularValues(const SvdArrays<double>&, double (*)(double, double));

Matrix3 PseudoInverse3(const Matrix3& matrix, SvdFunction<double> svd) {
  const auto [u, w, v] = Decompose3(matrix, svd);
  // Written as a negation so that a NaN is turned away too, with a zero matrix as the answer.
  if (!(w[0] > kVanishing)) return {};

  Matrix3 reciprocals = {};
  for (int i = 0; i < 3; ++i) {
    // Reciprocals of tiny values would swamp the result. With values 10, 1 and 0.00005 the limit
    // is 0.0001, so the diagonal becomes 0.1, 1 and 0.
    if (w[i] >= kSmallestValueShare * w[0]) reciprocals[4 * i] = 1 / w[i];
  }
  return Multiply3(Multiply3(v, reciprocals), Transpose3(u));
}

}  // namespace luvolens
