/*
 * Renders what either camera sees of a scenery, by tracing each pixel back to a point on the flat
 * layers. View undoes the lens and the camera's pose to get the point at disparity 0. Trace then
 * moves that point by each layer's own parallax and blends the layers from front to back. The true
 * disparity and the marked points are computed from the same units and pan, but for the main
 * camera without its lens.
 */
#include "scenes/stereo_scene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "scenes/src/undistortion.h"

namespace luvolens::scenes {
namespace {

float PixelsPerUnit(const StereoScene& scene) {
  return std::max(scene.width, scene.height) / kFrameUnits;
}

Vec2 MiddleOf(const StereoScene& scene) { return {scene.width / 2.0f, scene.height / 2.0f}; }

Pixel PixelOf(const StereoScene& scene, Vec2 point) {
  // With a longer side of 4000 pixels a unit is 10 pixels, so the point {-90, -65} lies 900 pixels
  // left of the middle and 650 above it, before the pan.
  const Vec2 pixel = point * PixelsPerUnit(scene) + MiddleOf(scene) + scene.pan;
  return {std::clamp(static_cast<int>(pixel.x), 0, scene.width - 1),
          std::clamp(static_cast<int>(pixel.y), 0, scene.height - 1)};
}

// From the main camera to the auxiliary one.
Vec2 DirectionOf(int degrees) {
  switch (degrees) {
    case 90:
      return {0, 1};
    case 180:
      return {1, 0};
    case 270:
      return {0, -1};
    default:
      return {-1, 0};
  }
}

// Takes the pixels of one camera's picture to the points of the scenery at disparity 0.
class View {
 public:
  View(const StereoScene& scene, Camera camera, int width, int height) {
    // Without a calibration the full image is the scene's own size, and there is no lens to undo.
    Vec2 full = MiddleOf(scene) * 2;
    float idealScale = 1;
    if (scene.calibration) {
      const auto& [main, aux, rotation] = *scene.calibration;
      const Lens& lens = camera == Camera::kMain ? main : aux;
      // Both cameras are mapped into the main camera's ideal image, so the main one needs no
      // rotation.
      undistortion_.emplace(lens, camera == Camera::kMain ? std::array<float, 3>{} : rotation,
                            main);
      full = {static_cast<float>(lens.width), static_cast<float>(lens.height)};
      // Scene pixels per pixel of the calibrated main image. For a scene 1000 wide and a
      // calibration 4000 wide it is 0.25, so the middle moves from 500 to 2000 and each pixel
      // spans a quarter of the units.
      idealScale = static_cast<float>(scene.width) / main.width;
    }
    toFull_ = {full.x / width, full.y / height};

    const float unitsPerPixel = 1 / PixelsPerUnit(scene);
    Vec2 middle = MiddleOf(scene);
    Vec2 turn = {unitsPerPixel, 0};
    if (camera == Camera::kAux) {
      const float roll = scene.auxRoll * std::numbers::pi_v<float> / 180;
      // A higher zoom makes each pixel span fewer units, which enlarges the picture.
      turn = Vec2{std::cos(roll), std::sin(roll)} * (unitsPerPixel / scene.auxZoom);
      middle = middle + scene.auxShift;
    }
    middle_ = middle * (1 / idealScale);
    turn_ = turn * idealScale;
    pan_ = scene.pan * unitsPerPixel;
  }

  Vec2 PointAt(int x, int y) const {
    const Vec2 full = {x * toFull_.x, y * toFull_.y};
    const Vec2 offset = (undistortion_ ? (*undistortion_)(full) : full) - middle_;
    // Two dot products rotate and scale in one step. The pan is subtracted because moving the
    // picture right means looking further left in the scenery.
    return Vec2{Dot(offset, turn_), Dot(offset, {-turn_.y, turn_.x})} - pan_;
  }

 private:
  Vec2 toFull_;  // Pixels of the camera's full image per pixel of the picture.
  std::optional<Undistortion> undistortion_;
  Vec2 middle_;  // In pixels of the ideal full image.
  Vec2 turn_;    // Cosine and sine of the roll, times the units per such pixel.
  Vec2 pan_;     // In units.
};

uint8_t ToByte(float channel) { return std::clamp(static_cast<int>(channel + 0.5f), 0, 255); }

// A layer is met at `point` plus its disparity times `parallax`.
Rgb Trace(std::span<const Layer> layers, Vec2 point, Vec2 parallax) {
  Colour sum;
  float uncovered = 1;
  for (const Layer& layer : layers) {
    const Paint paint = layer.paintAt(point + parallax * layer.disparity);
    if (paint.cover <= 0) continue;
    sum = sum + paint.colour * (paint.cover * uncovered);
    // Nothing behind a solid layer can show, so the layers behind it are not painted.
    if (paint.cover >= 1) break;
    uncovered *= 1 - paint.cover;
  }
  return {ToByte(sum.r), ToByte(sum.g), ToByte(sum.b)};
}

Picture RenderAtSize(const StereoScene& scene, Camera camera, int width, int height) {
  const View view(scene, camera, width, height);
  // The main camera has no parallax, so it sees every layer at its drawn place and the whole shift
  // falls to the auxiliary camera.
  const Vec2 parallax = DirectionOf(scene.degrees) * (camera == Camera::kAux ? scene.baseline : 0);
  Picture picture{width, height};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      picture(x, y) = Trace(scene.scenery.layers, view.PointAt(x, y), parallax);
    }
  }
  return picture;
}

}  // namespace

Picture StereoScene::Render(Camera camera) const {
  return RenderAtSize(*this, camera, width, height);
}

void StereoScene::Render(Camera camera, const ImageDesc& frame) const {
  // Renders at the frame's own size, which may differ from the scene's; the view is stretched to
  // fit.
  WriteFrame(RenderAtSize(*this, camera, frame.width, frame.height), frame);
}

// The result is in pixels of the scene's size. Roll, zoom and shift of the auxiliary camera do not
// enter it.
float StereoScene::DisparityAt(int x, int y) const {
  const Vec2 pixel = {static_cast<float>(x), static_cast<float>(y)};
  const Vec2 point = (pixel - MiddleOf(*this) - pan) * (1 / PixelsPerUnit(*this));
  // The nearest layer that covers at least half of the point counts as the one seen. The search
  // relies on the last layer covering everything, since its result is used without a check.
  const auto seen = std::ranges::find_if(
      scenery.layers, [&](const Layer& layer) { return layer.paintAt(point).cover >= 0.5f; });
  // A layer at 14 units with a baseline of 1 gives 140 pixels at 10 pixels per unit.
  return seen->disparity * baseline * PixelsPerUnit(*this);
}

Pixel StereoScene::subject() const { return PixelOf(*this, scenery.subject); }

Pixel StereoScene::background() const { return PixelOf(*this, scenery.background); }

}  // namespace luvolens::scenes
