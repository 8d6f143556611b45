// Tells from two cameras' brightness and contrast whether the auxiliary lens is covered.
#pragma once

#include <cstdint>

#include "common/plane.h"

namespace luvolens {

// In gray levels, rounded down. Both are 0 for an empty plane.
struct PlaneStatistics {
  int mean = 0;       // (1 + sum) / pixels.
  int deviation = 0;  // The mean absolute deviation from `mean`.
};

int64_t SumPlane(ConstPlane<uint8_t> plane);
PlaneStatistics MeasurePlane(ConstPlane<uint8_t> plane);

// Whether the auxiliary view is darker than the main view and unlike it in texture. Up to a
// deviation of `flatDeviation` it counts as flat beside a textured main view.
bool LooksCovered(const PlaneStatistics& main, const PlaneStatistics& aux, int flatDeviation);

}  // namespace luvolens
