#pragma once

#include <array>

namespace luvolens {

// A lens's radial distortion in percent, at the field heights 0, 0.1, ..., 1. The field height of a
// point is its distance from the principal point, over that point's distance from the image origin.
using DistortionCurve = std::array<float, 11>;

}  // namespace luvolens
