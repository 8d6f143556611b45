/*
 * Checks block sizes before they reach the platform allocator or the C heap, and skips fills and
 * copies of zero bytes.
 */
#include "common/memory.h"

#include <cstdlib>

#include "common/arithmetic.h"

namespace luvolens {

void* PlatformMemory::Allocate(int64_t bytes, KbxHandle handle) {
  if (!InRange(bytes, 1, kMaxBlockBytes)) return nullptr;
  // The cast keeps only the low 32 bits: 4294967312 would become 16. The range check must
  // therefore come before it.
  return KbxMemAlloc(handle, static_cast<uint32_t>(bytes));
}

void PlatformMemory::Free(void* block, KbxHandle handle) {
  if (block != nullptr) KbxMemFree(handle, block);
}

void* HeapMemory::Allocate(int64_t bytes) {
  if (!InRange(bytes, 1, kMaxBlockBytes)) return nullptr;
  return std::malloc(static_cast<size_t>(bytes));
}

void HeapMemory::Free(void* block) { std::free(block); }

void FillBytes(void* block, uint8_t value, size_t bytes) {
  if (bytes > 0) KbxMemSet(block, value, static_cast<uint32_t>(bytes));
}

void CopyBytes(void* destination, const void* source, size_t bytes) {
  if (bytes > 0) KbxMemCpy(destination, source, static_cast<uint32_t>(bytes));
}

}  // namespace luvolens
