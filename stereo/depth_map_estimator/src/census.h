// Describes each pixel by which of its 5 x 5 neighbours reach their common mean, which two cameras
// agree on even when their exposures differ.
#pragma once

#include <cstdint>

#include "common/plane.h"
#include "common/workspace.h"
#include "stereo/depth_map_estimator/depth_task.h"

namespace luvolens {

// Descriptors this close to an edge are 0. It is one more than the window's radius, because a
// window's sum needs the integral image's row and column before the window.
inline constexpr int kCensusBorder = 3;

// The first offset gives bit 24 and the last bit 0. The offsets are those of the source's pitch,
// and the planes have the same size, at least kMinTaskSide a side. Only the pixels in rows at
// multiples of `rowStep` and columns at multiples of `columnStep` (1 to 3) are described and the
// others are 0, which serves a matcher that reads no more than those. False when memory runs out.
[[nodiscard]] bool Census_Transform(Workspace& workspace, ConstPlane<uint8_t> source,
                                    const CensusOffsets& offsets, Plane<uint32_t> descriptors,
                                    int rowStep = 1, int columnStep = 1);

}  // namespace luvolens
