/*
 * Finds the matches whose right row follows from the left point as a * x + b * y + c, by RANSAC.
 * Each round draws three matches, solves for the model and marks all matches near it in a trial
 * mask; the fullest mask so far is copied to the caller. The mask's length sets the number of
 * matches, so both point spans must be at least as long.
 */
#include "stereo/epipolar_rectify/src/ransacFundam.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "common/assertion.h"
#include "common/memory.h"

namespace luvolens {
namespace {

constexpr int kIterations = 100;
constexpr int kFirstEarlyStop = 21;

using Points = std::span<const RansacPoint>;
using Sample = std::array<uint32_t, 3>;

class Sampler {
 public:
  explicit Sampler(uint32_t count) : count_(count) {}

  // Three different indexes below the count, unless the draws keep repeating themselves.
  std::optional<Sample> Next() {
    Sample sample = {};
    for (size_t taken = 0; taken < sample.size(); ++taken) {
      // With fewer than three matches the draws run out and the round yields no sample. The seed
      // is fixed, so equal input gives equal samples.
      const std::optional<uint32_t> index = DrawOtherThan(std::span(sample).first(taken));
      if (!index) return std::nullopt;
      sample[taken] = *index;
    }
    return sample;
  }

 private:
  static constexpr int kMaxDraws = 300;

  std::optional<uint32_t> DrawOtherThan(std::span<const uint32_t> taken) {
    for (int draw = 0; draw < kMaxDraws; ++draw) {
      // A linear congruential step, of which only the 15 bits drawn are carried to the next.
      state_ = ((state_ * 214013 + 2531011) >> 16) & 0x7FFF;
      const uint32_t index = state_ % count_;
      if (std::find(taken.begin(), taken.end(), index) == taken.end()) return index;
    }
    return std::nullopt;
  }

  uint32_t count_;
  uint32_t state_ = 20151314;
};

// The model (a, b, c) through three matches. Collinear ones give a model that fits little.
Vector3f FitModel(Points left, Points right, const Sample& sample) {
  const auto add = [](float& sum, double term) { sum = static_cast<float>(sum + term); };
  Matrix3f normal = {};
  Vector3f moments = {};
  for (const uint32_t index : sample) {
    const Vector3 point = {left[index].x, left[index].y, 1};
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 3; ++col) add(normal[3 * row + col], point[row] * point[col]);
      add(moments[row], point[row] * right[index].y);
    }
  }
  // Solves the normal equations of least squares; with three points in general position the model
  // passes through them, up to rounding.
  return Transform3(Inverse3x3f(normal), moments);
}

// Returns their number.
size_t MarkInliers(Points left, Points right, const Vector3f& model, double threshold,
                   std::span<uint8_t> mask) {
  const auto [a, b, c] = model;
  size_t count = 0;
  for (size_t k = 0; k < mask.size(); ++k) {
    const auto error = static_cast<float>((c + (a * left[k].x + b * left[k].y)) - right[k].y);
    // Stored as 1 or 0, so the sum below counts inliers. A not-a-number error compares false and
    // is no inlier.
    mask[k] = std::abs(error) < threshold;
    count += mask[k];
  }
  return count;
}

}  // namespace

Status FMatrix_RANSAC_3_Point(std::span<const RansacPoint> m0, std::span<const RansacPoint> m1,
                              std::span<uint8_t> mask, const Matrix3* fmatrix, double threshold,
                              double passRatio) {
  Require(!m0.empty() && !m1.empty() && fmatrix != nullptr && 0 < passRatio && passRatio < 1 &&
              threshold > 0,
          "m0 && m1 && fmatrix && 0 < passRatio && passRatio < 1 && threshold > 0",
          {"stereo/epipolar_rectify/src/ransacFundam", 486, __func__});

  auto trial = Buffer<uint8_t>::Allocate(std::ssize(mask));
  if (!trial) return kNoMemory;

  Sampler sampler(trial.size());
  size_t best = 0;
  for (int iteration = 0; iteration < kIterations; ++iteration) {
    const std::optional<Sample> sample = sampler.Next();
    if (!sample) continue;

    const size_t count = MarkInliers(m0, m1, FitModel(m0, m1, *sample), threshold, trial.span());
    // On a tie the earlier sample stays. If no round finds an inlier, the caller's mask is never
    // written, so it should arrive zeroed.
    if (count > best) {
      best = count;
      CopyBytes(mask.data(), trial.data(), mask.size());
    }
    // At least 22 rounds run unless a sample fails. The division is whole: of 100 matches, 67 must
    // agree to stop early.
    if (iteration >= kFirstEarlyStop && best > 2 * mask.size() / 3) break;
  }
  return kOk;
}

}  // namespace luvolens
