#pragma once

#include <array>
#include <vector>

#include "scenes/calibration.h"
#include "scenes/scenery.h"

namespace luvolens::scenes {

// Takes a point of a real camera's full image to where an ideal camera in its place would show it:
// one without distortion, parallel to the main camera and with its focal length and principal
// point.
class Undistortion {
 public:
  Undistortion(const Lens& lens, const std::array<float, 3>& rotation, const Lens& mainLens);

  Vec2 operator()(Vec2 point) const;

 private:
  Lens lens_;
  Lens mainLens_;
  std::array<float, 9> turnBack_;  // Row by row.
  float stepsPerPixel_;
  std::vector<float> factors_;  // Ideal radius over real radius, by steps of the real radius.
};

}  // namespace luvolens::scenes
