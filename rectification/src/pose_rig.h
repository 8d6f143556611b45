#pragma once

#include "rectification/src/rig.h"

namespace luvolens {

// Bouguet's rectification: each camera takes half of the turn between them, and then both are
// turned until the baseline lies on the nearer image axis. The views get the longer focal lengths,
// and a principal point that centres the image of the camera with the longer fx.
Rig PoseRig(CalibrationBlock block, StereoPair<Size> imageSizes);

}  // namespace luvolens
