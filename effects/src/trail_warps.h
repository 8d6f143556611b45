// The warps that draw one moved copy of a subject. They only lighten, so that the copies of a
// bright subject add up to a trail.
#pragma once

#include <cstdint>

#include "common/image_desc.h"
#include "common/thread_pool.h"
#include "effects/src/masked_frame.h"

namespace luvolens {

// What a copy is made from. Each plane has the frame's size, or no data.
struct TrailSource {
  MaskedFrame frame;
  ConstPlane<uint8_t> depth;      // Not 0 on the subject. It replaces the mask in what is read.
  ConstPlane<uint8_t> distances;  // To the nearest 0 of the mask.
  bool interpolate;               // Luma only; colours come from one pixel.
};

// The pixel (x, y) reads the source at (a x + b y + c, d x + e y + f).
struct AffineMatrix {
  float a, b, c;
  float d, e, f;
};

// Without a depth plane, the mask's rim is left out of the copy. `destination` is another image
// like the source.
void AffineWarpParallel(ThreadPool* pool, const TrailSource& source, const AffineMatrix& matrix,
                        const ImageDesc& destination);

struct Spiral {
  Point centre;
  float strength;  // Pixels of radius gained per radian.
};

// A pixel in polar form about the centre.
struct SpiralEntry {
  float startRadius;  // Of the spiral through the pixel, at the angle 0.
  float angle;
  float sine;
  float cosine;
};

// Fills the entries of the pixels under the mask, except that of the centre.
void FillSpiralTable(ThreadPool* pool, const MaskedFrame& frame, const Spiral& spiral,
                     Plane<SpiralEntry> table);

// Each pixel reads the source `turn` radians further along its spiral. The table was filled for
// this mask and spiral. Draws into two-plane frames only.
void SpiralWarpParallel(ThreadPool* pool, const TrailSource& source, const Spiral& spiral,
                        ConstPlane<SpiralEntry> table, float turn, const ImageDesc& destination);

}  // namespace luvolens
