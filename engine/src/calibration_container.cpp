/*
 * Reads a calibration payload out of a block whose bytes are stored last first. The block is
 * turned round into a heap copy and checked as a whole, and only an intact copy is handed out, so
 * the accessors rely on offsets that have been checked. CaliContainer_ReadRecord ties the steps
 * together: it parses, copies the first fitting entry or falls back to a bare payload, and then
 * lets the payload itself override the tag.
 */
#include "engine/src/calibration_container.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "common/arithmetic.h"
#include "engine/src/calibration_payload.h"

namespace luvolens {
namespace {

constexpr int kTrailerOffset = 2040;
constexpr uint8_t kTrailerByte = 0xFF;
constexpr int kCountOffset = 2038;
constexpr int kFlagsOffset = 2037;
constexpr int kFirstEntryOffset = 2024;
constexpr int kEntrySize = 8;
// The last entry allowed, 199, starts at 2024 - 199 * 8 = 432, so the directory cannot run past
// the start of the block.
constexpr int kMaxEntries = 200;
constexpr int kPayloadAreaSize = 2047;
constexpr std::array kKnownTags = {kTagB1, kTagB2, kTagC1, kTagC2, kTagD1};

// A payload names its variant when its last two words add up to this much.
constexpr double kMinVariantWeight = 0.1;

}  // namespace

struct CaliContainer {
  std::array<uint8_t, kCaliContainerSize> bytes;  // Turned round.

  // The high byte comes first: 0x01 and 0x2C give 300.
  uint16_t NumberAt(int offset) const { return bytes[offset] << 8 | bytes[offset + 1]; }
  uint16_t EntryField(int index, int field) const {
    // Entries run downwards but their fields upwards: field 3 of entry 1 lies at 2024 - 8 + 6 =
    // 2022.
    return NumberAt(kFirstEntryOffset - index * kEntrySize + 2 * field);
  }
  CaliEntry Entry(int index) const {
    return {EntryField(index, 0), EntryField(index, 1), EntryField(index, 2)};
  }
  uint16_t Checksum(int index) const { return EntryField(index, 3); }
};

namespace {

// Fills `out` from the end of the block backwards.
void CaliContainer_Reverse(CaliContainerBytes block, std::span<std::byte> out) {
  // A shorter `out` gets the last bytes of the block, which are the first ones once turned round.
  // It must not be longer than the block.
  std::ranges::reverse_copy(std::as_bytes(block.last(out.size())), out.begin());
}

// The return cuts the sum to 16 bits, so 65540 counts as 4.
uint16_t Cali_ByteSum16(std::span<const uint8_t> bytes) {
  return std::accumulate(bytes.begin(), bytes.end(), 0u);
}

bool IsIntact(const CaliContainer& container, int index) {
  const auto [tag, offset, length] = container.Entry(index);
  // The place has to be tested before the sum, which would otherwise read outside the block.
  return std::ranges::count(kKnownTags, tag) > 0 && length > 0 &&
         offset + length <= kPayloadAreaSize &&
         Cali_ByteSum16({&container.bytes[offset], length}) == container.Checksum(index);
}

bool IsIntact(const CaliContainer& container) {
  const auto trailer = std::span(container.bytes).subspan(kTrailerOffset);
  const int count = CaliContainer_GetCount(container);
  bool intact = count <= kMaxEntries &&
                std::ranges::all_of(trailer, [](uint8_t byte) { return byte == kTrailerByte; });
  // Entries are looked at only once the trailer and the count have passed, as a larger count could
  // give negative offsets. A container with no entries is intact.
  for (int index = 0; intact && index < count; ++index) intact = IsIntact(container, index);
  return intact;
}

std::span<std::byte> BytesOf(CalibrationPayload& payload) {
  return std::as_writable_bytes(std::span(payload));
}

Status ReadCalibrationEntry(const CaliContainer& container, ContainerReading& reading) {
  reading.flags = CaliContainer_GetFlags(container) & kDoublesSwapped;
  CaliEntry entry;
  for (int index = 0; CaliContainer_GetEntry(container, index, entry) == kOk; ++index) {
    if (entry.tag != kTagB1 && entry.tag != kTagC1) continue;
    // The first matching entry decides: if its length is wrong, later ones are not tried.
    const Status status = CaliContainer_CopyPayload(container, index, BytesOf(reading.payload));
    if (status != kOk) return status;

    if (reading.flags == kDoublesSwapped) Cali_SwapDoubles(reading.payload);
    reading.tag = entry.tag;
    return kOk;
  }
  return kBadArgument;
}

}  // namespace

void CaliContainer_Free(CaliContainer* container) { HeapMemory::Free(container); }

Status CaliContainer_Parse(CaliContainerBytes block, OwnedCaliContainer& out) {
  auto container = MakeOwned<CaliContainer, HeapMemory>();
  if (container == nullptr) return kNoMemory;
  CaliContainer_Reverse(block, std::as_writable_bytes(std::span(container->bytes)));
  if (!IsIntact(*container)) return kBadArgument;
  // Reached only by an intact block, so after a failure `out` still holds what it held before.
  out.reset(container.release());
  return kOk;
}

int32_t CaliContainer_GetFlags(const CaliContainer& container) {
  return container.bytes[kFlagsOffset];
}

int32_t CaliContainer_GetCount(const CaliContainer& container) {
  return container.NumberAt(kCountOffset);
}

Status CaliContainer_GetEntry(const CaliContainer& container, int index, CaliEntry& entry) {
  // With no entries the upper bound is -1, and every index is refused.
  if (!InRange(index, 0, CaliContainer_GetCount(container) - 1)) return kBadArgument;
  entry = container.Entry(index);
  return kOk;
}

Status CaliContainer_CopyPayload(const CaliContainer& container, int index,
                                 std::span<std::byte> out) {
  CaliEntry entry;
  if (CaliContainer_GetEntry(container, index, entry) != kOk || entry.length != out.size()) {
    return kBadArgument;
  }
  // The length matches `out` by now, and CaliContainer_Parse has checked that the entry lies
  // inside the block.
  CopyBytes(out.data(), &container.bytes[entry.offset], entry.length);
  return kOk;
}

Status CaliContainer_ReadRecord(CaliContainerBytes block, ContainerReading& reading) {
  reading = {};
  OwnedCaliContainer container;
  // Only a lack of memory ends the reading here. Any other failure leaves `container` null, which
  // selects the bare payload below, with tag and flags still 0.
  if (CaliContainer_Parse(block, container) == kNoMemory) return kNoMemory;
  if (container == nullptr) {
    CaliContainer_Reverse(block, BytesOf(reading.payload));
  } else if (const Status status = ReadCalibrationEntry(*container, reading); status != kOk) {
    return status;
  }

  const double wordC = reading.payload[kVariantWordC];
  const double wordB = reading.payload[kVariantWordB];
  // Below the minimum the entry's tag, or 0, stands. Otherwise words of 1 for C and 0 for B give
  // kTagB1, the reverse gives kTagC1, and so does a tie.
  if (wordC + wordB < kMinVariantWeight) return kOk;
  reading.tag = wordC > wordB ? kTagB1 : kTagC1;
  return kOk;
}

}  // namespace luvolens
