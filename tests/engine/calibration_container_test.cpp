/*
 * Builds calibration containers byte by byte and checks what the reader makes of them. Writer lays
 * out 2048 bytes with payloads at the front, a directory growing down from near the end, and a
 * closing mark; Block then reverses the whole, which is the stored form. Payloads must be stored
 * before they are listed, because List takes the checksum of the bytes as they are at that moment.
 * Intact containers are compared with a bare record, damaged ones must fall back to the payload at
 * offset 0, and random ones must merely end in an expected status.
 */
#include "engine/src/calibration_container.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <numeric>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "engine/src/calibration_payload.h"
#include "support/resources.h"

namespace luvolens::test {
namespace {

// Word i holds first + i, except for the packed sizes and the words that name the variant.
CalibrationPayload Numbered(double first, double word30 = 0, double word31 = 0) {
  CalibrationPayload payload;
  std::iota(payload.begin(), payload.end(), first);
  // A packed word is a size times 100 plus a small coefficient: 4000 * 100 + 0.25 here, and 2448 *
  // 100 - 0.5 in word 19, where cutting instead of rounding would give 2447.
  payload[8] = 400000.25;
  payload[19] = 244799.5;
  payload[30] = word30;
  payload[31] = word31;
  return payload;
}

// Writes a container the right way round, and hands it out as it is stored.
struct Writer {
  // The last eight bytes must all be 0xFF for the block to count as a container.
  Writer() { std::fill(bytes.begin() + 2040, bytes.end(), 0xFF); }

  // The high byte goes first here and so comes second once Block has reversed everything. Numbers
  // are cut to 16 bits, checksums included.
  void Put(int offset, int number) {
    bytes[offset] = number >> 8;
    bytes[offset + 1] = number;
  }
  Writer& Store(int offset, const CalibrationPayload& payload, bool swapped = false) {
    std::memcpy(&bytes[offset], payload.data(), sizeof(payload));
    // Reverses each of the 32 doubles on its own, leaving their order alone.
    for (int i = offset; swapped && i < offset + 256; i += 8)
      std::reverse(&bytes[i], &bytes[i + 8]);
    // This flag holds for the whole container, so the last Store decides it for every payload.
    bytes[2037] = swapped ? 0x81 : 0x80;
    return *this;
  }
  Writer& List(int tag, int offset, int length = 256) {
    // Entries of eight bytes run downwards from 2024. The 202nd starts at 416, so payloads must
    // end below the lowest entry in use.
    const int entry = 2024 - 8 * count;
    Put(2038, ++count);
    Put(entry, tag);
    Put(entry + 2, offset);
    Put(entry + 4, length);
    Put(entry + 6, std::accumulate(&bytes[offset], &bytes[offset] + length, 0));
    return *this;
  }
  std::vector<uint8_t> Block() const { return {bytes.rbegin(), bytes.rend()}; }

  Status Read(ContainerReading& reading) const {
    // The reversed copy lives only until the call returns.
    return CaliContainer_ReadRecord(CaliContainerBytes(Block().data(), 2048), reading);
  }
  Status Parse(CaliParams& values, bool swapCameras = false) const {
    return CaliData_ParseRecord(Block().data(), 2048, &values, swapCameras);
  }

  std::array<uint8_t, 2048> bytes = {};
  int count = 0;
};

TEST(CalibrationContainer, GivesTheValuesOfTheSameWordsInARecord) {
  const CalibrationPayload payload = Numbered(20);
  CalibrationRecord record = {};
  std::ranges::transform(payload, record.begin(), [](double d) { return static_cast<float>(d); });
  std::vector<uint8_t> bare(200);
  std::memcpy(bare.data(), record.data(), sizeof(record));

  for (const uint16_t tag : {kTagB1, kTagC1}) {
    for (const bool bytesSwapped : {false, true}) {
      for (const bool swapCameras : {false, true}) {
        Writer writer;
        // Offset 101 leaves the doubles unaligned. The reader has to pass over the short entry and
        // take the first match, since the second one lists nothing but zeros at 600.
        writer.Store(101, payload, bytesSwapped).List(kTagD1, 7, 3).List(tag, 101).List(tag, 600);
        CaliParams values, expected;
        ASSERT_EQ(writer.Parse(values, swapCameras), kOk);
        ASSERT_EQ(CaliData_ParseRecord(bare.data(), 200, &expected, swapCameras), kOk);
        using Words = std::array<float, 24>;
        EXPECT_EQ(std::bit_cast<Words>(values), std::bit_cast<Words>(expected));
      }
    }
  }
}

TEST(CalibrationContainer, ThePayloadMayOverruleItsTag) {
  // In these cases a 1 in word 30 selects kTagC1, even if word 31 is 1 too; otherwise a 1 in word
  // 31 selects kTagB1. Values such as 0.05 leave the listed tag in force.
  const std::tuple<double, double, uint16_t, uint16_t> cases[] = {{0.05, 0, kTagC1, kTagC1},
                                                                  {0, 0.05, kTagB1, kTagB1},
                                                                  {2, 1, kTagC1, kTagB1},
                                                                  {1, 1, kTagB1, kTagC1}};
  for (const auto& [word30, word31, listed, expected] : cases) {
    ContainerReading reading;
    ASSERT_EQ(
        Writer().Store(100, Numbered(20, word30, word31), true).List(listed, 100).Read(reading),
        kOk);
    EXPECT_EQ(reading.tag, expected);
    EXPECT_EQ(reading.flags, kDoublesSwapped);
  }
}

TEST(CalibrationContainer, ADamagedOneCountsAsABarePayload) {
  // In turn: a broken closing mark, too many entries, an unknown tag, an empty entry, one that
  // reaches 2048, an offset far outside, and a payload that no longer fits its checksum.
  const std::function<void(Writer&)> damages[] = {
      [](Writer& w) { w.bytes[2047] = 0xFE; },    [](Writer& w) { w.Put(2038, 201); },
      [](Writer& w) { w.List(0xFFB3, 10, 1); },   [](Writer& w) { w.List(kTagD1, 10, 0); },
      [](Writer& w) { w.List(kTagD1, 2040, 8); }, [](Writer& w) { w.Put(2026, 0xFFFF); },
      [](Writer& w) { ++w.bytes[400]; }};
  for (const auto& damage : damages) {
    Writer writer;
    // The two payloads start with 50 and 20, so the first value read tells which was used. The
    // extra entry ends at 2047, the furthest end still accepted.
    writer.Store(0, Numbered(50, 1))
        .Store(300, Numbered(20))
        .List(kTagC1, 300)
        .List(kTagD1, 2040, 7);
    CaliParams values;
    ASSERT_EQ(writer.Parse(values), kOk);
    EXPECT_EQ(values.CameraL[0], 20);
    damage(writer);
    ASSERT_EQ(writer.Parse(values), kOk);
    EXPECT_EQ(values.CameraL[0], 50);
  }
}

TEST(CalibrationContainer, RefusesWhatHoldsNoCalibration) {
  CaliParams values;
  // The directory is intact here, so the reader does not fall back to the payload at offset 0,
  // although that one would be readable.
  EXPECT_EQ(Writer().Store(0, Numbered(20, 1)).List(kTagC2, 0, 512).Parse(values), kBadArgument);
  EXPECT_EQ(Writer().Store(0, Numbered(20, 1)).List(kTagC1, 0, 255).Parse(values), kBadArgument);
  EXPECT_EQ(Writer().Store(0, Numbered(20)).List(0, 0).Parse(values), kBadArgument);  // No variant.
  // A focal length of 10 is implausible, yet the values are still written, as the next check
  // shows.
  EXPECT_EQ(Writer().Store(0, Numbered(10)).List(kTagC1, 0).Parse(values), kBadArgument);
  EXPECT_EQ(values.CameraL[0], 10);

  const Shortage shortage(Resource::kMemory);
  // Running out of memory must not pass for damage, or the payload at 0 would be read and kOk
  // returned.
  EXPECT_EQ(Writer().Store(0, Numbered(50, 1)).List(kTagC1, 300).Parse(values), kNoMemory);
}

TEST(CalibrationContainer, SurvivesAnyDirectory) {
  std::mt19937 random(1);
  for (int trial = 0; trial < 2000; ++trial) {
    Writer writer;
    std::generate_n(writer.bytes.begin(), 400, std::ref(random));
    // Up to 202 entries, which goes past the accepted count. The payloads end by 355, within the
    // random bytes and clear of the directory.
    for (int i = trial % 203; i > 0; --i) writer.List(kTagC1, random() % 100);
    // Hits the flag, the count or one of the first three entries; an even draw leaves the byte as
    // it was.
    writer.bytes[2039 - random() % 32] ^= random() % 2 * random();
    CaliParams values;
    const Status status = writer.Parse(values);
    EXPECT_TRUE(status == kOk || status == kBadArgument);
  }
}

TEST(CalibrationPayload, ConvertsUnderTheTagsOfItsVariant) {
  const CalibrationPayload payload = Numbered(20, 3, 4);
  const std::optional<CaliRecord216> record = CaliRecord_ConvertC(kTagC1, payload, false);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->width.left, 4000);
  EXPECT_EQ(record->tangential.left[0], 0.25);
  EXPECT_EQ(record->height.right, 2448);
  // Word 30 is the variant word under kTagC1, and word 31 under kTagB1.
  EXPECT_EQ(record->variantWord, 3);
  EXPECT_EQ(CaliRecord_ConvertB(kTagB1, payload, false)->variantWord, 4);

  // kTagB2 takes 64 doubles, so the payload of 32 is refused on the next line.
  EXPECT_TRUE(CaliRecord_ConvertB(kTagB2, std::array<double, 64>{}, false));
  EXPECT_FALSE(CaliRecord_ConvertB(kTagB2, payload, false));
  EXPECT_FALSE(CaliRecord_ConvertC(kTagB1, payload, false));
}

}  // namespace
}  // namespace luvolens::test
