// Whole frames and whole depth updates.
#include "bench/counting_memory.h"
#include "bench/timing.h"

namespace luvolens::bench {
namespace {

// A failed frame marks the run as an error, so RatioTable leaves its time out and the program
// exits with EXIT_FAILURE.
void TimeFrames(benchmark::State& state, Preview& preview) {
  for ([[maybe_unused]] auto _ : state) {
    if (preview.ShowFrame() != LUVO_OK) state.SkipWithError("the frame failed");
  }
}

void Refocus(benchmark::State& state, Size size) {
  Preview preview(size);
  TimeFrames(state, preview);
  // Read after the loop, so that the peak covers the timed frames. RatioTable prints the one from
  // 1080p.
  state.counters["peakBytes"] = PeakBytes();
}

void Zoom(benchmark::State& state, float zoom) {
  Preview preview(k1080p);
  TOV_LUVO_SetProcessMode(preview.ctx, LUVO_PROCESS_ZOOM_ONLY);
  TOV_LUVO_SetZoomScale(preview.ctx, zoom);
  TimeFrames(state, preview);
}

void LightSpot(benchmark::State& state, int32_t mode) {
  Preview preview(k1080p);
  TOV_LUVO_SetRefocusEffectMode(preview.ctx, mode);
  TOV_LUVO_SetRefocusEffectIntensity(preview.ctx, 70);
  preview.ShowFrame();  // Builds the kernel.
  TimeFrames(state, preview);
}

void DepthUpdate(benchmark::State& state) {
  Preview preview(k1080p);
  // Runs once, outside the timed loop.
  preview.SearchBenchLevels();
  for ([[maybe_unused]] auto _ : state) preview.UpdateDepth();
}

}  // namespace

void RegisterRoads() {
  Time("Refocus720p", [](auto& state) { Refocus(state, k720p); });
  Time("Refocus1080p", [](auto& state) { Refocus(state, k1080p); });
  Time("Refocus12Megapixels", [](auto& state) { Refocus(state, k12Megapixels); });
  // Zoom-only mode at a scale of 1 serves as the plain copy that RatioTable sets the refocus frame
  // against.
  Time("PlainCopy", [](auto& state) { Zoom(state, 1); });
  Time("Zoom", [](auto& state) { Zoom(state, 1.5f); });
  Time("SpinEffect", [](auto& state) { LightSpot(state, LUVO_EFFECT_SPIN); });
  Time("ZoomEffect", [](auto& state) { LightSpot(state, LUVO_EFFECT_ZOOM); });
  // Processor time of the whole process includes the work that other threads do for an update,
  // which the calling thread's own time would miss.
  Time("DepthUpdate", DepthUpdate)->MeasureProcessCPUTime();
}

}  // namespace luvolens::bench
