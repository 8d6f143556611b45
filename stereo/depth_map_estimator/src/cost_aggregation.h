// Averages matching costs over regions of one colour, which are likely to lie at one depth.
#pragma once

#include <cstdint>

#include "common/image_desc.h"
#include "common/plane.h"
#include "common/workspace.h"
#include "stereo/depth_map_estimator/src/cost_volume.h"

namespace luvolens {

// The costs of a whole row must add up within 16 bits.
inline constexpr int kMaxAggregationWidth = UINT16_MAX / kMaxCost;

// A 16-bit reciprocal is quick, but scales the means of a very large region by up to a third.
enum class Averaging { kByReciprocal, kExact };

// 2^16 / n, rounded to the nearest whole number, for n from 1 to 2^16: the factor that turns the
// sum over a region of n pixels into its mean.
uint32_t ReciprocalQ16(uint32_t n);

// Replaces each cost by its mean over the horizontal arms of all pixels on the pixel's vertical
// arms. The guide has the volume's size, and `armLimit` counts its pixels. Without memory the costs
// stay as they are.
void CostAgg_CrossBased(Workspace& workspace, CostVolume& costs, ConstPlane<Colour> guide,
                        int armLimit, Averaging averaging = Averaging::kByReciprocal);

}  // namespace luvolens
