// RGB pictures, and their conversion to and from the library's frames (full-range BT.601).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <luvolens/luvolens.h>

namespace luvolens::scenes {

struct Rgb {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;

  bool operator==(const Rgb&) const = default;
};

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels = std::vector<Rgb>(static_cast<size_t>(width) * height);  // Row by row.

  Rgb& operator()(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  Rgb operator()(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// `frame` has the picture's size and one of the public header's four formats. Its padding is left
// alone.
void WriteFrame(const Picture& picture, const ImageDesc& frame);

// `frame` has one of the same formats, and at least 2 x 2 pixels.
Picture ReadFrame(const ImageDesc& frame);

}  // namespace luvolens::scenes
