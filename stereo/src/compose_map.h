// Folds a rectifying homography into a camera's calibrated maps, so that one remap does both.
#pragma once

#include <cstdint>

#include "common/matrix3.h"
#include "common/plane.h"

namespace luvolens {

struct AxisScales {
  float x = 1;
  float y = 1;
};

// What acts on the image beside the homography.
struct Composition {
  int32_t orientation = 0;    // With 1 and 3 the homography is meant for exchanged axes.
  AxisScales zoom = {};       // Before the homography, about the middle, along its axes.
  AxisScales axisScale = {};  // After it, about the middle, along the image's axes.
};

// Samples the base maps, of at least 4 x 4, into the final ones. Returns the whole mapping from a
// pixel of the base maps to its place in the final maps.
Matrix3 ComposeMap(ConstPlane<float> baseX, ConstPlane<float> baseY, Plane<float> finalX,
                   Plane<float> finalY, const Matrix3& homography, const Composition& composition);

}  // namespace luvolens
