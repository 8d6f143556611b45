// OpenCV on the same work, timed.
#include <opencv2/imgproc.hpp>

#include "bench/opencv_peers.h"
#include "bench/timing.h"

namespace luvolens::bench {
namespace {

void Refocus(benchmark::State& state) {
  Preview preview(k1080p);
  RefocusPeer peer(preview);
  for ([[maybe_unused]] auto _ : state) peer.Render();
}

void Zoom(benchmark::State& state) {
  // The thread count is global to OpenCV, and a MatchingPeer sets it to one.
  cv::setNumThreads(kEngineThreads);
  const Preview preview(k1080p);
  const Planes main = PlanesOf(preview.main);
  // The middle 1280 x 720 of 1920 x 1080 is a zoom of 1920 / 1280 = 1.5. The chroma rectangle has
  // half of each number.
  const Planes centre = {main.luma({320, 180, 1280, 720}), main.chroma({160, 90, 640, 360})};
  Planes out = PlanesOf(preview.out);
  for ([[maybe_unused]] auto _ : state) Resize(centre, out, main.luma.size());
}

void SemiGlobalMatching(benchmark::State& state) {
  Preview preview(k1080p);
  MatchingPeer peer(preview);
  for ([[maybe_unused]] auto _ : state) peer.Match();
}

}  // namespace

// RatioTable looks the times up by these names, so a name changed here alone turns its ratio into
// not a number.
void RegisterPeers() {
  Time("OpenCV/Refocus", Refocus);
  Time("OpenCV/Zoom", Zoom);
  Time("OpenCV/StereoSGBM", SemiGlobalMatching);
}

}  // namespace luvolens::bench
