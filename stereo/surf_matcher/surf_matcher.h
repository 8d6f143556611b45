// Finds the same scene points in two gray images.
#pragma once

#include <cstdint>

#include "common/memory.h"
#include "common/plane.h"

namespace luvolens {

// One scene point, in pixels of the two images.
struct KelvaneMatch {
  float leftX;
  float leftY;
  float rightX;
  float rightY;

  bool operator==(const KelvaneMatch&) const = default;
};

// Pairs the blobs of the two images that resemble each other more than any other. Blobs within 60
// pixels of a border do not count, so an image below 126 x 141 has none. The result is empty when
// nothing matches or memory runs out.
Buffer<KelvaneMatch> surfDetectAndMatch(ConstPlane<uint8_t> left, ConstPlane<uint8_t> right);

}  // namespace luvolens
