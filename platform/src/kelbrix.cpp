// Desktop stand-in: every memory manager is the process heap.
#include "platform/kelbrix.h"

#include <cstdlib>
#include <cstring>

void* KbxMemAlloc(KbxHandle /*handle*/, uint32_t size) { return std::malloc(size); }

void KbxMemFree(KbxHandle /*handle*/, void* block) { std::free(block); }

void KbxMemSet(void* block, uint8_t value, uint32_t size) { std::memset(block, value, size); }

void KbxMemCpy(void* destination, const void* source, uint32_t size) {
  std::memcpy(destination, source, size);
}

void KbxMemMgrDestroy(KbxHandle /*handle*/) {}
