// Points in space, and where a camera sees them.
#pragma once

#include <array>
#include <span>

#include "common/memory.h"
#include "rectification/calibration_block.h"

namespace luvolens {

using ImagePoint = std::array<float, 2>;

class Point3fList {
 public:
  // False, with the list as it was, when memory runs out.
  [[nodiscard]] bool Append(Vector3f point);

  std::span<const Vector3f> span() const { return storage_.span().first(size_); }

 private:
  HeapBuffer<Vector3f> storage_;
  int size_ = 0;
};

// A rotation, then a translation.
struct RigidMotion {
  Vector3f rvec = {};
  Vector3f tvec = {};
};

struct LensModel {
  Intrinsics intrinsics;
  RadialTerms radial = {};
  TangentialTerms tangential = {};
  float skew = 0;  // In focal lengths.
};

// Appends the moved points to another list. False when memory runs out.
[[nodiscard]] bool ROVINTE_TransformPoints(std::span<const Vector3f> points,
                                           const RigidMotion& motion, Point3fList& out);

// Fills `imagePoints` from the first points, of which there must be enough. A point that moves to
// depth 0 has no finite image.
void ROVINTE_ProjectPoints(std::span<const Vector3f> points, const RigidMotion& motion,
                           const LensModel& lens, std::span<ImagePoint> imagePoints);

// The point at depth 1 that the lens shows at `pixel`.
Vector3f UndistortPixel(Point pixel, const LensModel& lens);

}  // namespace luvolens
