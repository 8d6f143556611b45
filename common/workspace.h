// Scratch memory that a piece of work keeps from one run to the next.
#pragma once

#include <cstdint>
#include <span>
#include <type_traits>

#include "common/geometry.h"
#include "common/memory.h"
#include "common/plane.h"

namespace luvolens {

// Hands out scratch memory as a stack, and keeps it between runs, so that a run which needs no more
// than one before it takes nothing from the allocator. What is taken within a Scope is given back
// when that scope ends; a run is what happens within an outermost scope. What is taken outside any
// scope stays until the workspace is released.
//
// A run that needs more than the workspace holds grows it by a block for each piece that finds no
// room, from the platform allocator; the piece is empty when that fails. The next run starts by
// trading those blocks for one that holds the most the stack has held at one time, and an eighth
// more for runs whose needs waver. So does a run after a release.
//
// One thread at a time uses a workspace.
class Workspace {
  struct Block;

 public:
  // Of every piece, in bytes: enough for any vector, and a cache line.
  static constexpr int kAlignment = 64;

  Workspace() = default;
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;
  ~Workspace() { Release(); }

  // Room for `count` values that are not set, until the innermost scope ends. Empty when `count` is
  // below 1 or memory runs out.
  template <typename T>
  [[nodiscard]] std::span<T> Take(int64_t count) {
    static_assert(std::is_trivially_copyable_v<T> && alignof(T) <= kAlignment);
    if (count < 1 || count > kMaxBlockBytes / int64_t{sizeof(T)}) return {};
    auto* values = static_cast<T*>(TakeBytes(count * int64_t{sizeof(T)}));
    return values == nullptr ? std::span<T>() : std::span<T>(values, static_cast<size_t>(count));
  }

  // The same as a plane without padding; empty when a side is below 1.
  template <typename T>
  [[nodiscard]] Plane<T> TakePlane(Size size) {
    if (size.width < 1 || size.height < 1) return {};
    const std::span<T> values = Take<T>(size.area());
    return values.empty() ? Plane<T>() : Plane<T>(values.data(), size);
  }

  // The same with every byte 0.
  template <typename T>
  [[nodiscard]] std::span<T> TakeZeroed(int64_t count) {
    const std::span<T> values = Take<T>(count);
    FillBytes(values.data(), 0, values.size_bytes());
    return values;
  }
  template <typename T>
  [[nodiscard]] Plane<T> TakeZeroedPlane(Size size) {
    const Plane<T> plane = TakePlane<T>(size);
    FillBytes(plane.data(), 0, static_cast<size_t>(plane.area()) * sizeof(T));
    return plane;
  }

  // Gives every block back; the next run takes one for what the runs before it needed. No scope
  // may be open.
  void Release();

  // What the workspace holds from the allocator, in bytes.
  int64_t heldBytes() const { return heldBytes_; }

  class [[nodiscard]] Scope {
   public:
    explicit Scope(Workspace& workspace);
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    ~Scope();

   private:
    Workspace& workspace_;
    // Where the top of the stack was.
    Block* block_ = nullptr;
    int64_t offset_ = 0;
    int64_t height_ = 0;
  };

 private:
  void* TakeBytes(int64_t bytes);
  // Appends a block of at least `bytes`, and makes it the top's. False when memory runs out.
  bool Grow(int64_t bytes);
  // Trades several blocks, or none after a release, for one of the high-water mark and a margin.
  void GatherBlocks();
  void FreeBlocks();
  // For the sanitizer: what lies above the top of the stack belongs to no piece.
  void MarkUnusedAboveTop();

  Block* first_ = nullptr;
  Block* last_ = nullptr;
  // The top of the stack lies `offset_` bytes into this block, or before the first when it is null.
  Block* top_ = nullptr;
  int64_t offset_ = 0;
  // The bytes that the pieces on the stack would take in one block, and the most they have taken.
  int64_t height_ = 0;
  int64_t highWater_ = 0;
  int64_t heldBytes_ = 0;
  int openScopes_ = 0;
};

}  // namespace luvolens
