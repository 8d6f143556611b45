// One byte for every disparity level of every pixel of the coarse grid.
#pragma once

#include <cstdint>
#include <utility>

#include "common/geometry.h"
#include "common/memory.h"
#include "common/workspace.h"

namespace luvolens {

// No matching cost is higher, before or after aggregation.
inline constexpr int kMaxCost = 150;

// The stages work on this many levels at a time.
inline constexpr int kLevelsPerGroup = 16;

// A pixel's entries lie together, from the largest disparity down, and are padded to whole groups.
// What the padding holds has no effect on any result.
class [[nodiscard]] CostVolume {
 public:
  CostVolume() = default;
  CostVolume(CostVolume&& other) noexcept { *this = std::move(other); }
  CostVolume& operator=(CostVolume&& other) noexcept {
    owned_ = std::move(other.owned_);
    entries_ = std::exchange(other.entries_, nullptr);
    size_ = other.size_;
    levels_ = other.levels_;
    stride_ = other.stride_;
    return *this;
  }

  // The result is empty when memory runs out.
  static CostVolume Allocate(Size size, int levels) {
    CostVolume volume = Over(nullptr, size, levels);
    volume.owned_ = Buffer<uint8_t>::Allocate(Bytes(size, levels));
    volume.entries_ = volume.owned_.data();
    return volume;
  }
  static CostVolume AllocateZeroed(Size size, int levels) {
    CostVolume volume = Allocate(size, levels);
    if (volume) FillBytes(volume.entries_, 0, static_cast<size_t>(Bytes(size, levels)));
    return volume;
  }

  // A volume in a workspace, until the scope that it was taken in ends. The result is empty when
  // memory runs out.
  static CostVolume Take(Workspace& workspace, Size size, int levels) {
    return Over(workspace.Take<uint8_t>(Bytes(size, levels)).data(), size, levels);
  }

  // A volume in memory that someone else owns and keeps for as long as the volume is used. The
  // entries are as the memory holds them.
  static CostVolume Over(uint8_t* entries, Size size, int levels) {
    CostVolume volume;
    volume.entries_ = entries;
    volume.size_ = size;
    volume.levels_ = levels;
    volume.stride_ = StrideFor(levels);
    return volume;
  }

  static int64_t Bytes(Size size, int levels) { return size.area() * StrideFor(levels); }

  explicit operator bool() const { return entries_ != nullptr; }
  Size size() const { return size_; }
  int levels() const { return levels_; }

  // Bytes from one pixel's entries to the next one's. Rows follow each other without a gap.
  int stride() const { return stride_; }

  uint8_t* At(int x, int y) { return &entries_[(y * size_.width + x) * stride_]; }
  const uint8_t* At(int x, int y) const { return &entries_[(y * size_.width + x) * stride_]; }

 private:
  static int StrideFor(int levels) {
    return (levels + kLevelsPerGroup - 1) / kLevelsPerGroup * kLevelsPerGroup;
  }

  Buffer<uint8_t> owned_;  // Empty for a volume over someone else's memory.
  uint8_t* entries_ = nullptr;
  Size size_;
  int levels_ = 0;
  int stride_ = 0;
};

}  // namespace luvolens
