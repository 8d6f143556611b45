#include "common/workspace.h"

#include <algorithm>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define LUVOLENS_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUVOLENS_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef LUVOLENS_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace luvolens {
namespace {

// Under AddressSanitizer, room that no piece holds is off-limits, the rounding after each piece
// included, so that a stage which runs past its piece is caught as it would be past a block of its
// own. Elsewhere both do nothing.
void MarkUnused([[maybe_unused]] uint8_t* begin, [[maybe_unused]] int64_t bytes) {
#ifdef LUVOLENS_ADDRESS_SANITIZER
  ASAN_POISON_MEMORY_REGION(begin, static_cast<size_t>(bytes));
#endif
}

void MarkUsed([[maybe_unused]] uint8_t* begin, [[maybe_unused]] int64_t bytes) {
#ifdef LUVOLENS_ADDRESS_SANITIZER
  ASAN_UNPOISON_MEMORY_REGION(begin, static_cast<size_t>(bytes));
#endif
}

// What the platform allocator aligns its blocks to.
constexpr int64_t kAllocatorAlignment = 8;

constexpr int64_t RoundUpToAlignment(int64_t bytes) {
  return (bytes + Workspace::kAlignment - 1) / Workspace::kAlignment * Workspace::kAlignment;
}

}  // namespace

// Lies at the start of its block, before the pieces. The allocator aligns the block to 8 bytes
// only, so the pieces start at the first aligned address after the header.
struct Workspace::Block {
  Block* next = nullptr;
  int64_t bytes = 0;  // For pieces.

  uint8_t* Piece(int64_t offset) {
    auto* end = reinterpret_cast<uint8_t*>(this + 1);
    const auto past = static_cast<int>(reinterpret_cast<uintptr_t>(end) % kAlignment);
    return end + (kAlignment - past) % kAlignment + offset;
  }
};

void* Workspace::TakeBytes(int64_t bytes) {
  const int64_t rounded = RoundUpToAlignment(bytes);
  if (top_ == nullptr) {
    top_ = first_;
    offset_ = 0;
  }
  // A piece that does not fit at the top goes into the next block, which then becomes the top.
  while (top_ == nullptr || offset_ + rounded > top_->bytes) {
    if (top_ != nullptr && top_->next != nullptr) {
      top_ = top_->next;
      offset_ = 0;
    } else if (!Grow(rounded)) {
      return nullptr;
    }
  }
  uint8_t* piece = top_->Piece(offset_);
  MarkUsed(piece, bytes);
  offset_ += rounded;
  height_ += rounded;
  highWater_ = std::max(highWater_, height_);
  return piece;
}

bool Workspace::Grow(int64_t bytes) {
  constexpr int64_t kOverhead = int64_t{sizeof(Block)} + kAlignment - kAllocatorAlignment;
  const int64_t size = RoundUpToAlignment(bytes);
  void* memory = PlatformMemory::Allocate(size + kOverhead);
  if (memory == nullptr) return false;

  auto* block = new (memory) Block{.next = nullptr, .bytes = size};
  MarkUnused(block->Piece(0), size);
  (last_ == nullptr ? first_ : last_->next) = block;
  last_ = top_ = block;
  offset_ = 0;
  heldBytes_ += size + kOverhead;
  return true;
}

void Workspace::FreeBlocks() {
  for (Block* block = first_; block != nullptr;) {
    Block* next = block->next;
    MarkUsed(block->Piece(0), block->bytes);
    PlatformMemory::Free(block);
    block = next;
  }
  first_ = last_ = top_ = nullptr;
  offset_ = height_ = heldBytes_ = 0;
}

void Workspace::Release() { FreeBlocks(); }

void Workspace::GatherBlocks() {
  const bool released = first_ == nullptr && highWater_ > 0;
  if (first_ == last_ && !released) return;
  FreeBlocks();
  static_cast<void>(Grow(highWater_ + highWater_ / 8));
  top_ = nullptr;
}

// Should the one block fail, the run grows as it goes, and fails where that fails.
Workspace::Scope::Scope(Workspace& workspace) : workspace_(workspace) {
  if (workspace.openScopes_ == 0 && workspace.height_ == 0) workspace.GatherBlocks();
  ++workspace.openScopes_;
  block_ = workspace.top_;
  offset_ = workspace.offset_;
  height_ = workspace.height_;
}

Workspace::Scope::~Scope() {
  --workspace_.openScopes_;
  workspace_.top_ = block_;
  workspace_.offset_ = offset_;
  workspace_.height_ = height_;
  workspace_.MarkUnusedAboveTop();
}

void Workspace::MarkUnusedAboveTop() {
  Block* block = top_ == nullptr ? first_ : top_;
  int64_t offset = top_ == nullptr ? 0 : offset_;
  for (; block != nullptr; block = block->next, offset = 0) {
    MarkUnused(block->Piece(offset), block->bytes - offset);
  }
}

}  // namespace luvolens
