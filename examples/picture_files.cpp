/*
 * Loads the stereo pair that the demo previews and writes its results as PNG. LoadPair reads two
 * files or renders the scene, settles the focus point, and enlarges small pictures and their focus
 * together. Pixels pass between Picture and stb as raw memory, in tightly packed rows of kChannels
 * bytes per pixel.
 */
#include "examples/picture_files.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>
#include <stb/stb_image_write.h>

namespace demo {
namespace {

using namespace luvolens::scenes;

constexpr int kChannels = sizeof(Rgb);
constexpr int kPreviewSide = 1200;  // The longer one.

std::string SizeOf(const Picture& picture) {
  return std::to_string(picture.width) + " x " + std::to_string(picture.height);
}

Picture ReadPicture(const std::filesystem::path& file) {
  int width = 0;
  int height = 0;
  // The pointer frees stb's buffer on every way out, including a throw while the Picture is built.
  const std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> pixels(
      stbi_load(file.c_str(), &width, &height, nullptr, kChannels), stbi_image_free);
  if (!pixels) {
    const char* reason = exists(file) ? stbi_failure_reason() : "no such file";
    throw std::runtime_error("cannot read " + file.string() + ": " + reason);
  }
  Picture picture{width, height};
  std::memcpy(static_cast<void*>(picture.pixels.data()), pixels.get(),
              picture.pixels.size() * kChannels);
  return picture;
}

Picture Scaled(const Picture& picture, double scale) {
  // Sides round to the nearest pixel: 800 x 533 at scale 1.5 becomes 1200 x 800.
  Picture scaled{static_cast<int>(std::lround(picture.width * scale)),
                 static_cast<int>(std::lround(picture.height * scale))};
  // The zero strides tell stb that the rows are tightly packed, and a result of 0 means failure.
  if (stbir_resize_uint8(reinterpret_cast<const uint8_t*>(picture.pixels.data()), picture.width,
                         picture.height, 0, reinterpret_cast<uint8_t*>(scaled.pixels.data()),
                         scaled.width, scaled.height, 0, kChannels) == 0) {
    throw std::runtime_error("cannot enlarge the images: memory ran out");
  }
  return scaled;
}

// The library expects a camera's preview. In a much smaller image it finds too few features.
StereoPair AtLeastPreviewSize(StereoPair pair) {
  const double scale = double{kPreviewSide} / std::max(pair.left.width, pair.left.height);
  if (scale <= 1) return pair;
  // The focus moves with the pixels to stay on the same detail: x 799 of 800 becomes 1198 of 1200.
  return {Scaled(pair.left, scale),
          Scaled(pair.right, scale),
          {static_cast<int>(pair.focus.x * scale), static_cast<int>(pair.focus.y * scale)}};
}

StereoPair ReadPair(const std::filesystem::path& left, const std::filesystem::path& right) {
  StereoPair pair = {ReadPicture(left), ReadPicture(right), {}};
  if (pair.left.width != pair.right.width || pair.left.height != pair.right.height) {
    throw std::runtime_error("the two images differ in size: " + SizeOf(pair.left) + " and " +
                             SizeOf(pair.right));
  }
  pair.focus = {pair.left.width / 2, pair.left.height / 2};
  return pair;
}

StereoPair BuiltInPair() {
  // At 1200 x 800 the scene already has the preview size, so neither it nor its focus is scaled
  // later.
  const StereoScene scene = {
      .width = kPreviewSide, .height = kPreviewSide * 2 / 3, .scenery = LanternEvening()};
  return {scene.Render(Camera::kMain), scene.Render(Camera::kAux), scene.subject()};
}

}  // namespace

StereoPair LoadPair(const Options& options) {
  StereoPair pair =
      options.files.empty() ? BuiltInPair() : ReadPair(options.files[0], options.files[1]);
  // A focus from the command line counts in pixels of the file, so it is applied and checked
  // before the enlarging. ParsePixel has refused negative values, which leaves only the upper
  // bounds to test.
  pair.focus = options.focus.value_or(pair.focus);
  if (pair.focus.x >= pair.left.width || pair.focus.y >= pair.left.height) {
    throw std::runtime_error("the focus point lies outside the image of " + SizeOf(pair.left));
  }
  return AtLeastPreviewSize(std::move(pair));
}

void WritePng(const ImageDesc& frame, const std::filesystem::path& file) {
  const Picture picture = ReadFrame(frame);
  std::error_code shownByTheWrite;
  // An error here is ignored on purpose: if the folder is really missing, the write below fails
  // and names the file.
  create_directories(file.parent_path(), shownByTheWrite);
  if (stbi_write_png(file.c_str(), picture.width, picture.height, kChannels, picture.pixels.data(),
                     picture.width * kChannels) == 0) {
    throw std::runtime_error("cannot write " + file.string());
  }
}

}  // namespace demo
