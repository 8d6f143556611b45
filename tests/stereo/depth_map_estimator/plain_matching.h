// The matching stages, each written as plainly as its rule: the shrinking of the guides, census
// descriptors, costs, their aggregation and the semi-global matching.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <vector>

#include "volumes.h"

namespace luvolens::test {

// The samples that a shrunk pixel averages, from its block's top left corner.
inline std::vector<Point> PlainAreaSamples(int factor) {
  // Takes the same offsets across and down, so {0, 2} gives the four corners of a 3 by 3 block and
  // skips its middle row and column.
  const auto grid = [](std::initializer_list<int> offsets) {
    std::vector<Point> samples;
    for (const int y : offsets) {
      for (const int x : offsets) samples.push_back({x, y});
    }
    return samples;
  };
  switch (factor) {
    case 1:
      return grid({0});
    case 2:
      return grid({0, 1});
    case 3:
      return grid({0, 2});
    case 4:
      // Four staggered samples instead of the whole block of 16, so this case can't be written as
      // a grid.
      return {{1, 1}, {3, 1}, {0, 2}, {2, 2}};
    case 5:
      return grid({0, 1, 2, 3, 4});
    case 6:
      return grid({0, 2, 4});
    default:
      return grid({0, 3, 6, 9});  // 10
  }
}

// `size` counts bytes, `channels` of them to a pixel.
inline TestPlane<> PlainDownScale(ConstPlane<uint8_t> source, Size size, int factor, int channels) {
  const std::vector<Point> samples = PlainAreaSamples(factor);
  // Truncated, so counts that do not divide 4096 darken slightly: 25 samples weigh 163 each, and a
  // block of 255 comes out as 6375 * 163 >> 12 = 253. With 4 or 16 samples the mean is exact.
  const int weight = 4096 / static_cast<int>(samples.size());
  return PlaneFrom(size, [&](int x, int y) {
    int sum = 0;
    for (const Point at : samples) {
      // Steps whole pixels but stays in the same channel: with 3 channels and factor 2, x = 4 is
      // channel 1 of pixel 1 and reads bytes 7 and 10 of a row.
      sum += source((x / channels * factor + at.x) * channels + x % channels, y * factor + at.y);
    }
    return sum * weight >> 12;
  });
}

// One bit for each pixel of the 5 by 5 window, the top left in bit 24, set where the pixel reaches
// the truncated mean. The brightest pixel reaches it, so 0 occurs only in the margin, which is 3
// wide although the window needs 2.
inline uint32_t PlainDescriptor(ConstPlane<uint8_t> image, int x, int y) {
  if (x < 3 || y < 3 || x >= image.width() - 3 || y >= image.height() - 3) return 0;
  const auto neighbour = [&](int i) { return image(x + i % 5 - 2, y + i / 5 - 2); };
  int sum = 0;
  for (int i = 0; i < 25; ++i) sum += neighbour(i);
  uint32_t descriptor = 0;
  for (int i = 0; i < 25; ++i) descriptor |= uint32_t{neighbour(i) >= sum / 25} << (24 - i);
  return descriptor;
}

inline TestPlane<uint32_t> PlainCensus(ConstPlane<uint8_t> image) {
  return PlaneFrom<uint32_t>(image.size(),
                             [&](int x, int y) { return PlainDescriptor(image, x, y); });
}

// Right columns (rows along columns) are kept among the computed descriptors.
inline int PlainCost(ConstPlane<uint32_t> left, ConstPlane<uint32_t> right, Point at,
                     int64_t disparity, bool alongColumns) {
  // The clamp needs an image of at least 7 by 7, or its lower bound would exceed its upper one.
  const int x = std::clamp<int64_t>(at.x - disparity, 3, right.width() - 4);
  const int y = std::clamp<int64_t>(at.y - disparity, 3, right.height() - 4);
  const auto distance = [&](int aside) {
    const uint32_t match = alongColumns ? Clamped(right, at.x + aside, y) : right(x, at.y + aside);
    return std::popcount(left(at.x, at.y) ^ match);
  };
  // Distances of 4, 6 and 9 cost 19 + 3 * 4 = 31. With 25-bit descriptors the cost is at most 6 *
  // 25 = 150, which fits in a byte.
  return distance(-1) + distance(0) + distance(1) +
         3 * std::min({distance(-1), distance(0), distance(1)});
}

// Counts the pixels beyond the centre. Each is compared with the centre and not with the one
// before it, so a slow gradient ends the arm too; a channel may differ by 12, but not by 13.
inline int PlainArm(ConstPlane<Colour> guide, Point centre, Point step, int limit) {
  for (int length = 0; length < limit; ++length) {
    const Point next = {centre.x + (length + 1) * step.x, centre.y + (length + 1) * step.y};
    if (!guide.size().Contains(next)) return length;
    for (int c = 0; c < 3; ++c) {
      if (std::abs(guide(next.x, next.y)[c] - guide(centre.x, centre.y)[c]) > 12) return length;
    }
  }
  return limit;
}

// The mean over the horizontal arms of the pixels on the vertical arms, by a rounded reciprocal in
// sixteenths of a bit unless `exact`.
inline int PlainMean(const CostVolume& costs, ConstPlane<Colour> guide, Point at, int k, int limit,
                     bool exact = false) {
  int sum = 0;
  int pixels = 0;
  const int bottom = at.y + PlainArm(guide, at, {0, 1}, limit);
  for (int y = at.y - PlainArm(guide, at, {0, -1}, limit); y <= bottom; ++y) {
    const int right = at.x + PlainArm(guide, {at.x, y}, {1, 0}, limit);
    for (int x = at.x - PlainArm(guide, {at.x, y}, {-1, 0}, limit); x <= right; ++x, ++pixels) {
      sum += costs.At(x, y)[k];
    }
  }
  // The centre is included, so `pixels` is at least 1. The two ways can differ: a sum of 30 over 3
  // pixels is 10 exactly, but 30 * 21845 >> 16 = 9.
  return exact ? sum / pixels : sum * ((65536 + pixels / 2) / pixels) >> 16;
}

// The pixels of a serpentine, in the order of the walk.
inline std::vector<Point> Serpentine(Size size, bool alongColumns, bool backwards) {
  const int lines = alongColumns ? size.width : size.height;
  const int length = alongColumns ? size.height : size.width;
  std::vector<Point> walk;
  // An odd last line is left out: of 5 lines, 4 are walked.
  for (int line = 0; line < lines / 2 * 2; ++line) {
    for (int i = 0; i < length; ++i) {
      // Every other line runs back, so that each step of the walk leads to an adjacent pixel.
      const int position = line % 2 == 0 ? i : length - 1 - i;
      walk.push_back(alongColumns ? Point{line, position} : Point{position, line});
    }
  }
  if (backwards) std::ranges::reverse(walk);
  return walk;
}

// Adds to each pixel's costs the cheapest way to arrive from the pixel before it on the walk. The
// first pixel, and those off the walk, keep their plain costs.
inline CostVolume PlainPath(const CostVolume& costs, ConstPlane<uint8_t> gray,
                            const std::vector<Point>& walk) {
  const int levels = costs.levels();
  auto path =
      VolumeFrom(costs.size(), levels, [&](int x, int y, int k) { return costs.At(x, y)[k]; });
  for (size_t i = 1; i < walk.size(); ++i) {
    const Point from = walk[i - 1];
    const Point to = walk[i];
    const uint8_t* previous = path.At(from.x, from.y);
    const int least = *std::min_element(previous, previous + levels);
    // Between 10 and 100: a strong edge in the gray image makes a change of level cheap.
    const int jump = 100 - std::min(std::abs(gray(to.x, to.y) - gray(from.x, from.y)), 90);
    for (int k = 0; k < levels; ++k) {
      // Without `least` taken off, the sums would grow along the walk. With it, at most `jump` is
      // added, so costs up to 150 stay within 250 and fit in a byte.
      path.At(to.x, to.y)[k] +=
          std::min({int{previous[k]}, previous[std::max(k - 1, 0)] + 20,
                    previous[std::min(k + 1, levels - 1)] + 20, least + jump}) -
          least;
    }
  }
  return path;
}

struct PlainMatch {
  TestPlane<> levels;  // From 0 at the smallest disparity.
  TestPlane<> confidence;
  int64_t bestCostSum = 0;
};

// Four serpentine walks, and the winner of their sums.
inline PlainMatch PlainSemiGlobalMatch(const CostVolume& costs, ConstPlane<uint8_t> gray) {
  std::vector<CostVolume> paths;
  for (int i = 0; i < 4; ++i) {
    // Rows forwards and backwards, then columns forwards and backwards.
    paths.push_back(PlainPath(costs, gray, Serpentine(costs.size(), i / 2, i % 2)));
  }
  PlainMatch match = {TestPlane<>(costs.size()), TestPlane<>(costs.size())};
  Paint(match.levels, [&](int x, int y) {
    std::vector<std::pair<int, int>> ranking;
    for (int k = 0; k < costs.levels(); ++k) {
      int sum = 0;
      for (const CostVolume& path : paths) sum += path.At(x, y)[k];
      ranking.emplace_back(sum, k);
    }
    // Equal sums rank by the smaller k. At least two levels are needed, since the runner-up is
    // read below.
    std::ranges::sort(ranking);
    // The small term avoids dividing by 0 when the best sum is 0. Sums of 100 and 140 give a lead
    // of 0.4 and a confidence of 127.
    const float lead = (ranking[1].first - ranking[0].first) / (ranking[0].first + 0.0001f);
    match.confidence(x, y) = lead > 0.8f ? 255 : static_cast<int>(lead * 255 / 0.8f);
    match.bestCostSum += ranking[0].first;
    // Costs are stored from the largest disparity down, so the index is turned round.
    return costs.levels() - 1 - ranking[0].second;
  });
  return match;
}

}  // namespace luvolens::test
