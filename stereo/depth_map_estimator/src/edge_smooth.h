// Recursive smoothing of a disparity map that stops at the edges of a guide image. The guide has
// the map's size. The map stays as it is when memory runs out.
#pragma once

#include <cstdint>

#include "common/image_desc.h"
#include "common/plane.h"
#include "common/workspace.h"

namespace luvolens {

// One pass down and to the right, then one up and to the left.
void EdgeSmooth_Color(Workspace& workspace, ConstPlane<Colour> guide, Plane<uint8_t> map);

// One pass from each corner.
void EdgeSmooth_Gray(ConstPlane<uint8_t> guide, Plane<uint8_t> map);

}  // namespace luvolens
