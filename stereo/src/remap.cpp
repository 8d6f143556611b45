/*
 * Fetches the pixels of a destination from a camera frame, at the positions that two coordinate
 * maps give. Remap_Gray always writes gray: 2 x 2 means for gray and packed RGB frames, 4 x 4 luma
 * means for the other formats. Remap_Color interpolates gray frames and writes cell means of three
 * channels for the rest. Positions are truncated to whole pixels and then kept inside the frame,
 * except in CellMeanRow, which writes 0 for those outside. The vector loops take four pixels at a
 * time and leave the end of the row to the scalar loops.
 */
#include "stereo/src/remap.h"

#include <algorithm>
#include <array>

#include "common/arithmetic.h"
#include "common/simd.h"
#include "stereo/src/bilinear.h"
#include "stereo/src/gather.h"

namespace luvolens {
namespace {

constexpr int kLumaBlockSide = 4;

// One row of both maps.
struct Positions {
  const float* x;
  const float* y;
  int count;

  Point Truncated(int i) const { return {TruncateToInt(x[i]), TruncateToInt(y[i])}; }
};

// One channel of an interleaved plane. Beyond its right and lower edge it repeats the edge.
struct Channel {
  const uint8_t* first;
  Size size;  // In pixels.
  int pitch;
  int step = 1;

  int At(int x, int y) const {
    // Only the right and lower bounds are applied here, so callers must not pass negative
    // coordinates; the margins of KeepInside see to that.
    return first[std::min(y, size.height - 1) * pitch + std::min(x, size.width - 1) * step];
  }

  int BlockSum(Point corner, int side) const {
    int sum = 0;
    for (int y = corner.y; y < corner.y + side; ++y) {
      for (int x = corner.x; x < corner.x + side; ++x) sum += At(x, y);
    }
    return sum;
  }

  // A frame of one row or column has no chroma at all, which counts as neutral.
  uint8_t CellMean(Point corner) const { return size.area() > 0 ? BlockSum(corner, 2) >> 2 : 128; }
};

Channel LumaChannel(const ImageDesc& image) {
  return {image.plane[0], SizeOf(image), image.pitch[0]};
}

// In the order in which Remap_Color writes them.
std::array<Channel, 3> ColourChannels(const ImageDesc& image) {
  const auto channel = [&](int plane, int offset, int step) {
    return Channel{image.plane[plane] + offset, SizeOf(image) / (plane == 0 ? 1 : 2),
                   image.pitch[plane], step};
  };
  if (IsPackedRgb(image.format)) return {channel(0, 0, 3), channel(0, 1, 3), channel(0, 2, 3)};
  // The second byte of each chroma pair comes before the first. TwoPlaneColourRow places them in
  // the same order, so both paths write equal pixels.
  if (IsTwoPlaneYuv(image.format)) return {channel(0, 0, 1), channel(1, 1, 2), channel(1, 0, 2)};
  return {channel(0, 0, 1), channel(1, 0, 1), channel(2, 0, 1)};
}

// Keeps a position `margin` pixels from the upper and left edge, and two from the others. In a
// frame too small for both, the former wins.
Point KeepInside(Point position, Size size, int margin) {
  // With width 640 and margin 1 a centre is at most 637, so its 4 x 4 block covers columns 636 to
  // 639. With width 3 the margin wins, the centre is 1, and Channel::At repeats the edge for
  // column 3.
  return {std::max(std::min(position.x, size.width - 3), margin),
          std::max(std::min(position.y, size.height - 3), margin)};
}

// The same for four coordinates along a side that has room for both margins.
HWY_INLINE I32x4 KeepInside(const float* coordinates, int length, int margin) {
  const F32x4 values = hn::LoadU(kF32x4, coordinates);
  const F32x4 lowest = hn::Set(kF32x4, margin);
  // A comparison with not-a-number is false and selects the lowest position, which is why this
  // comes before the conversion to integers.
  const F32x4 raised =
      hn::IfThenElse(Exceeds(values, lowest), values, lowest);  // Also not-a-number.
  return hn::Min(hn::ConvertTo(kI32x4, raised), hn::Set(kI32x4, length - 3));
}

// The sum of the two halves of each 32-bit lane, divided by 2^kBits.
template <int kBits>
HWY_INLINE U32x4 MeanOfHalves(U16x8 halves) {
  const U32x4 lanes = hn::BitCast(kU32x4, halves);
  // Adding the lane to itself, moved up by 16 bits, leaves the sum of both halves in the upper
  // one. Halves of 1000 and 600 give 1600, and with kBits = 4 the result is 100. The sum has to
  // stay below 65536; sixteen bytes reach 4080 at most.
  return hn::ShiftRight<16 + kBits>(hn::Add(lanes, hn::ShiftLeft<16>(lanes)));
}

void LumaBlockRow(Channel luma, Positions positions, uint8_t* out) {
  const auto [width, height] = luma.size;
  const I32x4 one = hn::Set(kI32x4, 1);
  // Gather loads four bytes in a row without any clamping, so a frame with a side below 4 goes
  // through the scalar loop alone.
  const int vectorCount = std::min(width, height) < kLumaBlockSide ? 0 : positions.count;
  int i = 0;
  for (; i <= vectorCount - Gather::kLanes; i += Gather::kLanes) {
    const Gather corners(hn::Sub(KeepInside(positions.x + i, width, 1), one),
                         hn::Sub(KeepInside(positions.y + i, height, 1), one), luma.pitch);
    const auto row = [&](int y) {
      return SumBytePairs(corners.Load<uint32_t>(luma.first + y * luma.pitch));
    };
    const U16x8 sums = hn::Add(hn::Add(row(0), row(1)), hn::Add(row(2), row(3)));
    hn::StoreU(hn::U8FromU32(MeanOfHalves<4>(sums)), kU8x4, out + i);
  }
  // Takes up where the vectors stopped: of 10 pixels they write 0 to 7, and 8 and 9 are left. Both
  // loops drop the remainder of the division by 16.
  for (; i < positions.count; ++i) {
    const Point centre = KeepInside(positions.Truncated(i), luma.size, 1);
    out[i] = luma.BlockSum({centre.x - 1, centre.y - 1}, kLumaBlockSide) >> 4;
  }
}

template <int kChannels>
void CellMeanRow(const ImageDesc& source, Positions positions, uint8_t* out) {
  // A cell needs a pixel to its right and one below, so the last one starts two pixels before the
  // far edge.
  const Size cells = {source.width - 1, source.height - 1};
  for (int i = 0; i < positions.count; ++i) {
    const Point cell = positions.Truncated(i);
    int sum = 0;
    if (cells.Contains(cell)) {
      const uint8_t* upper = source.plane[0] + cell.y * source.pitch[0] + cell.x * kChannels;
      // Two neighbouring pixels lie side by side in each row, so the channels are averaged with
      // equal weight. Four pixels of (30, 60, 90) sum to 720, and 720 / 12 = 60.
      for (int k = 0; k < 2 * kChannels; ++k) sum += upper[k] + upper[source.pitch[0] + k];
    }
    out[i] = sum / (4 * kChannels);
  }
}

void Remap_GrayRows(const ImageDesc& source, Plane<uint8_t> destination, ConstPlane<float> mapX,
                    ConstPlane<float> mapY, RowRange rows) {
  for (int y = rows.begin; y < rows.end; ++y) {
    const Positions positions = {mapX.Row(y), mapY.Row(y), destination.width()};
    if (IsPackedRgb(source.format)) {
      CellMeanRow<3>(source, positions, destination.Row(y));
    } else if (source.format == FMT_GRAY) {
      CellMeanRow<1>(source, positions, destination.Row(y));
    } else {
      LumaBlockRow(LumaChannel(source), positions, destination.Row(y));
    }
  }
}

void InterpolatedGrayRow(Channel gray, Positions positions, uint8_t* out) {
  for (int i = 0; i < positions.count; ++i) {
    const Point whole = positions.Truncated(i);
    const Point cell = KeepInside(whole, gray.size, 0);
    const auto across = [&](int y) {
      return Interpolate(gray.At(cell.x, y), gray.At(cell.x + 1, y), positions.x[i] - whole.x);
    };
    const float value = Interpolate(across(cell.y), across(cell.y + 1), positions.y[i] - whole.y);
    // A position between -1 and 0 has a negative fraction and extrapolates. From samples 10 and
    // 200 at -0.5 comes -85, which is why the value is saturated.
    out[i] = SaturateToByte(TruncateToInt(value + 0.5f));
  }
}

// Writes the leading pixels of a row and returns how many. It takes the frames that cameras
// deliver: those in which every luma cell has a whole cell of chroma pairs.
int TwoPlaneColourRow(const ImageDesc& source, Positions positions, Colour* out) {
  const auto [width, height] = SizeOf(source);
  if (width % 2 != 0 || height % 2 != 0 || std::min(width, height) < 4) return 0;

  // Drops the unused top byte of each 32-bit lane. The last four indices are left at 0, so the
  // store ends in four bytes of filler that later pixels must overwrite.
  constexpr std::array<uint8_t, 16> kPackColours = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14};
  const uint8_t* luma = source.plane[0];
  const uint8_t* chroma = source.plane[1];
  const int lumaPitch = source.pitch[0];
  const int chromaPitch = source.pitch[1];
  int i = 0;
  // A store reaches into the next two pixels, which are written afterwards.
  for (; i <= positions.count - Gather::kLanes - 2; i += Gather::kLanes) {
    const I32x4 x = KeepInside(positions.x + i, width, 0);
    const I32x4 y = KeepInside(positions.y + i, height, 0);
    const Gather cells(x, y, lumaPitch);
    // Clearing the lowest bit of x gives the byte offset of its chroma pair: x = 7, y = 5 reads
    // bytes 6 to 9 of chroma row 2, which are pairs 3 and 4. In a frame 640 wide x is at most 637,
    // so the load ends at byte 639.
    const Gather pairs(hn::AndNot(hn::Set(kI32x4, 1), x), hn::ShiftRight<1>(y), chromaPitch);
    const U8x16 upper = pairs.Load<uint32_t>(chroma);
    const U8x16 lower = pairs.Load<uint32_t>(chroma + chromaPitch);

    const U32x4 brightness =
        MeanOfHalves<2>(hn::Add(SumBytePairs(cells.Load<uint16_t>(luma)),
                                SumBytePairs(cells.Load<uint16_t>(luma + lumaPitch))));
    const U32x4 second = MeanOfHalves<2>(hn::Add(OddBytes(upper), OddBytes(lower)));
    const U32x4 first = MeanOfHalves<2>(hn::Add(EvenBytes(upper), EvenBytes(lower)));
    const U32x4 colours =
        hn::Or(brightness, hn::Or(hn::ShiftLeft<8>(second), hn::ShiftLeft<16>(first)));
    hn::StoreU(hn::TableLookupBytes(colours, hn::LoadU(kU8x16, kPackColours.data())), kU8x16,
               reinterpret_cast<uint8_t*>(out + i));
  }
  return i;
}

void ColourRow(const ImageDesc& source, Positions positions, Colour* out) {
  const std::array<Channel, 3> channels = ColourChannels(source);
  const int chromaShift = IsPackedRgb(source.format) ? 0 : 1;
  int i = IsTwoPlaneYuv(source.format) ? TwoPlaneColourRow(source, positions, out) : 0;
  // For two-plane frames this starts after the pixels already written, and covers the whole row
  // when TwoPlaneColourRow returned 0.
  for (; i < positions.count; ++i) {
    const Point cell = KeepInside(positions.Truncated(i), channels[0].size, 0);
    const Point chromaCell = {cell.x >> chromaShift, cell.y >> chromaShift};
    out[i] = {channels[0].CellMean(cell), channels[1].CellMean(chromaCell),
              channels[2].CellMean(chromaCell)};
  }
}

}  // namespace

// A format that CanRemap refuses leaves the destination untouched, and the caller gets no sign of
// it.
void Remap_Gray(const ImageDesc& source, Plane<uint8_t> destination, ConstPlane<float> mapX,
                ConstPlane<float> mapY) {
  if (CanRemap(source.format)) Remap_GrayRows(source, destination, mapX, mapY, destination.rows());
}

void Remap_Color(const ImageDesc& source, const ImageDesc& destination, ConstPlane<float> mapX,
                 ConstPlane<float> mapY) {
  if (!CanRemap(source.format)) return;
  for (int y = 0; y < destination.height; ++y) {
    const Positions positions = {mapX.Row(y), mapY.Row(y), destination.width};
    // The destination's layout follows the source: one gray byte per pixel for a gray frame, a
    // Colour for the others.
    if (source.format == FMT_GRAY) {
      InterpolatedGrayRow(LumaChannel(source), positions, LumaOf(destination).Row(y));
    } else {
      ColourRow(source, positions, ColoursOf(destination).Row(y));
    }
  }
}

}  // namespace luvolens
