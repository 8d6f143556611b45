// Fills the uncertain parts of a disparity map from confident pixels that are near and of similar
// colour, by balancing smoothness on a bilateral grid against faithfulness to the map.
#pragma once

#include <cstdint>
#include <span>

#include "common/image_desc.h"
#include "common/plane.h"
#include "common/workspace.h"

namespace luvolens {

// Only kSolved changes the map.
enum class SolverOutcome {
  kSolved,
  kUnsolved,  // The iteration did not converge, or memory ran out for anything but the grid
              // builder's own scratch.
  kNoGrid,    // The guide is empty, or memory ran out for the grid builder's own scratch.
};

// The planes have the same size. Confidences lie in 0..1.
[[nodiscard]] SolverOutcome BilateralSolver_Run(Workspace& workspace, ConstPlane<Colour> guide,
                                                Plane<uint8_t> map, ConstPlane<float> confidence);

// Gives each pixel the solution of its vertex, truncated, when that is a byte; otherwise the pixel
// keeps its value.
void BilateralSolver_Slice(ConstPlane<int32_t> splat, std::span<const float> solution,
                           Plane<uint8_t> map);

}  // namespace luvolens
