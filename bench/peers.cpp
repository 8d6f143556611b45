// The same work, composed from OpenCV calls. Every intermediate image is reused from frame to
// frame.
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include "bench/workload.h"

namespace luvolens::bench {
namespace {

constexpr int kEngineThreads = 3;

struct Planes {
  cv::Mat luma;
  cv::Mat chroma;
};

Planes PlanesOf(const ImageDesc& frame) {
  return {cv::Mat(frame.height, frame.width, CV_8UC1, frame.plane[0], frame.pitch[0]),
          cv::Mat(frame.height / 2, frame.width / 2, CV_8UC2, frame.plane[1], frame.pitch[1])};
}

void Resize(const Planes& from, Planes& to, cv::Size size) {
  cv::resize(from.luma, to.luma, size);
  cv::resize(from.chroma, to.chroma, size / 2);
}

class RefocusPeer {
 public:
  explicit RefocusPeer(const ImageDesc& depth)
      : depth_(depth.height, depth.width, CV_8UC1, depth.plane[0], depth.pitch[0]),
        previous_(cv::Mat::zeros(depth_.size(), CV_8UC1)) {
    double nearest = 0;
    cv::minMaxLoc(depth_, nullptr, &nearest);
    for (int level = 0; level < 256; ++level) {
      amountTable_(level) = cv::saturate_cast<uint8_t>(std::abs(nearest - level) * 3 / 8);
      blurTable_(level) = cv::saturate_cast<uint8_t>((level - 8) * 12);
    }
  }

  void Render(const Planes& main, Planes& out) {
    const cv::Size size = main.luma.size();
    UpdateMap(size / 2);
    Resize(main, half_, size / 2);
    Resize(half_, quarter_, size / 4);
    cv::GaussianBlur(quarter_.luma, quarterBlurred_.luma, {9, 9}, 1.7);
    cv::GaussianBlur(quarter_.chroma, quarterBlurred_.chroma, {5, 5}, 1.1);
    Resize(quarterBlurred_, halfBlurred_, size / 2);
    Blend(half_.luma, halfBlurred_.luma, halfMap_, lumaWeights_, halfBlend_.luma);
    Blend(half_.chroma, halfBlurred_.chroma, quarterMap_, chromaWeights_, halfBlend_.chroma);
    Resize(halfBlend_, out, size);

    cv::compare(halfMap_, 5, halfSharp_, cv::CMP_LE);
    cv::resize(halfSharp_, sharp_, size, 0, 0, cv::INTER_NEAREST);
    main.luma.copyTo(out.luma, sharp_);
  }

 private:
  using Weights = std::array<cv::Mat, 2>;

  void UpdateMap(cv::Size halfSize) {
    cv::LUT(depth_, amountTable_, amounts_);
    cv::blur(amounts_, filtered_, {3, 3});
    cv::LUT(filtered_, blurTable_, amounts_);
    cv::blur(amounts_, filtered_, {7, 7});
    cv::addWeighted(filtered_, 0.3, previous_, 0.7, 0, previous_);
    cv::resize(previous_, halfMap_, halfSize);
    cv::resize(halfMap_, quarterMap_, halfSize / 2, 0, 0, cv::INTER_NEAREST);
  }

  static void Blend(const cv::Mat& sharp, const cv::Mat& blurred, const cv::Mat& map,
                    Weights& weights, cv::Mat& out) {
    map.convertTo(weights[0], CV_32F, -1, 255);
    map.convertTo(weights[1], CV_32F);
    cv::blendLinear(sharp, blurred, weights[0], weights[1], out);
  }

  cv::Mat depth_, previous_, amounts_, filtered_, halfMap_, quarterMap_, halfSharp_, sharp_;
  cv::Mat1b amountTable_ = cv::Mat1b(1, 256);
  cv::Mat1b blurTable_ = cv::Mat1b(1, 256);
  Planes half_, quarter_, quarterBlurred_, halfBlurred_, halfBlend_;
  Weights lumaWeights_, chromaWeights_;
};

void Refocus(benchmark::State& state) {
  cv::setNumThreads(kEngineThreads);
  Preview preview(k1080p);
  RefocusPeer peer(preview.feed().installed.depthImage);
  Planes out = PlanesOf(preview.out);
  for ([[maybe_unused]] auto _ : state) peer.Render(PlanesOf(preview.main), out);
}

void Zoom(benchmark::State& state) {
  cv::setNumThreads(kEngineThreads);
  const Preview preview(k1080p);
  const Planes main = PlanesOf(preview.main);
  const Planes centre = {main.luma({320, 180, 1280, 720}), main.chroma({160, 90, 640, 360})};
  Planes out = PlanesOf(preview.out);
  for ([[maybe_unused]] auto _ : state) Resize(centre, out, main.luma.size());
}

cv::Mat WorkingColours(const ImageDesc& frame, Size workSize) {
  const Planes planes = PlanesOf(frame);
  cv::Mat colours;
  cv::cvtColorTwoPlane(planes.luma, planes.chroma, colours, cv::COLOR_YUV2BGR_NV21);
  cv::resize(colours, colours, {workSize.width, workSize.height}, 0, 0, cv::INTER_AREA);
  return colours;
}

void SemiGlobalMatching(benchmark::State& state) {
  constexpr int kBlock = 3;
  constexpr int kBlockSamples = 3 * kBlock * kBlock;
  cv::setNumThreads(1);
  Preview preview(k1080p);
  const cv::Mat left = WorkingColours(preview.main, preview.stereo().workSize);
  const cv::Mat right = WorkingColours(preview.aux, preview.stereo().workSize);
  const auto matcher =
      cv::StereoSGBM::create(0, kBenchLevels, kBlock, 8 * kBlockSamples, 32 * kBlockSamples);
  matcher->setMode(cv::StereoSGBM::MODE_SGBM_3WAY);
  cv::Mat disparity;
  for ([[maybe_unused]] auto _ : state) matcher->compute(left, right, disparity);
}

}  // namespace

void RegisterPeers() {
  Time("OpenCV/Refocus", Refocus);
  Time("OpenCV/Zoom", Zoom);
  Time("OpenCV/StereoSGBM", SemiGlobalMatching);
}

}  // namespace luvolens::bench
