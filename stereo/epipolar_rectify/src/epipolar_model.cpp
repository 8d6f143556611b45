/*
 * Scores stereo matches against a model of two turned cameras that share a focal length. The
 * parameters become rotations and an inverse pinhole matrix, these combine into a fundamental
 * matrix, and that gives each match two epipolar lines and an error. Residuals and Jacobian are
 * built from the same lines, so a change to the matrix must reach its derivative too. The finished
 * parameters become one homography per image.
 */
#include "stereo/epipolar_rectify/src/epipolar_model.h"

#include <cmath>
#include <numbers>

namespace luvolens {
namespace {

constexpr double kFocalBase = 3;
// The natural logarithm of the base above. Change both together, or the derivative by the focal
// exponent no longer fits the focal length.
constexpr double kLogFocalBase = 1.0986122886681098;

struct Pinhole {
  double focal;
  double cx;
  double cy;

  Matrix3 Matrix() const { return {focal, 0, cx, 0, focal, cy, 0, 0, 1}; }
  Matrix3 Inverse() const {
    return {1 / focal, 0, -cx / focal, 0, 1 / focal, -cy / focal, 0, 0, 1};
  }

  // With respect to the focal exponent.
  Matrix3 InverseDerivative() const {
    // 1 / focal changes at -ln 3 times itself, and the first two rows are proportional to it. The
    // last row is constant, so its rate is 0.
    constexpr Matrix3 kRates = {-kLogFocalBase, 0, 0, 0, -kLogFocalBase, 0, 0, 0, 0};
    return Multiply3(kRates, Inverse());
  }
};

Pinhole PinholeOf(Size size, const RectifyParams& params) {
  // For a 640 x 480 image, exponent 0 gives 1120 and exponent 1 gives 3360.
  const double focal = (size.width + size.height) * std::pow(kFocalBase, params[kFocalExponent]);
  return {focal, size.width * 0.5, size.height * 0.5};
}

// The entries of a rotation about one axis, or of its derivative with respect to the angle.
struct Turn {
  double c;
  double s;
  double axis;

  static Turn By(double angle) { return {std::cos(angle), std::sin(angle), 1}; }
  static Turn DerivativeAt(double angle) {
    // A quarter turn ahead, the cosine is -sin(angle) and the sine is cos(angle), which are the
    // two derivatives. The constant 1 on the axis becomes 0.
    const Turn ahead = By(angle + std::numbers::pi / 2);
    return {ahead.c, ahead.s, 0};
  }

  Matrix3 AboutX() const { return {axis, 0, 0, 0, c, -s, 0, s, c}; }
  Matrix3 AboutY() const { return {c, 0, -s, 0, axis, 0, s, 0, c}; }
  Matrix3 AboutZ() const { return {c, -s, 0, s, c, 0, 0, 0, axis}; }
};

// One for each angle among the parameters.
using Turns = std::array<Turn, kFocalExponent>;

Turns TurnsOf(const RectifyParams& params) {
  Turns turns;
  for (size_t k = 0; k < turns.size(); ++k) turns[k] = Turn::By(params[k]);
  return turns;
}

Matrix3 LeftProduct(const Turns& turns) {
  return Multiply3(turns[kLeftRoll].AboutZ(), turns[kLeftYaw].AboutY());
}

Matrix3 RightProduct(const Turns& turns) {
  return Multiply3(Multiply3(turns[kRightRoll].AboutZ(), turns[kRightYaw].AboutY()),
                   turns[kRightPitch].AboutX());
}

// Each factor takes the pixels of one camera to rays of the ideal pair.
Matrix3 Fundamental(const Matrix3& leftRays, const Matrix3& rightRays) {
  // For rays l and r the product is l.z * r.y - l.y * r.z, which is 0 when both have the same y /
  // z, and so the same row.
  constexpr Matrix3 kCrossWithBaseline = {0, 0, 0, 0, 0, -1, 0, 1, 0};
  return Multiply3(Multiply3(Transpose3(leftRays), kCrossWithBaseline), rightRays);
}

Matrix3 FundamentalAt(Size size, const RectifyParams& params) {
  const Matrix3 inverse = PinholeOf(size, params).Inverse();
  return Fundamental(Multiply3(rotationLeft(params), inverse),
                     Multiply3(rotationRight(params), inverse));
}

Matrix3 FundamentalDerivative(Size size, const RectifyParams& params, int k) {
  const Pinhole pinhole = PinholeOf(size, params);
  const Matrix3 inverse = pinhole.Inverse();
  Turns turns = TurnsOf(params);
  const Matrix3 left = Multiply3(LeftProduct(turns), inverse);
  const Matrix3 right = Multiply3(RightProduct(turns), inverse);
  // The focal length sits in both factors, so the product rule gives two terms. An angle turns one
  // camera only and needs one.
  if (k == kFocalExponent) {
    const Matrix3 derivative = pinhole.InverseDerivative();
    return Add3(Fundamental(Multiply3(LeftProduct(turns), derivative), right),
                Fundamental(left, Multiply3(RightProduct(turns), derivative)));
  }

  // The product is linear in each turn, so swapping one for its derivative differentiates the
  // whole. The comparison below relies on the left angles coming first in the enum.
  turns[k] = Turn::DerivativeAt(params[k]);
  return k <= kLeftRoll ? Fundamental(Multiply3(LeftProduct(turns), inverse), right)
                        : Fundamental(left, Multiply3(RightProduct(turns), inverse));
}

// What a fundamental matrix, or a derivative of one, makes of a match.
struct EpipolarLines {
  Vector3 inLeft;
  Vector3 inRight;
  double error;  // 0 when each point lies on its line.
};

// Linear in the matrix: given a derivative of it, this returns the derivatives of the lines and
// the error, as rectifyJacobian needs.
EpipolarLines LinesOf(const Matrix3& fundamental, const KelvaneMatch& match) {
  const Vector3 left = {match.leftX, match.leftY, 1};
  const Vector3 inLeft = Transform3(fundamental, {match.rightX, match.rightY, 1});
  return {inLeft, Transform3(Transpose3(fundamental), left), Dot3(left, inLeft)};
}

// Over the normals of both lines.
double DotOfNormals(const EpipolarLines& a, const EpipolarLines& b) {
  return a.inLeft[0] * b.inLeft[0] + a.inLeft[1] * b.inLeft[1] + a.inRight[0] * b.inRight[0] +
         a.inRight[1] * b.inRight[1];
}

}  // namespace

Matrix3 rotationLeft(const RectifyParams& params) { return LeftProduct(TurnsOf(params)); }
Matrix3 rotationRight(const RectifyParams& params) { return RightProduct(TurnsOf(params)); }

void rectifyResiduals(std::span<const KelvaneMatch> matches, Size size, const RectifyParams& params,
                      TovVector& residuals) {
  const Matrix3 fundamental = FundamentalAt(size, params);
  for (uint32_t i = 0; i < matches.size(); ++i) {
    const EpipolarLines lines = LinesOf(fundamental, matches[i]);
    residuals[i] = lines.error / std::sqrt(DotOfNormals(lines, lines));
  }
}

void rectifyJacobian(std::span<const KelvaneMatch> matches, Size size, const RectifyParams& params,
                     TovMat& jacobian) {
  const Matrix3 fundamental = FundamentalAt(size, params);
  std::array<Matrix3, kParamCount> derivatives;
  for (int k = 0; k < kParamCount; ++k) derivatives[k] = FundamentalDerivative(size, params, k);

  for (uint32_t i = 0; i < matches.size(); ++i) {
    const EpipolarLines lines = LinesOf(fundamental, matches[i]);
    const double norm = std::sqrt(DotOfNormals(lines, lines));
    for (int k = 0; k < kParamCount; ++k) {
      const EpipolarLines change = LinesOf(derivatives[k], matches[i]);
      // The quotient rule for error / norm. The norm's own derivative is DotOfNormals(lines,
      // change) / norm, hence the third power.
      jacobian(i, k) =
          change.error / norm - lines.error * DotOfNormals(lines, change) / (norm * norm * norm);
    }
  }
}

Homographies rectifyFinalize(Size size, const RectifyParams& params) {
  const Pinhole pinhole = PinholeOf(size, params);
  const auto homography = [&](const Matrix3& projection, const Matrix3& rotation) {
    return Multiply3(Multiply3(projection, rotation), pinhole.Inverse());
  };
  const auto centreUnder = [&](const Matrix3& h) { return MapThrough(h, pinhole.cx, pinhole.cy); };

  // Both cameras pitch alike, by the angle that brings the left centre back to its row.
  const double drop =
      centreUnder(homography(pinhole.Matrix(), rotationLeft(params)))[1] - pinhole.cy;
  // This angle takes a ray at height drop / focal to height 0. Sharing it between the cameras
  // keeps their rows matched.
  const Matrix3 pitch = Turn::By(std::atan2(drop, pinhole.focal)).AboutX();

  // Then each image slides along its rows.
  const auto recentred = [&](const Matrix3& rotation) {
    Pinhole slid = pinhole;
    // If the centre lands at cx + d, this gives cx - d, which cancels the shift. With width 640
    // and a landing at 350, the new cx is 290 and the centre returns to 320.
    slid.cx = size.width - centreUnder(homography(Multiply3(pinhole.Matrix(), pitch), rotation))[0];
    return homography(Multiply3(slid.Matrix(), pitch), rotation);
  };
  return {recentred(rotationLeft(params)), recentred(rotationRight(params))};
}

}  // namespace luvolens
