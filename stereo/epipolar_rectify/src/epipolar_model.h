// Two pinhole cameras with one focal length, each turned a little away from an ideal pair in which
// a point has the same row in both images.
#pragma once

#include <array>
#include <span>

#include "common/geometry.h"
#include "common/matrix.h"
#include "common/matrix3.h"
#include "stereo/surf_matcher/surf_matcher.h"

namespace luvolens {

// Angles are radians: pitch about x, yaw about y, roll about the optical axis. The left camera has
// no pitch, because turning both cameras about x keeps them in line.
enum RectifyParam {
  kLeftYaw,
  kLeftRoll,
  kRightPitch,
  kRightYaw,
  kRightRoll,
  kFocalExponent,  // The focal length is (width + height) x 3^this.
  kParamCount,
};

using RectifyParams = std::array<double, kParamCount>;

struct Homographies {
  Matrix3 left = Identity3<double>();
  Matrix3 right = Identity3<double>();
};

// Where a homography puts the point (x, y).
inline std::array<double, 2> MapThrough(const Matrix3& homography, double x, double y) {
  const Vector3 mapped = Transform3(homography, {x, y, 1});
  return {mapped[0] / mapped[2], mapped[1] / mapped[2]};
}

Matrix3 rotationLeft(const RectifyParams& params);
Matrix3 rotationRight(const RectifyParams& params);

// One entry for each match: its signed Sampson distance from the model, in pixels.
void rectifyResiduals(std::span<const KelvaneMatch> matches, Size size, const RectifyParams& params,
                      TovVector& residuals);

// One row for each match: the exact derivatives of its residual.
void rectifyJacobian(std::span<const KelvaneMatch> matches, Size size, const RectifyParams& params,
                     TovMat& jacobian);

// The homographies that turn the cameras into line. The left one keeps the image centre in place;
// the right one keeps it in its column.
Homographies rectifyFinalize(Size size, const RectifyParams& params);

}  // namespace luvolens
