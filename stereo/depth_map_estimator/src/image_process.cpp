/*
 * Shrinks byte images by a whole factor and brings several pixel formats to three bytes a pixel on
 * the way. DownScale_Color picks a route by source format: three-byte pixels are averaged
 * directly, gray is averaged first and then spread over three bytes, and two-plane images are
 * converted at full size before they are averaged. Each route ends in DownScale_Area, which sees
 * pixels as rows of bytes and chooses a kernel by factor. Intermediate planes come from the
 * workspace and last until the scope opened in DownScale_Color ends.
 */
#include "stereo/depth_map_estimator/src/image_process.h"

#include <algorithm>
#include <array>

#include "common/arithmetic.h"
#include "common/assertion.h"
#include "common/simd.h"

namespace luvolens {
namespace {

constexpr int kColourChannels = sizeof(Colour);

// The four samples of a block that stand for it.
using BlockSamples = std::array<Point, 4>;

// Sixteen neighbouring blocks of a one-channel row: entry i holds column i of each.
template <int kFactor>
HWY_INLINE std::array<U8x16, kFactor> LoadBlockColumns(const uint8_t* row) {
  std::array<U8x16, kFactor> columns;
  if constexpr (kFactor == 2) {
    hn::LoadInterleaved2(kU8x16, row, columns[0], columns[1]);
  } else if constexpr (kFactor == 3) {
    hn::LoadInterleaved3(kU8x16, row, columns[0], columns[1], columns[2]);
  } else {
    // Every factor other than 2 and 3 lands here, and four columns are written, so the template
    // only suits factors 2, 3 and 4.
    hn::LoadInterleaved4(kU8x16, row, columns[0], columns[1], columns[2], columns[3]);
  }
  return columns;
}

// Plane widths count bytes, not pixels, so x below is a byte offset that advances by whole pixels.
template <int kFactor>
HWY_INLINE void AverageFourSamples(ConstPlane<uint8_t> source, Plane<uint8_t> destination,
                                   int channels, const BlockSamples& samples) {
  const int count = destination.width();
  for (int y = 0; y < destination.height(); ++y) {
    std::array<const uint8_t*, 4> rows;
    for (int i = 0; i < 4; ++i) rows[i] = source.Row(y * kFactor + samples[i].y);
    uint8_t* out = destination.Row(y);

    int x = 0;
    // The bound keeps the vector load, which spans 16 * kFactor source bytes, inside the blocks
    // that the destination row covers. Rows with more channels skip this loop, because
    // neighbouring bytes there belong to different channels.
    for (; channels == 1 && x <= count - 16; x += 16) {
      U16x8 low = hn::Zero(kU16x8);
      U16x8 high = low;
      for (int i = 0; i < 4; ++i) {
        const U8x16 values = LoadBlockColumns<kFactor>(rows[i] + x * kFactor)[samples[i].x];
        low = hn::Add(low, WidenLow(values));
        high = hn::Add(high, WidenHigh(values));
      }
      // Four bytes add up to 1020 at most, which fits 16 bits. The shift rounds down just as the
      // division by 4 in the loop below does, so both give the same mean.
      hn::StoreU(Narrow(hn::ShiftRight<2>(low), hn::ShiftRight<2>(high)), kU8x16, out + x);
    }
    for (; x < count; x += channels) {
      for (int channel = 0; channel < channels; ++channel) {
        int sum = 0;
        // As x already includes the channels, x * kFactor is the first byte of the block. With
        // factor 3 and three channels, x = 6 is pixel 2; its block starts at byte 18, and a sample
        // in column 2 adds 6, giving byte 24, the start of source pixel 8.
        for (int i = 0; i < 4; ++i) sum += rows[i][x * kFactor + samples[i].x * channels + channel];
        out[x + channel] = sum / 4;
      }
    }
  }
}

// Sixteen blocks of colours at a time: the two pixels of a block's row add up as one 16-bit lane.
HWY_INLINE void AverageColourBlocks(const uint8_t* upper, const uint8_t* lower, uint8_t* means) {
  constexpr int kBytes = 16 * kColourChannels;
  std::array<U16x8, 2 * kColourChannels> sums;  // Of the first eight blocks, then the next.
  sums.fill(hn::Zero(kU16x8));
  for (const uint8_t* row : {upper, lower}) {
    for (int half = 0; half < 2; ++half) {
      std::array<U8x16, kColourChannels> channels;
      hn::LoadInterleaved3(kU8x16, row + half * kBytes, channels[0], channels[1], channels[2]);
      for (int c = 0; c < kColourChannels; ++c) {
        sums[half * kColourChannels + c] =
            hn::Add(sums[half * kColourChannels + c], SumBytePairs(channels[c]));
      }
    }
  }
  // Entry c holds the first eight blocks and entry kColourChannels + c the next eight, so
  // narrowing the two together restores the order of the sixteen blocks. Each lane sums four
  // bytes, hence the shift by 2.
  const auto mean = [&](int c) {
    return Narrow(hn::ShiftRight<2>(sums[c]), hn::ShiftRight<2>(sums[kColourChannels + c]));
  };
  hn::StoreInterleaved3(mean(0), mean(1), mean(2), kU8x16, means);
}

void DownScale_Area2x(ConstPlane<uint8_t> source, Plane<uint8_t> destination, int channels) {
  if (channels != kColourChannels) {
    AverageFourSamples<2>(source, destination, channels, {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}});
    return;
  }
  for (int y = 0; y < destination.height(); ++y) {
    ForEachGroup<16>(destination.width() / kColourChannels, AverageColourBlocks,
                     Spread<2 * kColourChannels>(source.Row(2 * y)),
                     Spread<2 * kColourChannels>(source.Row(2 * y + 1)),
                     Spread<kColourChannels>(destination.Row(y)));
  }
}

void DownScale_Area3x(ConstPlane<uint8_t> source, Plane<uint8_t> destination, int channels) {
  // The corners of each 3 x 3 block; its middle row and column are never read.
  AverageFourSamples<3>(source, destination, channels, {{{0, 0}, {2, 0}, {0, 2}, {2, 2}}});
}

void DownScale_Area4x(ConstPlane<uint8_t> source, Plane<uint8_t> destination, int channels) {
  // The samples are staggered so that each of the four columns is read once, though only rows 1
  // and 2 of the block are touched.
  AverageFourSamples<4>(source, destination, channels, {{{1, 1}, {3, 1}, {0, 2}, {2, 2}}});
}

// Averages a grid of three to five samples a side.
void DownScale_AreaGeneric(ConstPlane<uint8_t> source, Plane<uint8_t> destination, int factor,
                           int channels) {
  constexpr int kWeightBits = 12;
  // Needs a factor of at least 3, or the step would be 0 and the next line would divide by it;
  // DownScale_Area sends 1 to 4 elsewhere. Factor 5 gives step 1 and five samples a side; factor 8
  // gives step 2 and four, at offsets 0, 2, 4 and 6.
  const int step = factor / 3;
  const int samplesPerSide = (factor + step - 1) / step;
  // Rounded down, so the weighted mean cannot exceed 255: for 25 samples the weight is 4096 / 25 =
  // 163.
  const int weight = (1 << kWeightBits) / (samplesPerSide * samplesPerSide);

  for (int y = 0; y < destination.height(); ++y) {
    for (int x = 0; x < destination.width(); ++x) {
      // Scales the pixel index but keeps the channel. With three channels and factor 5, x = 7 is
      // channel 1 of pixel 2, so the first sample is byte 2 * 5 * 3 + 1 = 31.
      const int first = x / channels * factor * channels + x % channels;
      int sum = 0;
      for (int dy = 0; dy < factor; dy += step) {
        for (int dx = 0; dx < factor; dx += step) {
          sum += source(first + dx * channels, y * factor + dy);
        }
      }
      destination(x, y) = sum * weight >> kWeightBits;
    }
  }
}

// Views both planes as bytes: widths grow by the channel count, while the pitches are passed on
// unchanged.
void DownScaleColours(ConstPlane<Colour> source, Plane<Colour> destination, int factor) {
  DownScale_Area(
      {source.data()->data(), {source.width() * kColourChannels, source.height()}, source.pitch()},
      {destination.data()->data(),
       {destination.width() * kColourChannels, destination.height()},
       destination.pitch()},
      factor, kColourChannels);
}

// Averaging before spreading handles one byte a pixel instead of three and can use the
// sixteen-block loop. On failure nothing has been written to the destination.
bool DownScaleGray(Workspace& workspace, ConstPlane<uint8_t> source, Plane<Colour> destination,
                   int factor) {
  const Plane<uint8_t> gray = workspace.TakePlane<uint8_t>(destination.size());
  if (!gray) return false;

  DownScale_Area(source, gray, factor, 1);
  for (int y = 0; y < gray.height(); ++y) {
    for (int x = 0; x < gray.width(); ++x) destination(x, y).fill(gray(x, y));
  }
  return true;
}

// The scratch plane has the full size of the source, not the reduced one, as the conversion comes
// before the averaging.
bool DownScaleTwoPlanes(Workspace& workspace, const ImageDesc& source, Plane<Colour> destination,
                        int factor) {
  const Plane<Colour> colours = workspace.TakePlane<Colour>(SizeOf(source));
  if (!colours) return false;

  YUV420SP_To_BGR(source, colours);
  DownScaleColours(colours, destination, factor);
  return true;
}

// BT.601 with luma from 16 to 235.
Colour ToBgr(int luma, int u, int v) {
  const float light = 1.164f * (std::max(luma, 16) - 16);
  const auto toByte = [](float value) { return SaturateToByte(TruncateToInt(value)); };
  return {toByte(light + 2.018f * u), toByte(light - 0.813f * v - 0.391f * u),
          toByte(light + 1.596f * v)};
}

}  // namespace

void DownScale_Area(ConstPlane<uint8_t> source, Plane<uint8_t> destination, int factor,
                    int channels) {
  Require(source.data() != nullptr && destination.data() != nullptr, "pSrcImg&&pDstImg",
          {"image_process", __LINE__, __func__});
  switch (factor) {
    case 1:
      return CopyPlane(source, destination);
    case 2:
      return DownScale_Area2x(source, destination, channels);
    case 3:
      return DownScale_Area3x(source, destination, channels);
    case 4:
      return DownScale_Area4x(source, destination, channels);
    default:
      return DownScale_AreaGeneric(source, destination, factor, channels);
  }
}

Status DownScale_Color(Workspace& workspace, const ImageDesc& source, ImageDesc& destination,
                       int factor) {
  const Workspace::Scope scope(workspace);
  const Plane<Colour> colours(reinterpret_cast<Colour*>(destination.plane[0]), SizeOf(destination));
  // FMT_YUV24 can share this path because each channel is averaged by itself, whatever it means;
  // the channel order survives, so the source's format is kept.
  if (IsPackedRgb(source.format) || source.format == FMT_YUV24) {
    DownScaleColours(ColoursOf(source), colours, factor);
    destination.format = source.format;
  } else if (source.format == FMT_GRAY) {
    // The format is set only after the work has succeeded, which leaves the descriptor untouched
    // when memory runs out.
    if (!DownScaleGray(workspace, LumaOf(source), colours, factor)) return kNoMemory;
    destination.format = FMT_PACKED24;
  } else if (IsTwoPlaneYuv(source.format)) {
    if (!DownScaleTwoPlanes(workspace, source, colours, factor)) return kNoMemory;
    destination.format = FMT_BGR24;
  } else {
    return kUnsupported;
  }
  destination.pitch[0] = colours.pitch();
  return kOk;
}

void YUV420SP_To_BGR(const ImageDesc& source, Plane<Colour> destination) {
  constexpr int kNeutralChroma = 128;
  const ConstPlane<uint8_t> luma = LumaOf(source);
  const ConstPlane<uint8_t> chroma = ChromaBytesOf(source);
  // Halves round down, so a luma width of 5 has 2 pairs: x = 4 would ask for pair 2 and is held at
  // pair 1. A side below 2 would make the limit -1 and index before the row or plane.
  const Size pairs = luma.size() / 2;
  for (int y = 0; y < luma.height(); ++y) {
    const uint8_t* chromaRow = chroma.Row(std::min(y / 2, pairs.height - 1));
    for (int x = 0; x < luma.width(); ++x) {
      const uint8_t* pair = chromaRow + 2 * std::min(x / 2, pairs.width - 1);
      destination(x, y) = ToBgr(luma(x, y), pair[1] - kNeutralChroma, pair[0] - kNeutralChroma);
    }
  }
}

}  // namespace luvolens
