// The phone's memory library, as far as we use it. Any thread may call any operation.
#pragma once

#include <cstdint>

extern "C" {

// Names a memory manager. The library only ever uses the default one, 0.
using KbxHandle = uintptr_t;

// Returns at least `size` bytes of unknown content, or null.
void* KbxMemAlloc(KbxHandle handle, uint32_t size);

// `block` is not null and came from KbxMemAlloc with the same handle.
void KbxMemFree(KbxHandle handle, void* block);

void KbxMemSet(void* block, uint8_t value, uint32_t size);

// The two ranges do not overlap.
void KbxMemCpy(void* destination, const void* source, uint32_t size);

// Blocks of the default manager stay valid across this call.
void KbxMemMgrDestroy(KbxHandle handle);

}  // extern "C"
