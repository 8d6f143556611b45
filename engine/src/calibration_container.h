// The tagged form of a calibration. Its bytes are stored last first; turned round, they are
//
//   0         payloads
//   2024 - 8i entry i of the directory: tag, payload offset, payload length, sum of the payload
//   2037      flags
//   2038      number of entries
//   2040      eight bytes 0xFF
//
// with all numbers but the flags in 16 bits, big-endian.
#pragma once

#include <cstdint>
#include <span>

#include "common/memory.h"
#include "common/status.h"
#include "engine/calibration.h"

namespace luvolens {

inline constexpr int32_t kCaliContainerSize = 2048;
using CaliContainerBytes = std::span<const uint8_t, kCaliContainerSize>;

// The flag that says that each double of a payload has its bytes reversed.
inline constexpr int32_t kDoublesSwapped = 1;

struct CaliEntry {
  uint16_t tag;
  uint16_t offset;
  uint16_t length;
};

struct CaliContainer;

// Accepts null.
void CaliContainer_Free(CaliContainer* container);

using OwnedCaliContainer = Handle<CaliContainer, CaliContainer_Free>;

// kBadArgument when the trailer, the count, or an entry's tag, place or sum is wrong, kNoMemory.
Status CaliContainer_Parse(CaliContainerBytes block, OwnedCaliContainer& out);

int32_t CaliContainer_GetFlags(const CaliContainer& container);
int32_t CaliContainer_GetCount(const CaliContainer& container);

// Both give kBadArgument for an index without an entry; copying also when `out` has another length.
Status CaliContainer_GetEntry(const CaliContainer& container, int index, CaliEntry& entry);
Status CaliContainer_CopyPayload(const CaliContainer& container, int index,
                                 std::span<std::byte> out);

struct ContainerReading {
  CalibrationPayload payload = {};
  uint16_t tag = 0;   // The variant that the payload names, else the tag of its entry, else 0.
  int32_t flags = 0;  // 0 or kDoublesSwapped. The payload is already put right.
};

// Reads the first entry tagged kTagB1 or kTagC1. A block that is no container counts as a bare
// payload, at offset 0. kBadArgument when that entry is missing or of the wrong length, kNoMemory.
Status CaliContainer_ReadRecord(CaliContainerBytes block, ContainerReading& reading);

}  // namespace luvolens
