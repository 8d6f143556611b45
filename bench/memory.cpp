// Measures the memory that a host sees the library take: the peak resident memory of a 720p preview
// with depth, above what the host held before its first frame, and the page faults of a 1080p depth
// update. Give it the allocator settings to compare under, such as MALLOC_ARENA_MAX=1, or
// MALLOC_MMAP_THRESHOLD_=65536 MALLOC_TRIM_THRESHOLD_=65536, with which freed memory goes back to
// the system at once.
//
//   luvolens_memory preview|update
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/counting_memory.h"
#include "bench/workload.h"
#include "scenes/stereo_scene.h"

namespace luvolens::bench {
namespace {

constexpr int kPreviewFrames = 300;
constexpr auto kFramePeriod = std::chrono::milliseconds(33);
constexpr int kWarmUpUpdates = 3;
constexpr int kMeasuredUpdates = 20;

void Check(bool holds, const char* problem) {
  if (holds) return;
  std::fprintf(stderr, "luvolens_memory: %s\n", problem);
  std::exit(EXIT_FAILURE);
}

// A line of /proc/self/status, in kB.
long StatusKilobytes(const char* field) {
  FILE* file = std::fopen("/proc/self/status", "r");
  Check(file != nullptr, "cannot read /proc/self/status");
  char line[256];
  long kilobytes = -1;
  const size_t length = std::strlen(field);
  while (std::fgets(line, sizeof line, file) != nullptr) {
    if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
      kilobytes = std::strtol(line + length + 1, nullptr, 10);
    }
  }
  std::fclose(file);
  Check(kilobytes >= 0, "no such field in /proc/self/status");
  return kilobytes;
}

// From here on the peak resident memory is counted afresh.
void RestartResidentPeak() {
  FILE* file = std::fopen("/proc/self/clear_refs", "w");
  Check(file != nullptr && std::fputs("5", file) >= 0 && std::fclose(file) == 0,
        "cannot restart the peak resident memory");
}

// An NV21 frame of the scene, as a camera hands it over.
struct Frame : ImageDesc {
  Frame(const scenes::StereoScene& scene, scenes::Camera camera)
      : ImageDesc{FMT_NV21, scene.width, scene.height, {}, {scene.width, scene.width}},
        bytes(static_cast<size_t>(scene.width) * scene.height * 3 / 2) {
    plane[0] = bytes.data();
    plane[1] = bytes.data() + static_cast<size_t>(scene.width) * scene.height;
    scene.Render(camera, *this);
  }
  std::vector<uint8_t> bytes;
};

// Through the exported functions alone, at 30 frames a second.
void MeasurePreview() {
  const scenes::StereoScene scene = {.width = k720p.width,
                                     .height = k720p.height,
                                     .scenery = scenes::LanternEvening(),
                                     .baseline = 2};
  const Frame main(scene, scenes::Camera::kMain);
  const Frame aux(scene, scenes::Camera::kAux);
  Frame out(scene, scenes::Camera::kMain);

  const long before = StatusKilobytes("VmRSS");
  RestartResidentPeak();
  LuvoContext* ctx = nullptr;
  Check(TOV_LUVO_Init(&ctx) == LUVO_OK, "cannot start the library");
  const int32_t sizes[] = {scene.width, scene.height, scene.width, scene.height};
  Check(TOV_LUVO_SetCameraImageInfo(ctx, sizes) == LUVO_OK, "cannot set the sizes");
  RefocusParam param = {};
  Check(TOV_LUVO_GetDefaultParam(&param) == LUVO_OK, "cannot get the parameters");
  param.focusX = scene.subject().x;
  param.focusY = scene.subject().y;

  int withDepth = 0;
  for (int frame = 0; frame < kPreviewFrames; ++frame) {
    const auto start = std::chrono::steady_clock::now();
    static_cast<void>(TOV_LUVO_Process(ctx, &main, &aux, &out, &param));
    int32_t error = LUVO_OK;
    withDepth += TOV_LUVO_GetBokehDepthMap(ctx, &error) != nullptr;
    std::this_thread::sleep_until(start + kFramePeriod);
  }
  const long peak = StatusKilobytes("VmHWM");
  TOV_LUVO_Uninit(&ctx);
  Check(withDepth > kPreviewFrames / 2, "the preview found no depth");
  std::printf("preview-720p peak resident memory above the host's: %.1f MB\n",
              static_cast<double>(peak - before) / 1000);
}

long MinorFaults() {
  rusage usage = {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

void MeasureDepthUpdates() {
  Preview preview(k1080p);
  preview.SearchBenchLevels();
  for (int update = 0; update < kWarmUpUpdates; ++update) preview.UpdateDepth();
  const long faults = MinorFaults();
  const int64_t allocations = LargeAllocations();
  for (int update = 0; update < kMeasuredUpdates; ++update) preview.UpdateDepth();
  const auto perUpdate = [](int64_t count) {
    return static_cast<double>(count) / kMeasuredUpdates;
  };
  std::printf("depth-update-1080p page faults: %.1f, platform blocks of %d kB or more: %.1f\n",
              perUpdate(MinorFaults() - faults), kLargeBlockBytes / 1024,
              perUpdate(LargeAllocations() - allocations));
}

}  // namespace
}  // namespace luvolens::bench

int main(int argc, char** argv) {
  const std::string_view what = argc == 2 ? argv[1] : "";
  if (what == "preview") {
    luvolens::bench::MeasurePreview();
  } else if (what == "update") {
    luvolens::bench::MeasureDepthUpdates();
  } else {
    std::fprintf(stderr, "usage: luvolens_memory preview|update\n");
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
