/*
 * Measures which levels an image uses, outliers aside, and spreads a narrow range through a lookup
 * table. The range comes from a histogram of sampled pixels, walked inwards from both ends; the
 * table is then built from the range and applied in place.
 */
#include "engine/src/depth_contrast.h"

#include <algorithm>
#include <array>

#include "common/simd.h"
#include "engine/src/images.h"

namespace luvolens {
namespace {

constexpr int kMaxPermille = 100;
constexpr int kStretchedSpan = 60;

// How many bins from `bin` on can be passed before their counts exceed `limit`; at most 255.
template <typename Iterator>
int BinsWithin(Iterator bin, int64_t limit) {
  // Counts 3, 4, 9 with a limit of 7 pass two bins, as 3 and 7 are within it and 16 is not.
  // Stopping at 255 keeps the iterator inside the 256 bins.
  int passed = 0;
  for (int64_t count = *bin; count <= limit && passed < 255; count += *++bin) ++passed;
  return passed;
}

// Widens the range equally at both ends, then slides it back into 0..255.
LevelRange StretchedRange(LevelRange range) {
  // 100..120 gets a margin of 20 and becomes 80..140. An odd span ends at 59, since the shift
  // rounds the margin down.
  const int margin = (kStretchedSpan - range.span()) >> 1;
  const int span = range.span() + 2 * margin;
  const int low = std::clamp(range.low - margin, 0, 255 - span);
  return {low, low + span};
}

ByteTable StretchTable(LevelRange from, float gain) {
  const LevelRange to = StretchedRange(from);
  ByteTable table;
  for (int level = 0; level < 256; level += 4) {
    const F32x4 offsets = hn::ConvertTo(kF32x4, hn::Iota(kI32x4, level - from.low));
    const F32x4 levels = hn::Add(hn::Set(kF32x4, to.low), hn::Mul(hn::Set(kF32x4, gain), offsets));
    hn::StoreU(hn::DemoteTo(kU8x4, hn::ConvertTo(kI32x4, levels)), kU8x4, &table[level]);
  }
  // Levels outside the range were computed too, and are overwritten here with the ends.
  std::fill(table.begin(), table.begin() + from.low + 1, to.low);
  std::fill(table.begin() + from.high, table.end(), to.high);
  return table;
}

}  // namespace

LevelRange Engine_PercentileRange(ConstPlane<uint8_t> image, int permille) {
  const Size blocks = image.size() / 2;
  std::array<int, 256> histogram = {};
  for (int y = 0; y < blocks.height; ++y) {
    const uint8_t* row = image.Row(2 * y);
    for (int x = 0; x < blocks.width; ++x) ++histogram[row[2 * x]];
  }

  // Rounded to the nearest: 320 x 240 blocks at 5 permille allow 384 outliers at each end.
  const int64_t outliers = (blocks.area() * std::min(permille, kMaxPermille) + 500) / 1000;
  return {BinsWithin(histogram.begin(), outliers), 255 - BinsWithin(histogram.rbegin(), outliers)};
}

ContrastStretch Engine_StretchDepthContrast(Plane<uint8_t> image) {
  const LevelRange range = Engine_PercentileRange(image, kOutlierPermille);
  // A flat image and one without samples (span -255) stop here too, before the division by the
  // span.
  if (range.span() <= 0 || range.span() >= kStretchedSpan) return {.before = range};

  const float gain = static_cast<float>(kStretchedSpan) / range.span();
  Engine_ApplyTable(image, image, StretchTable(range, gain));
  return {range, gain};
}

}  // namespace luvolens
