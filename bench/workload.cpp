#include "bench/workload.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>

#include "bench/counting_memory.h"
#include "scenes/stereo_scene.h"

namespace luvolens::bench {
namespace {

constexpr float kBaseline = 2;  // A deep scene, for a wide search range.
constexpr int kWarmUpFrames = 6;

scenes::StereoScene SceneOf(Size size) {
  return {.width = size.width,
          .height = size.height,
          .scenery = scenes::LanternEvening(),
          .baseline = kBaseline};
}

void Check(bool holds, const char* problem) {
  if (holds) return;
  std::fprintf(stderr, "bench: %s\n", problem);
  std::exit(EXIT_FAILURE);
}

// Rendered once: that takes seconds.
const ImageDesc& ViewOf(Size size, scenes::Camera camera) {
  static std::map<std::pair<int, scenes::Camera>, OwnedImage> views;
  OwnedImage& view = views[{size.width, camera}];
  if (!view.HasPlanes()) {
    Check(Engine_AllocImage(size, FMT_NV21, view) == kOk, "out of memory");
    SceneOf(size).Render(camera, view);
  }
  return view;
}

}  // namespace

Preview::Preview(Size size)
    : main(ViewOf(size, scenes::Camera::kMain)), aux(ViewOf(size, scenes::Camera::kAux)) {
  Check(out.EnsureLike(main), "out of memory");
  RestartPeak();
  Check(TOV_LUVO_Init(&ctx) == LUVO_OK, "out of memory");
  const int32_t sizes[] = {size.width, size.height, size.width, size.height};
  TOV_LUVO_SetCameraImageInfo(ctx, sizes);
  TOV_LUVO_GetDefaultParam(&param);
  param.focusX = SceneOf(size).subject().x;
  param.focusY = SceneOf(size).subject().y;

  for (int frame = 0; frame < kWarmUpFrames; ++frame) {
    ShowFrame();
    Check(engine().refocus != nullptr, "the engine did not start");
    Settle();
  }
  Check(feed().depthValid && feed().installedCode == kOk, "the scene yields no depth");
  param.trigger = 0;
}

void Preview::Settle() {
  JoinDepthTask(feed());
  WaitForPendingTask(stereo());
}

}  // namespace luvolens::bench
