#include "stereo/surf_matcher/src/mutual_match.h"

#include <algorithm>
#include <cmath>

#include "common/simd.h"

namespace luvolens {
namespace {

// Partners lie closer than this: the horizontal plus the vertical distance, in pixels.
constexpr float kReach = 192;

// The sum of the squared differences.
int32_t Distance(const SurfDescriptor& a, const SurfDescriptor& b) {
  I32x4 sums = hn::Zero(kI32x4);
  for (size_t i = 0; i < a.size(); i += 4) {
    const I32x4 difference = hn::Sub(hn::LoadU(kI32x4, &a[i]), hn::LoadU(kI32x4, &b[i]));
    sums = hn::Add(sums, hn::Mul(difference, difference));
  }
  return hn::GetLane(hn::SumOfLanes(kI32x4, sums));
}

bool MayPair(const KelvaneKeypoint& a, const KelvaneKeypoint& b) {
  return a.laplacian == b.laplacian && std::abs(a.x - b.x) + std::abs(a.y - b.y) < kReach;
}

struct Neighbour {
  int32_t index = kNoPartner;
  int32_t distance = 0;
};

// The first of equals.
Neighbour NearestTo(const KelvaneKeypoint& keypoint, std::span<const KelvaneKeypoint> others) {
  Neighbour nearest;
  for (int index = 0; index < std::ssize(others); ++index) {
    if (!MayPair(keypoint, others[index])) continue;
    const int32_t distance = Distance(keypoint.descriptor, others[index].descriptor);
    if (nearest.index == kNoPartner || distance < nearest.distance) nearest = {index, distance};
  }
  return nearest;
}

int32_t PartnerOf(const KelvaneKeypoint& keypoint, const SurfMatchJob& job) {
  const Neighbour nearest = NearestTo(keypoint, job.right);
  if (nearest.index == kNoPartner) return kNoPartner;

  // A rival counts however far away it lies: a pattern that repeats is not to be trusted.
  const KelvaneKeypoint& partner = job.right[nearest.index];
  const auto isRival = [&](const KelvaneKeypoint& other) {
    return &other != &keypoint && other.laplacian == partner.laplacian &&
           Distance(other.descriptor, partner.descriptor) <= nearest.distance;
  };
  return std::any_of(job.left.begin(), job.left.end(), isRival) ? kNoPartner : nearest.index;
}

}  // namespace

int surfMatchRows(const SurfMatchJob& job) {
  int count = 0;
  for (int index = job.rows.begin; index < job.rows.end; ++index) {
    job.partners[index] = PartnerOf(job.left[index], job);
    if (job.partners[index] != kNoPartner) ++count;
  }
  return count;
}

}  // namespace luvolens
