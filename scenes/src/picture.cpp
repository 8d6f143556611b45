/*
 * Converts pictures to the library's frames and back with integer weights. Both directions go
 * through the same two helpers, which locate a luma or chroma sample by format and pitch, so the
 * layouts are told apart in one place. Chroma is averaged over blocks of 2 x 2 pixels when written
 * and repeated over the block when read, so a round trip loses colour detail.
 */
#include "scenes/picture.h"

#include <algorithm>

namespace luvolens::scenes {
namespace {

constexpr int kNeutral = 128;  // The chroma of gray.

// The colour weights below are multiples of 1 / 256.
uint8_t Descale(int weighted, int offset = 0) {
  // Adding 128 before the shift rounds to the nearest value. The offset comes after it, and the
  // clamp catches what rounding pushes over: pure blue has a u of 128 + 128 = 256, which becomes
  // 255.
  return std::clamp(((weighted + 128) >> 8) + offset, 0, 255);
}

uint8_t* SampleAt(const ImageDesc& frame, int plane, int x, int y) {
  return frame.plane[plane] + static_cast<ptrdiff_t>(y) * frame.pitch[plane] + x;
}

struct Chroma {
  uint8_t* u;
  uint8_t* v;
};

// x and y count blocks of 2 x 2 pixels.
Chroma ChromaAt(const ImageDesc& frame, int x, int y) {
  if (frame.format == FMT_YUV420P) return {SampleAt(frame, 1, x, y), SampleAt(frame, 2, x, y)};
  uint8_t* pair = SampleAt(frame, 1, 2 * x, y);
  return frame.format == FMT_NV12 ? Chroma{pair, pair + 1} : Chroma{pair + 1, pair};
}

void WriteChromaRow(const Picture& picture, int y, const ImageDesc& frame) {
  // An odd last column or row belongs to no whole block and does not enter the chroma.
  for (int x = 0; x < frame.width / 2; ++x) {
    const Rgb* top = &picture.pixels[static_cast<size_t>(2 * y) * picture.width + 2 * x];
    const Rgb* bottom = top + picture.width;
    // Sums of four pixels, hence the division by 4 below. Each set of chroma weights adds up to 0,
    // so grays come out as exactly neutral.
    const int r = top[0].r + top[1].r + bottom[0].r + bottom[1].r;
    const int g = top[0].g + top[1].g + bottom[0].g + bottom[1].g;
    const int b = top[0].b + top[1].b + bottom[0].b + bottom[1].b;
    const Chroma chroma = ChromaAt(frame, x, y);
    *chroma.u = Descale((128 * b - 43 * r - 85 * g) / 4, kNeutral);
    *chroma.v = Descale((128 * r - 107 * g - 21 * b) / 4, kNeutral);
  }
  // An interleaved row of odd width ends in half a pair.
  if (frame.format != FMT_YUV420P && frame.width % 2 != 0) {
    *SampleAt(frame, 1, frame.width - 1, y) = kNeutral;
  }
}

Rgb ReadPixel(const ImageDesc& frame, int x, int y) {
  const uint8_t luma = *SampleAt(frame, 0, x, y);
  if (frame.format == FMT_GRAY) return {luma, luma, luma};

  // The last column or row of an odd size borrows the chroma of the block before it: in a width of
  // 5, x = 4 gives block 2, which is cut to 1.
  const Chroma chroma =
      ChromaAt(frame, std::min(x / 2, frame.width / 2 - 1), std::min(y / 2, frame.height / 2 - 1));
  const int u = *chroma.u - kNeutral;
  const int v = *chroma.v - kNeutral;
  return {Descale(359 * v, luma), Descale(-88 * u - 183 * v, luma), Descale(454 * u, luma)};
}

}  // namespace

void WriteFrame(const Picture& picture, const ImageDesc& frame) {
  for (int y = 0; y < frame.height; ++y) {
    uint8_t* luma = SampleAt(frame, 0, 0, y);
    for (int x = 0; x < frame.width; ++x) {
      const Rgb pixel = picture(x, y);
      // The weights add up to 256, so white stays 255.
      luma[x] = Descale(77 * pixel.r + 150 * pixel.g + 29 * pixel.b);
    }
  }
  if (frame.format == FMT_GRAY) return;
  for (int y = 0; y < frame.height / 2; ++y) WriteChromaRow(picture, y, frame);
}

Picture ReadFrame(const ImageDesc& frame) {
  // The pixels are allocated by the member's default initializer, from the two sizes given here.
  Picture picture{frame.width, frame.height};
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) picture(x, y) = ReadPixel(frame, x, y);
  }
  return picture;
}

}  // namespace luvolens::scenes
