// Maximum filters that draw bright spots out into streaks. Each pixel under the mask becomes the
// brightest one on a path through it, as far as that lies under the mask and clear of the edges.
// Of equally bright ones the first wins, and the pixel itself comes before all.
//
// `destination` is another image, and holds a copy of the frame already.
#pragma once

#include "effects/glimora.h"
#include "effects/src/masked_frame.h"

namespace luvolens {

// The path is a line, taken outward from the pixel on both sides in turn.
void DirectionalMaxRows(const MaskedFrame& frame, const GlimoraDirectionalBlurParam& param,
                        const ImageDesc& destination, RowRange rows);

// The path is an arc about the centre, taken clockwise. The angle lies in [0, 180).
void RotationalMaxRows(const MaskedFrame& frame, const GlimoraSpinParam& param,
                       const ImageDesc& destination, RowRange rows);

}  // namespace luvolens
