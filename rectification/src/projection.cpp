/*
 * Moves points rigidly, projects them through a lens with radial, tangential and skew terms, and
 * iterates from a pixel back to undistorted coordinates. Both loops over points turn the rotation
 * vector into a matrix once and reuse it for each point. Moved points go to a list that grows on
 * demand, projected ones to a span that the caller has sized.
 */
#include "rectification/src/projection.h"

#include <algorithm>
#include <utility>

#include "rectification/rotation.h"

namespace luvolens {
namespace {

constexpr int kUndistortIterations = 20;

Vector3f Moved(const Vector3f& point, const Matrix3f& rotation, const Vector3f& translation) {
  const Vector3f turned = Transform3(rotation, point);
  return {turned[0] + translation[0], turned[1] + translation[1], turned[2] + translation[2]};
}

// With k1 = 0.1 and the other distortion terms 0, x = 0.5 and y = 0 give r2 = 0.25 and factor =
// 1.025, so xd = 0.5125.
ImagePoint Project(const Vector3f& point, const LensModel& lens) {
  const auto [k1, k2, k3] = lens.radial;
  const auto [p1, p2] = lens.tangential;
  const float x = point[0] * (1 / point[2]);
  const float y = point[1] * (1 / point[2]);
  const float r2 = x * x + y * y;
  const float r4 = r2 * r2;
  const float factor = 1 + k1 * r2 + k2 * r4 + k3 * (r4 * r2);
  const float mixed = x * (y + y);
  const float xd = x * factor + p1 * mixed + p2 * static_cast<float>(r2 + 2.0 * x * x);
  const float yd = y * factor + p1 * static_cast<float>(r2 + 2.0 * y * y) + p2 * mixed;
  return {(xd + lens.skew * yd) * lens.intrinsics.fx + lens.intrinsics.cx,
          yd * lens.intrinsics.fy + lens.intrinsics.cy};
}

}  // namespace

// Taking the point by value keeps it valid while growth replaces the storage, even if it came from
// this list.
bool Point3fList::Append(Vector3f point) {
  if (size_ == storage_.size()) {
    // Capacity goes 0, 1, 2, 4, 8; the maximum gets it off 0. The old storage is given up only
    // once the copy is complete.
    auto grown = HeapBuffer<Vector3f>::Allocate(std::max(2 * size_, 1));
    if (!grown) return false;
    std::ranges::copy(span(), grown.data());
    storage_ = std::move(grown);
  }
  storage_[size_++] = point;
  return true;
}

bool ROVINTE_TransformPoints(std::span<const Vector3f> points, const RigidMotion& motion,
                             Point3fList& out) {
  const Matrix3f rotation = ROVINTE_RotVecToMat(motion.rvec);
  for (const Vector3f& point : points) {
    // On failure, the points appended so far stay in `out`.
    if (!out.Append(Moved(point, rotation, motion.tvec))) return false;
  }
  return true;
}

void ROVINTE_ProjectPoints(std::span<const Vector3f> points, const RigidMotion& motion,
                           const LensModel& lens, std::span<ImagePoint> imagePoints) {
  const Matrix3f rotation = ROVINTE_RotVecToMat(motion.rvec);
  for (size_t i = 0; i < imagePoints.size(); ++i) {
    imagePoints[i] = Project(Moved(points[i], rotation, motion.tvec), lens);
  }
}

Vector3f UndistortPixel(Point pixel, const LensModel& lens) {
  const auto [k1, k2, k3] = lens.radial;
  const auto [p1, p2] = lens.tangential;
  const float seenY = (pixel.y - lens.intrinsics.cy) / lens.intrinsics.fy;
  const float seenX = (pixel.x - lens.intrinsics.cx) / lens.intrinsics.fx - lens.skew * seenY;
  float x = seenX;
  float y = seenY;
  // Each pass evaluates the distortion at the latest estimate and removes it from the seen
  // position. With k1 = 0.1 alone, 0.5125 becomes 0.4994, then 0.5000.
  for (int i = 0; i < kUndistortIterations; ++i) {
    const float r2 = x * x + y * y;
    const float factor = 1 + k1 * r2 + k2 * r2 * r2 + k3 * r2 * r2 * r2;
    const float dx = 2 * p1 * x * y + p2 * (r2 + 2 * x * x);
    const float dy = p1 * (r2 + 2 * y * y) + 2 * p2 * x * y;
    x = (seenX - dx) / factor;
    y = (seenY - dy) / factor;
  }
  return {x + lens.skew * y, y, 1};
}

}  // namespace luvolens
