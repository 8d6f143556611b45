/*
 * Resamples images through a map that gives, for each destination pixel, a position in the source.
 * A RemapTask walks its rows, turns each position into an Origin and hands it to a visitor, which
 * blends the 2 x 2 block there and writes the pixel. FMT_NV21 takes separate visitors, because its
 * chroma has half the resolution and lies apart from the luma. The entry points check sizes first,
 * since the loops index without checks of their own. The splat runs the other way and shares only
 * the map and the size checks.
 */
#include "rectification/src/remap.h"

#include <algorithm>
#include <array>
#include <span>

#include "common/arithmetic.h"
#include "rectification/src/launch.h"

namespace luvolens {
namespace {

template <size_t kChannels>
using Pixel = std::array<uint8_t, kChannels>;

// Chroma of 128 means no colour, so with a luma of 0 it makes black; zero bytes would give a tint.
constexpr Pixel<2> kNeutralChroma = {128, 128};

// The last columns and rows of a source, in which no block starts.
constexpr int kOnePlaneMargin = 1;
// Keeps the 2 x 2 chroma block within the whole pairs, even for odd sizes. At width 9, the last
// block starts at column 5 and uses pairs 2 and 3, the last whole one; a start at column 6 would
// need pair 4.
constexpr int kTwoPlaneMargin = 3;

// Where one pixel of the destination comes from.
struct Origin {
  // When false, `block` must not be used to index the source.
  bool inRange;
  Point block;  // Its top left pixel.
  float fractionX;
  float fractionY;

  Point chromaBlock() const { return {block.x / 2, block.y / 2}; }
};

// The rows that one call writes.
struct RemapTask {
  const ImageDesc& src;
  const RectifyMap& map;
  const ImageDesc& dst;
  RowRange rows;

  // Calls `visit` for out-of-range pixels too, so that each visitor decides what to do with them.
  template <typename Visit>
  void ForEachPixel(int margin, Visit visit) const {
    for (int v = rows.begin; v < rows.end; ++v) {
      for (int u = 0; u < dst.width; ++u) {
        const float x = map.x(u, v);
        const float y = map.y(u, v);
        const Point block = {TruncateToInt(x), TruncateToInt(y)};
        // Truncation goes towards 0, so x = -0.25 gives block 0 with a fraction of -0.25 and still
        // counts as in range. A NaN fails the first comparisons. With a width of 8 and a margin of
        // 1, x = 6.9 uses columns 6 and 7, while 7.0 is out.
        const bool inRange =
            x > -1 && y > -1 && block.x < src.width - margin && block.y < src.height - margin;
        visit(u, v, Origin{inRange, block, x - block.x, y - block.y});
      }
    }
  }
};

template <size_t kChannels>
Plane<Pixel<kChannels>> PixelsOf(const ImageDesc& image) {
  // The width counts pixels but the pitch stays in bytes, so padded rows work for three-byte
  // pixels as well.
  return {reinterpret_cast<Pixel<kChannels>*>(image.plane[0]), SizeOf(image), image.pitch[0]};
}

// The whole pairs only.
Plane<Pixel<2>> ChromaPairsOf(const ImageDesc& image) {
  const Plane<uint8_t> bytes = ChromaBytesOf(image);
  return {reinterpret_cast<Pixel<2>*>(bytes.data()),
          {bytes.width() / 2, bytes.height()},
          bytes.pitch()};
}

// `mix` takes one channel of the block: top left, top right, bottom left, bottom right.
template <size_t kChannels, typename Mix>
Pixel<kChannels> MixBlock(Plane<Pixel<kChannels>> plane, Point block, Mix mix) {
  // Reads one pixel to the right and one row down without a check; the margin passed to
  // ForEachPixel guarantees both.
  const Pixel<kChannels>* top = &plane(block.x, block.y);
  const Pixel<kChannels>* bottom = &plane(block.x, block.y + 1);
  Pixel<kChannels> pixel;
  for (size_t c = 0; c < kChannels; ++c) {
    pixel[c] = mix(top[0][c], top[1][c], bottom[0][c], bottom[1][c]);
  }
  return pixel;
}

template <size_t kChannels>
Pixel<kChannels> BlockMean(Plane<Pixel<kChannels>> plane, Point block) {
  // The sum is taken in int, where four bytes fit, and the shift rounds down: 1, 2, 2, 2 gives 7
  // >> 2 = 1.
  return MixBlock(plane, block, [](int a, int b, int c, int d) { return (a + b + c + d) >> 2; });
}

template <size_t kChannels>
Pixel<kChannels> BlockBilinear(Plane<Pixel<kChannels>> plane, const Origin& origin) {
  const float w00 = (1 - origin.fractionX) * (1 - origin.fractionY);
  const float w10 = origin.fractionX * (1 - origin.fractionY);
  const float w01 = (1 - origin.fractionX) * origin.fractionY;
  // The remainder, so that the four weights add up to 1. Fractions 0.25 and 0.5 give 0.375, 0.125,
  // 0.375 and 0.125. Fractions -0.5 and 0 give 1.5, -0.5, 0 and 0, which turns a row of 200 and 0
  // into 300, hence the saturation.
  const float w11 = 1 - w00 - w10 - w01;
  return MixBlock(plane, origin.block, [=](float a, float b, float c, float d) {
    // A position between -1 and 0 extrapolates, and may overshoot.
    return SaturateToByte(TruncateToInt(w00 * a + w10 * b + w01 * c + w11 * d));
  });
}

template <size_t kChannels>
void RemapOnePlane(const RemapTask& task, RemapMode mode) {
  const auto src = PixelsOf<kChannels>(task.src);
  const auto dst = PixelsOf<kChannels>(task.dst);
  task.ForEachPixel(kOnePlaneMargin, [&](int u, int v, const Origin& origin) {
    if (!origin.inRange) {
      dst(u, v) = {};
    } else {
      dst(u, v) =
          mode == RemapMode::kMean ? BlockMean(src, origin.block) : BlockBilinear(src, origin);
    }
  });
}

// FMT_GRAY and the three-byte formats, whose pixels lie whole in the first plane.
void RemapOnePlaneFormats(const RemapTask& task, RemapMode mode) {
  // The source's format sets the pixel size for both images. For a format that matches neither
  // line, nothing is written.
  if (task.src.format == FMT_GRAY) RemapOnePlane<1>(task, mode);
  if (IsPackedRgb(task.src.format)) RemapOnePlane<3>(task, mode);
}

// The chroma bytes that go with this pixel, if it is the first of its four: a pair, or in a last
// odd column the first byte of one. A last odd row has none.
std::span<uint8_t> LedChroma(const ImageDesc& image, int u, int v) {
  const Plane<uint8_t> chroma = ChromaBytesOf(image);
  if (u % 2 != 0 || v % 2 != 0 || v / 2 >= chroma.height()) return {};
  // A pair spans two columns, so its byte offset equals the even `u`. At width 9, column 6 gets
  // two bytes and column 8 only one.
  return chroma.RowSpan(v / 2).subspan(u, std::min(chroma.width() - u, 2));
}

void Store(Pixel<2> pair, std::span<uint8_t> chroma) {
  // The span sets the count, so a lone last byte takes the first half of the pair.
  std::copy_n(pair.begin(), chroma.size(), chroma.begin());
}

void ROVINTE_RemapMeanTask(const RemapTask& task) {
  if (task.src.format != FMT_NV21) return RemapOnePlaneFormats(task, RemapMode::kMean);

  task.ForEachPixel(kTwoPlaneMargin, [&](int u, int v, const Origin& origin) {
    PixelsOf<1>(task.dst)(u, v) =
        origin.inRange ? BlockMean(PixelsOf<1>(task.src), origin.block) : Pixel<1>{};
    // Only the pixel with even `u` and `v` writes a pair, so separate row ranges never write the
    // same chroma, even when one begins on an odd row.
    if (const std::span<uint8_t> chroma = LedChroma(task.dst, u, v); !chroma.empty()) {
      Store(origin.inRange ? BlockMean(ChromaPairsOf(task.src), origin.chromaBlock())
                           : kNeutralChroma,
            chroma);
    }
  });
}

void ROVINTE_RemapBilinearTask(const RemapTask& task) {
  if (task.src.format != FMT_NV21) return RemapOnePlaneFormats(task, RemapMode::kBilinear);

  task.ForEachPixel(kTwoPlaneMargin, [&](int u, int v, const Origin& origin) {
    if (!origin.inRange) return;
    PixelsOf<1>(task.dst)(u, v) = BlockBilinear(PixelsOf<1>(task.src), origin);
    if (const std::span<uint8_t> chroma = LedChroma(task.dst, u, v); !chroma.empty()) {
      // Chroma is taken from a single pair, not blended: luma columns 4 and 5 both use pair 2.
      Store(ChromaPairsOf(task.src)(origin.chromaBlock().x, origin.chromaBlock().y), chroma);
    }
  });
}

void RemapMeanInterleaving(const RemapTask& task) {
  task.ForEachPixel(kTwoPlaneMargin, [&](int u, int v, const Origin& origin) {
    if (!origin.inRange) return;
    const auto [luma] = BlockMean(PixelsOf<1>(task.src), origin.block);
    // Computed for each pixel, since the destination holds a full pair per pixel rather than one
    // per four.
    const auto [first, second] = BlockMean(ChromaPairsOf(task.src), origin.chromaBlock());
    PixelsOf<3>(task.dst)(u, v) = {luma, first, second};
  });
}

bool HasRoomFor(const ImageDesc& image, int bytesPerPixel) {
  return image.plane[0] != nullptr && image.width > 0 && image.height > 0 &&
         BytesPerPixel(image.format) >= bytesPerPixel &&
         image.pitch[0] >= int64_t{image.width} * bytesPerPixel;
}

bool Covers(Size outer, Size inner) {
  return outer.width >= inner.width && outer.height >= inner.height;
}

// Whether both planes of the map reach that far.
bool Covers(const RectifyMap& map, Size size) {
  return Covers(map.x.size(), size) && Covers(map.y.size(), size);
}

}  // namespace

bool CanRemap(const ImageDesc& src, Size mapSize, const ImageDesc& dst) {
  const int bytesPerPixel = BytesPerPixel(src.format);
  // The columns visited come from the destination and the rows from the map, so the two
  // comparisons point in opposite directions.
  return HasRoomFor(src, bytesPerPixel) && HasRoomFor(dst, bytesPerPixel) &&
         (src.format != FMT_NV21 || IsTwoPlaneYuv(dst.format)) && dst.width <= mapSize.width &&
         dst.height >= mapSize.height;
}

RectifyStatus ROVINTE_RemapImage(const ImageDesc& src, const RectifyMap& map, ImageDesc& dst,
                                 RemapMode mode) {
  if (!CanRemap(src, map.size(), dst)) return RectifyStatus::kBadInput;
  // The rows are the map's, so a taller destination keeps its remaining rows.
  return LaunchRows(map.size().height, [&](RowRange rows) {
    if (mode == RemapMode::kMean) ROVINTE_RemapMeanTask({src, map, dst, rows});
    if (mode == RemapMode::kBilinear) ROVINTE_RemapBilinearTask({src, map, dst, rows});
  });
}

RectifyStatus ROVINTE_RemapMeanSingle(const ImageDesc& src, const RectifyMap& map, ImageDesc& dst) {
  const bool interleaves = src.format == FMT_NV21;
  // An interleaved result needs three bytes per pixel, although its FMT_NV21 source counts as 1.
  if (!HasRoomFor(src, BytesPerPixel(src.format)) ||
      !HasRoomFor(dst, BytesPerPixel(interleaves ? FMT_YUV24 : src.format)) ||
      !Covers(map, SizeOf(dst))) {
    return RectifyStatus::kBadInput;
  }

  const RemapTask task = {src, map, dst, {0, dst.height}};
  if (interleaves) {
    RemapMeanInterleaving(task);
  } else {
    ROVINTE_RemapMeanTask(task);
  }
  return RectifyStatus::kSuccess;
}

// All of `in` is read into the tallies before the first write to `out`.
RectifyStatus ROVINTE_SplatRemapGray(ConstPlane<uint8_t> in, Plane<uint8_t> out,
                                     const RectifyMap& map) {
  struct Tally {
    // Every pixel may land on the same block, and a sum of 255s passes 32 bits after about 8.4
    // million of them.
    int64_t sum;
    int32_t count;
  };
  // A side below 2 would put the upper limit of the clamps below 0.
  if (!Covers(in.size(), {2, 2}) || !Covers(out.size(), in.size()) || !Covers(map, in.size())) {
    return RectifyStatus::kBadInput;
  }
  const auto tallies = OwnedPlane<Tally>::AllocateZeroed(in.size());
  if (!tallies) return RectifyStatus::kNoResources;

  for (int y = 0; y < in.height(); ++y) {
    for (int x = 0; x < in.width(); ++x) {
      // Stopping at the second last column keeps `left + 1` inside the tallies.
      const int left = std::clamp(TruncateToInt(map.x(x, y)), 0, in.width() - 2);
      const int top = std::clamp(TruncateToInt(map.y(x, y)), 0, in.height() - 2);
      for (int corner = 0; corner < 4; ++corner) {
        // Corners 0 to 3 are top left, top right, bottom left and bottom right.
        Tally& tally = tallies(left + corner % 2, top + corner / 2);
        tally.sum += in(x, y);
        ++tally.count;
      }
    }
  }
  for (int y = 0; y < in.height(); ++y) {
    std::ranges::transform(tallies.RowSpan(y), out.Row(y), [](const Tally& tally) {
      // The mean rounds down: 10 and 13 give 11. Testing the count avoids a division by 0 where
      // nothing landed.
      return tally.count > 0 ? tally.sum / tally.count : 0;
    });
  }
  return RectifyStatus::kSuccess;
}

}  // namespace luvolens
