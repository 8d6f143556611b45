// Feeds the calibration reader arbitrary blocks of each layout.
#include <algorithm>
#include <numeric>
#include <vector>

#include "engine/calibration.h"
#include "fuzz_input.h"

namespace luvolens::test {
namespace {

constexpr int kContainerSize = 2048;

// No fuzzer guesses a checksum. This takes the bytes for a container's reversed image, sets the
// trailer and makes each directory entry's checksum right, so that the reader gets as far as the
// payloads.
void MakeContainerPlausible(std::span<uint8_t, kContainerSize> block) {
  constexpr int kTrailer = 2040;
  constexpr int kEntryCount = 2038;
  constexpr int kFirstEntry = 2024;
  const auto word = [&](int at) { return block[at] << 8 | block[at + 1]; };

  std::fill(block.begin() + kTrailer, block.end(), 0xFF);
  for (int i = 0, entry = kFirstEntry; i < word(kEntryCount) && entry >= 0; ++i, entry -= 8) {
    const int begin = std::min(word(entry + 2), kContainerSize);
    const int end = std::min(begin + word(entry + 4), kContainerSize);
    const int sum = std::accumulate(block.begin() + begin, block.begin() + end, 0);
    block[entry + 6] = sum >> 8;
    block[entry + 7] = sum;
  }
  std::reverse(block.begin(), block.end());
}

void ReadBlock(FuzzInput input) {
  const int size = input.OneOf({kContainerSize, 200, 388, 512, kCaliBlockSize, 123});
  const bool exchangeCameras = input.Below(2) == 1;
  const bool leaveDamaged = input.Rarely();

  std::vector<uint8_t> block(size);
  input.Fill(block.data(), block.size());
  if (size == kContainerSize && !leaveDamaged) {
    MakeContainerPlausible(std::span(block).first<kContainerSize>());
  }

  CaliParams values;
  static_cast<void>(CaliData_ParseRecord(block.data(), size, &values, exchangeCameras));
}

}  // namespace
}  // namespace luvolens::test

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  luvolens::test::ReadBlock({data, size});
  return 0;
}
