/*
 * Serves the library's platform memory calls from malloc and free while counting what they hold.
 * Each block carries its size in a Header just before the address handed out, so a free knows how
 * much to take off. Allocation and free both report to Count, and one mutex guards its totals
 * wherever they are read or reset.
 */
#include "bench/counting_memory.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/kelbrix.h"

namespace {

// Precedes each block.
struct alignas(std::max_align_t) Header {
  int64_t size;
};

std::mutex mutex;
int64_t liveBytes = 0;
int64_t peakBytes = 0;
int64_t largeAllocations = 0;

// A free passes a negative change, so it can neither count as a large block nor raise the peak.
void Count(int64_t change) {
  const std::lock_guard lock(mutex);
  largeAllocations += change >= luvolens::bench::kLargeBlockBytes;
  liveBytes += change;
  peakBytes = std::max(peakBytes, liveBytes);
}

}  // namespace

namespace luvolens::bench {

int64_t PeakBytes() {
  const std::lock_guard lock(mutex);
  return peakBytes;
}

int64_t LargeAllocations() {
  const std::lock_guard lock(mutex);
  return largeAllocations;
}

void RestartPeak() {
  const std::lock_guard lock(mutex);
  // Frees of older blocks then take liveBytes below zero: freeing 10 bytes and allocating 30 gives
  // a peak of 20.
  liveBytes = peakBytes = 0;
}

}  // namespace luvolens::bench

void* KbxMemAlloc(KbxHandle /*handle*/, uint32_t size) {
  auto* header = static_cast<Header*>(std::malloc(sizeof(Header) + size));
  if (header == nullptr) return nullptr;
  header->size = size;
  Count(size);
  // The alignment of Header keeps the memory after it aligned for std::max_align_t too.
  return header + 1;
}

void KbxMemFree(KbxHandle /*handle*/, void* block) {
  Header* header = static_cast<Header*>(block) - 1;
  Count(-header->size);
  std::free(header);
}

void KbxMemSet(void* block, uint8_t value, uint32_t size) { std::memset(block, value, size); }

void KbxMemCpy(void* destination, const void* source, uint32_t size) {
  std::memcpy(destination, source, size);
}

void KbxMemMgrDestroy(KbxHandle /*handle*/) {}
