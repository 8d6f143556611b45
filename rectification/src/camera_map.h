// The map of one camera, under each model of its lens. The launchers among these give 0,
// kNoResources with the map unwritten, or kPoolNotStopped.
#pragma once

#include <span>

#include "rectification/maps.h"

namespace luvolens {

// The view that a map is to show: the camera turned, and given new intrinsics.
struct RectifiedView {
  Matrix3f rotation;
  Intrinsics intrinsics;

  // From the camera's rays to the pixels of the view.
  Matrix3f Projection() const { return Multiply3(intrinsics.ToMatrix(), rotation); }

  // The way back; the identity when there is none.
  Matrix3f Inverse() const { return Inverse3(Projection()); }
};

// Without distortion, on the calling thread.
void ROVINTE_BuildRectifyMapPinhole(const Intrinsics& camera, const RectifiedView& view,
                                    const RectifyMap& map);

RectifyStatus ROVINTE_BuildUndistortRectifyMap(const Intrinsics& camera, const RadialTerms& radial,
                                               const RectifiedView& view, const RectifyMap& map);

// `table` is a RadialLut, and not empty. Radii beyond it take its last entry.
RectifyStatus ROVINTE_BuildUndistortRectifyMapLut(const Intrinsics& camera,
                                                  std::span<const float> table,
                                                  const Matrix3f& inverse, const RectifyMap& map);

// Evaluates the curve for every pixel.
RectifyStatus ROVINTE_BuildUndistortRectifyMapCurve(const Intrinsics& camera,
                                                    const DistortionCurve& curve,
                                                    const RectifiedView& view,
                                                    const RectifyMap& map);

}  // namespace luvolens
