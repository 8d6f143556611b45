#pragma once

#include <chrono>
#include <thread>

#include "instance.h"
#include "scenes/stereo_scene.h"
#include "support/images.h"

namespace luvolens::test {

// The images of a preview that shows a generated scene.
struct PreviewImages {
  // The three images get different paddings, for example 5, 10 and 15, so code that uses the pitch
  // of one image for another is caught.
  explicit PreviewImages(const scenes::StereoScene& scene = {}, uint32_t format = FMT_NV21,
                         uint32_t auxFormat = FMT_NV21, int padding = 0)
      : main({scene.width, scene.height}, format, padding),
        aux({scene.width, scene.height}, auxFormat, 2 * padding),
        out({scene.width, scene.height}, format, 3 * padding) {
    Show(scene);
  }

  // Renders into the images that exist, so the scene should have the size they were made with. The
  // points move with the scene, but the focus of a Preview stays where it was until the next Tap.
  void Show(const scenes::StereoScene& scene) {
    scene.Render(scenes::Camera::kMain, main);
    scene.Render(scenes::Camera::kAux, aux);
    subject = {scene.subject().x, scene.subject().y};
    background = {scene.background().x, scene.background().y};
  }

  TestImage main;
  TestImage aux;
  TestImage out;
  Point subject;
  Point background;
};

inline void SetCameraSizes(LuvoContext* ctx, const PreviewImages& images) {
  const int32_t sizes[] = {images.main.width, images.main.height, images.aux.width,
                           images.aux.height};
  TOV_LUVO_SetCameraImageInfo(ctx, sizes);
}

// An instance that is set up for a scene and focused on its subject.
struct Preview : PreviewImages {
  // A bare {} cannot be deduced as an argument here, so callers must name the type, as in
  // StereoScene{.baseline = 0}.
  template <typename... Arguments>
  explicit Preview(const Arguments&... arguments) : PreviewImages(arguments...) {
    SetCameraSizes(instance, *this);
    Tap(subject);
  }

  void Tap(Point point) {
    instance.param.focusX = point.x;
    instance.param.focusY = point.y;
  }

  int32_t ShowFrame() {
    if (!inPlace) return status = instance.Process(main, aux, out);
    // The previous frame's result has overwritten the input, so main is copied into out anew each
    // time. Main itself stays untouched for later comparisons.
    for (int i = 0; i < LayoutOf(main.format).planeCount; ++i) {
      CopyPlane(PlaneOf(main, i), PlaneOf(out, i));
    }
    return status = instance.Process(out, aux, out);
  }

  // Shows frames until the condition holds. False when that takes absurdly long.
  template <typename Condition>
  [[nodiscard]] bool ShowUntil(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    // At least one frame is shown before the condition is tested, so it never judges an output
    // from before the call.
    for (ShowFrame(); !condition(); ShowFrame()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  [[nodiscard]] bool ShowUntilStatus(int32_t wanted) {
    return ShowUntil([&] { return status == wanted; });
  }
  [[nodiscard]] bool ShowUntilDepth() {
    return ShowUntil([&] { return depth() != nullptr; });
  }

  const ImageDesc* depth() const {
    int32_t error = LUVO_OK;
    // The error is dropped, as callers go by the pointer alone: null means that there is no depth
    // map.
    return TOV_LUVO_GetBokehDepthMap(instance, &error);
  }

  Instance instance;
  bool inPlace = false;
  int32_t status = LUVO_OK;  // Of the last frame.
};

}  // namespace luvolens::test
