// One byte for every disparity level of every pixel of the coarse grid.
#pragma once

#include <cstdint>

#include "common/geometry.h"
#include "common/memory.h"

namespace luvolens {

// No matching cost is higher, before or after aggregation.
inline constexpr int kMaxCost = 150;

// The stages work on this many levels at a time.
inline constexpr int kLevelsPerGroup = 16;

// A pixel's entries lie together, from the largest disparity down, and are padded to whole groups.
// What the padding holds has no effect on any result.
class [[nodiscard]] CostVolume {
 public:
  // The result is empty when memory runs out.
  static CostVolume AllocateZeroed(Size size, int levels) {
    CostVolume volume;
    volume.size_ = size;
    volume.levels_ = levels;
    volume.stride_ = (levels + kLevelsPerGroup - 1) / kLevelsPerGroup * kLevelsPerGroup;
    volume.entries_ = Buffer<uint8_t>::AllocateZeroed(size.area() * volume.stride_);
    return volume;
  }

  explicit operator bool() const { return static_cast<bool>(entries_); }
  Size size() const { return size_; }
  int levels() const { return levels_; }

  // Bytes from one pixel's entries to the next one's. Rows follow each other without a gap.
  int stride() const { return stride_; }

  uint8_t* At(int x, int y) { return &entries_[(y * size_.width + x) * stride_]; }
  const uint8_t* At(int x, int y) const { return &entries_[(y * size_.width + x) * stride_]; }

 private:
  Buffer<uint8_t> entries_;
  Size size_;
  int levels_ = 0;
  int stride_ = 0;
};

}  // namespace luvolens
