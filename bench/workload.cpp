/*
 * Gives the benchmarks their input, the main and auxiliary view of one generated scene, and an
 * engine instance that has already found depth in them. ViewOf renders each view, or reads it from
 * a folder, and caches it for the whole run. Preview keeps references into that cache and shows
 * warm-up frames until depth is valid. ReadViewsFrom has to come before the first use of a view,
 * since a cached one is not loaded again. A failure anywhere ends the process through Check.
 */
#include "bench/workload.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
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

// The condition is an ordinary argument, so a call inside it, such as fclose, runs in every build.
void Check(bool holds, const char* problem) {
  if (holds) return;
  std::fprintf(stderr, "bench: %s\n", problem);
  std::exit(EXIT_FAILURE);
}

std::string viewFolder;  // Empty for rendering.

// Of a view in the folder: its size and camera, and the NV21 planes without padding.
std::string ViewFile(const std::string& folder, Size size, scenes::Camera camera) {
  const char* name = camera == scenes::Camera::kMain ? "main" : "aux";
  // Reader and writer both take the name from here, for example FOLDER/view-1920x1080-main.nv21.
  return folder + "/view-" + std::to_string(size.width) + "x" + std::to_string(size.height) + "-" +
         name + ".nv21";
}

// The rows of both planes, read or written by `transfer`.
template <typename Transfer>
void TransferRows(const ImageDesc& view, Transfer transfer) {
  for (int row = 0; row < view.height; ++row) transfer(view.plane[0] + row * view.pitch[0]);
  // Chroma has half the rows, each as wide in bytes as a luma row: 1920 x 1080 makes 1080 + 540
  // rows of 1920 bytes.
  for (int row = 0; row < view.height / 2; ++row) transfer(view.plane[1] + row * view.pitch[1]);
}

void ReadView(scenes::Camera camera, const ImageDesc& view) {
  const std::string path = ViewFile(viewFolder, {view.width, view.height}, camera);
  FILE* file = std::fopen(path.c_str(), "rb");
  Check(file != nullptr, "a view is missing from the folder of views");
  bool complete = true;
  TransferRows(view, [&](uint8_t* row) {
    // After the first short row `complete` stays false and the && skips further reads.
    complete = complete && std::fread(row, 1, view.width, file) == static_cast<size_t>(view.width);
  });
  std::fclose(file);
  Check(complete, "a view in the folder of views is too short");
}

// Made once: rendering takes seconds.
const ImageDesc& ViewOf(Size size, scenes::Camera camera) {
  static std::map<std::pair<int, scenes::Camera>, OwnedImage> views;
  // The key holds the width without the height, so sizes in use must differ in width. Map entries
  // stay in place as others are added, which lets Preview keep references to them.
  OwnedImage& view = views[{size.width, camera}];
  if (!view.HasPlanes()) {
    Check(Engine_AllocImage(size, FMT_NV21, view) == kOk, "out of memory");
    if (viewFolder.empty()) {
      SceneOf(size).Render(camera, view);
    } else {
      ReadView(camera, view);
    }
  }
  return view;
}

}  // namespace

void ReadViewsFrom(const char* folder) { viewFolder = folder; }

void WriteViews(Size size, const char* folder) {
  for (const scenes::Camera camera : {scenes::Camera::kMain, scenes::Camera::kAux}) {
    const ImageDesc& view = ViewOf(size, camera);
    FILE* file = std::fopen(ViewFile(folder, size, camera).c_str(), "wb");
    Check(file != nullptr, "cannot write to the folder of views");
    bool complete = true;
    TransferRows(view, [&](uint8_t* row) {
      complete =
          complete && std::fwrite(row, 1, view.width, file) == static_cast<size_t>(view.width);
    });
    // fclose comes first in the condition, so the file is closed even after a short write, and a
    // failure to flush the last bytes counts too.
    Check(std::fclose(file) == 0 && complete, "cannot write to the folder of views");
  }
}

Preview::Preview(Size size)
    : main(ViewOf(size, scenes::Camera::kMain)), aux(ViewOf(size, scenes::Camera::kAux)) {
  Check(out.EnsureLike(main), "out of memory");
  RestartPeak();
  Check(TOV_LUVO_Init(&ctx) == LUVO_OK, "out of memory");
  const int32_t sizes[] = {size.width, size.height, size.width, size.height};
  TOV_LUVO_SetCameraImageInfo(ctx, sizes);
  TOV_LUVO_GetDefaultParam(&param);
  // The focus point comes from the same scene description that the views are rendered from, so it
  // lies on the subject.
  param.focusX = SceneOf(size).subject().x;
  param.focusY = SceneOf(size).subject().y;

  for (int frame = 0; frame < kWarmUpFrames; ++frame) {
    ShowFrame();
    // Must precede Settle, which reaches the feed through this pointer.
    Check(engine().refocus != nullptr, "the engine did not start");
    Settle();
  }
  Check(feed().depthValid && feed().installedCode == DepthCode::kSuccess,
        "the scene yields no depth");
  param.trigger = 0;
}

void Preview::SearchBenchLevels() {
  DepthTask& task = stereo().task;
  // dmax is inclusive, hence the - 1: a dmin of -8 gives a dmax of 39, which is 48 levels.
  task.snapshot.dmax = task.snapshot.dmin + kBenchLevels - 1;
  OnlineRectification& rectification = stereo().rectification;
  rectification.dmax = rectification.dmin + kBenchLevels - 1;
}

void Preview::UpdateDepth() {
  param.trigger = 1;
  AdvanceDepthFeed(feed(), main, aux, param, {});
  Settle();
}

void Preview::Settle() {
  JoinDepthTask(feed());
  WaitForPendingTask(stereo());
}

}  // namespace luvolens::bench
