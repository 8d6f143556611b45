/*
 * Feeds numbered records to the calibration parser, so that each output value names the word it
 * came from. NumberedBlock places the same record in blocks of different sizes, and the size alone
 * tells the parser where the record starts.
 */
#include "engine/calibration.h"

#include <bit>
#include <cstring>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

namespace luvolens::test {
namespace {

// Word i holds 100 + i.
std::vector<uint8_t> NumberedBlock(int size, int headerSize) {
  CalibrationRecord record;
  std::iota(record.begin(), record.end(), 100.0f);
  std::vector<uint8_t> block(size);
  std::memcpy(block.data() + headerSize, record.data(), sizeof(record));
  return block;
}

TEST(Calibration, PicksItsValuesFromTheRecord) {
  for (const auto& [size, headerSize] : {std::pair{4112, 4}, {388, 0}, {200, 0}, {512, 0}}) {
    CaliParams values;
    ASSERT_EQ(CaliData_Parse(NumberedBlock(size, headerSize).data(), size, &values), kOk);
    // Words 7 and 17 move behind the two that follow them. Words 4, 14, 23 to 25 and those from 29
    // on are not handed out.
    EXPECT_EQ((std::bit_cast<std::array<float, 24>>(values)),
              (std::array<float, 24>{120, 121, 122, 126, 127, 128, 105, 106, 108, 109, 107, 115,
                                     116, 118, 119, 117, 100, 101, 102, 103, 110, 111, 112, 113}));
  }
}

TEST(Calibration, AnImplausibleFocalLengthIsReportedButRead) {
  // These words are the focal lengths, two for each camera.
  for (const int word : {0, 1, 10, 11}) {
    std::vector<uint8_t> block = NumberedBlock(388, 0);
    const float focalLength = 10;
    std::memcpy(&block[4 * word], &focalLength, sizeof(focalLength));
    // Cleared first, so the 126 below must come from this call.
    CaliParams values = {};
    EXPECT_EQ(CaliData_Parse(block.data(), 388, &values), kBadArgument);
    EXPECT_EQ(values.Shift[0], 126);
  }
}

TEST(Calibration, UnknownSizesAreRefused) {
  const std::vector<uint8_t> block = NumberedBlock(400, 0);
  CaliParams values;
  EXPECT_EQ(CaliData_Parse(block.data(), 400, &values), kBadArgument);
  // The same unknown size has a status of its own here, which callers can tell from a damaged
  // record.
  EXPECT_EQ(CaliData_ParseRecord(block.data(), 400, &values, false), kNotConfigured);
  EXPECT_EQ(CaliData_Parse(block.data(), 388, nullptr), kBadArgument);
}

}  // namespace
}  // namespace luvolens::test
