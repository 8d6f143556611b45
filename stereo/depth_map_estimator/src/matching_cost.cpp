#include "stereo/depth_map_estimator/src/matching_cost.h"

#include <algorithm>
#include <array>

#include "common/arithmetic.h"
#include "common/simd.h"
#include "stereo/depth_map_estimator/src/census.h"

namespace luvolens {
namespace {

constexpr int kDescriptorBytes = sizeof(uint32_t);
constexpr int kLinesCompared = 3;

// The right descriptors on and beside one epipolar line, laid out so that one load fetches the same
// byte for a whole group of levels, whichever way the line runs. Entry i is the match, at the
// largest disparity, of the left pixel at position i.
class Candidates {
 public:
  Candidates(Workspace& workspace, ConstPlane<uint32_t> right, const CostSearch& search,
             int levelStride)
      : right_(right),
        alongColumns_(search.alongColumns),
        extent_(alongColumns_ ? right.height() : right.width()),
        length_(RoundDownToMultiple(extent_ + 15, 16) + levelStride),
        shift_(std::clamp(search.dmax, -length_, length_)),
        words_(workspace.Take<uint32_t>(length_)),
        bytes_(workspace.TakePlane<uint8_t>({length_, kLinesCompared * kDescriptorBytes})) {}

  explicit operator bool() const { return !words_.empty() && bytes_; }

  // Row `kDescriptorBytes * line + byte`, with the lowest byte first.
  ConstPlane<uint8_t> bytes() const { return bytes_; }

  void MoveTo(int middleLine) {
    for (int line = 0; line < kLinesCompared; ++line) {
      // Line 0 lies in the border, so it serves for the one before it.
      Gather(std::max(middleLine - 1 + line, 0));
      SplitInto(bytes_.Crop({0, kDescriptorBytes * line}, {length_, kDescriptorBytes}));
    }
  }

 private:
  void Gather(int line) {
    const uint32_t* start = alongColumns_ ? &right_(line, 0) : right_.Row(line);
    const int step = alongColumns_ ? right_.pitch() / kDescriptorBytes : 1;
    const int first = kCensusBorder;
    const int last = extent_ - kCensusBorder - 1;
    const int begin = std::clamp(first + shift_, 0, length_);
    const int end = std::clamp(last + shift_, 0, length_);
    const int shift = shift_;

    uint32_t* words = words_.data();
    std::fill(words, words + begin, start[first * step]);
    if (step == 1) {
      std::copy(start + begin - shift, start + end - shift, words + begin);  // In one block.
    } else {
      for (int i = begin; i < end; ++i) words[i] = start[(i - shift) * step];
    }
    std::fill(words + end, words + length_, start[last * step]);
  }

  void SplitInto(Plane<uint8_t> rows) const {
    const auto* words = reinterpret_cast<const uint8_t*>(words_.data());
    for (int i = 0; i < rows.width(); i += 16) {
      std::array<U8x16, kDescriptorBytes> split;
      hn::LoadInterleaved4(kU8x16, words + i * kDescriptorBytes, split[0], split[1], split[2],
                           split[3]);
      for (int byte = 0; byte < kDescriptorBytes; ++byte) {
        hn::StoreU(split[byte], kU8x16, &rows(i, byte));
      }
    }
  }

  ConstPlane<uint32_t> right_;
  bool alongColumns_;
  int extent_;  // Pixels on a line.
  int length_;  // Entries: enough for all levels of the last pixel.
  int shift_;   // The largest disparity, as far as it makes a difference.
  std::span<uint32_t> words_;
  Plane<uint8_t> bytes_;
};

// The group count is a constant, so that the loop over a pixel's levels has a fixed trip count and
// nothing but the pixel's own descriptor is set up for each pixel. It is kept rolled: unrolled, it
// would hold more vectors than the phone has registers.
template <int kGroups>
HWY_INLINE void CostsOfPixel(uint32_t descriptor, const uint8_t* candidates, int pitch,
                             uint8_t* costs) {
  std::array<U8x16, kDescriptorBytes> own;
  for (int byte = 0; byte < kDescriptorBytes; ++byte) {
    own[byte] = hn::Set(kU8x16, static_cast<uint8_t>(descriptor >> 8 * byte));
  }

  HWY_UNROLL(1)
  for (int group = 0; group < kGroups; ++group) {
    // The candidates' rows are read in order, each a pitch after the one before, so that one
    // pointer serves for all.
    const int k = group * kLevelsPerGroup;
    const uint8_t* theirs = candidates + k;
    const auto differing = [&](int byte) {
      const U8x16 bits = hn::Xor(own[byte], hn::LoadU(kU8x16, theirs));
      theirs += pitch;
      return bits;
    };
    const auto distanceToNextLine = [&] {
      U8x16 distance = hn::PopulationCount(differing(0));
      distance = hn::Add(distance, hn::PopulationCount(differing(1)));
      distance = hn::Add(distance, hn::PopulationCount(differing(2)));
      return hn::Add(distance, differing(3));  // The top byte has a single bit.
    };
    const U8x16 a = distanceToNextLine();
    const U8x16 b = distanceToNextLine();
    const U8x16 c = distanceToNextLine();
    const U8x16 least = hn::Min(hn::Min(a, b), c);
    hn::StoreU(a + b + c + least + least + least, kU8x16, costs + k);
  }
}

// The pixels of one epipolar line of the coarse grid, each this many elements after the one before
// in the left descriptors, the candidates and the costs.
struct LineSteps {
  int left;
  int candidates;
  int costs;
};

// `candidates` are those of the first pixel, in rows `pitch` bytes apart.
template <int kGroups>
void CostsOfLine(const uint32_t* left, const uint8_t* candidates, int pitch, uint8_t* costs,
                 int count, LineSteps steps) {
  const uint8_t* theirs = candidates;
  for (int i = 0; i < count; ++i) {
    CostsOfPixel<kGroups>(*left, theirs, pitch, costs);
    left += steps.left;
    theirs += steps.candidates;
    costs += steps.costs;
  }
}

void CostsOfLine(const uint32_t* left, const uint8_t* candidates, int pitch, uint8_t* costs,
                 int count, LineSteps steps, int groups) {
  constexpr std::array kLines = {CostsOfLine<1>, CostsOfLine<2>, CostsOfLine<3>, CostsOfLine<4>};
  // 1 to 4 groups: the depth task allows 64 levels at most.
  kLines[groups - 1](left, candidates, pitch, costs, count, steps);
}

}  // namespace

bool Census_CostRows(Workspace& workspace, ConstPlane<uint32_t> left, ConstPlane<uint32_t> right,
                     const CostSearch& search, CostVolume& costs, RowRange rows) {
  const Workspace::Scope scope(workspace);
  Candidates candidates(workspace, right, search, costs.stride());
  if (!candidates) return false;

  if (rows.begin >= rows.end) return true;

  const int width = costs.size().width;
  const int groups = costs.stride() / kLevelsPerGroup;
  const int fx = search.coarseFactorX;
  const int fy = search.coarseFactorY;
  if (search.alongColumns) {
    const int leftStep = fy * left.pitch() / static_cast<int>(sizeof(uint32_t));
    for (int cx = 0; cx < width; ++cx) {
      candidates.MoveTo(cx * fx);
      CostsOfLine(&left(cx * fx, rows.begin * fy), &candidates.bytes()(rows.begin * fy, 0),
                  candidates.bytes().pitch(), costs.At(cx, rows.begin), rows.end - rows.begin,
                  {leftStep, fy, width * costs.stride()}, groups);
    }
  } else {
    for (int cy = rows.begin; cy < rows.end; ++cy) {
      candidates.MoveTo(cy * fy);
      CostsOfLine(left.Row(cy * fy), candidates.bytes().Row(0), candidates.bytes().pitch(),
                  costs.At(0, cy), width, {fx, fx, costs.stride()}, groups);
    }
  }
  return true;
}

}  // namespace luvolens
