/*
 * Copies the caller's faces for an effect to keep, and turns faces into ellipses about the heads
 * for the kernels. KernelFacesOf takes its ellipses from GlimoraFaceEllipses and stores each
 * semi-axis as a coefficient; the weights that CopyFaces corrects play no part in them.
 */
#include "effects/src/faces.h"

#include <algorithm>

namespace luvolens {
namespace {

constexpr float kNegligibleWeight = 0.001f;

// A head, in half-sizes of its face's rectangle.
constexpr float kHeadWidth = 1.8f;
constexpr float kHeadHeight = 2.4f;

constexpr float kNegligibleSquare = 0.01f;

float CoefficientOf(float semiAxis) {
  const float square = semiAxis * semiAxis;
  // A semi-axis of 50 gives 1 / 2500 = 0.0004. A square of 0.01 or less is given back undivided,
  // so an axis of 0 yields 0 and no division by zero.
  return square > kNegligibleSquare ? 1 / square : square;
}

}  // namespace

GlimoraStatus CopyFaces(const FaceRect* faces, int32_t count, HeapBuffer<FaceRect>& copy) {
  if (faces == nullptr || count < 1) {
    copy = {};
    return GlimoraStatus::kSuccess;
  }
  if (copy.size() != count) copy = HeapBuffer<FaceRect>::Allocate(count);
  if (!copy) return GlimoraStatus::kOutOfMemory;

  std::transform(faces, faces + count, copy.data(), [](FaceRect face) {
    // The negated comparison also catches a NaN weight, which becomes 1.
    if (!(face.weight > kNegligibleWeight)) face.weight = 1;
    return face;
  });
  return GlimoraStatus::kSuccess;
}

GlimoraStatus GlimoraFaceEllipses(std::span<const FaceRect> faces,
                                  std::span<FaceEllipse> ellipses) {
  if (faces.empty() || ellipses.size() < faces.size()) return GlimoraStatus::kBadInput;

  const bool sideways = IsTurnedSideways(faces.front().code);
  std::transform(faces.begin(), faces.end(), ellipses.begin(), [=](const FaceRect& face) {
    const Rect rect = face.rect();
    // An upright face of 100 x 120 gets semi-axes of 1.8 * 50 = 90 and 2.4 * 60 = 144; turned
    // sideways, it gets 120 and 108.
    return FaceEllipse{rect.centre(), (sideways ? kHeadHeight : kHeadWidth) * (rect.width() / 2),
                       (sideways ? kHeadWidth : kHeadHeight) * (rect.height() / 2)};
  });
  return GlimoraStatus::kSuccess;
}

KernelFaces KernelFacesOf(std::span<const FaceRect> faces) {
  KernelFaces result = {.count = std::min(static_cast<int>(faces.size()), kMaxKernelFaces)};
  std::array<FaceEllipse, kMaxKernelFaces> ellipses;
  if (!result.HasEllipses() ||
      GlimoraFaceEllipses(faces.first(result.count), ellipses) != GlimoraStatus::kSuccess) {
    return result;
  }
  for (int i = 0; i < result.count; ++i) {
    result.coefficientX[i] = CoefficientOf(ellipses[i].semiX);
    result.coefficientY[i] = CoefficientOf(ellipses[i].semiY);
    result.centreX[i] = ellipses[i].centre.x;
    result.centreY[i] = ellipses[i].centre.y;
  }
  return result;
}

}  // namespace luvolens
