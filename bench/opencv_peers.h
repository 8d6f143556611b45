// The library's work composed from OpenCV calls, as it is measured beside the library. Every
// intermediate image is reused from run to run.
#pragma once

#include <array>

#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>

#include "bench/workload.h"

namespace luvolens::bench {

// OpenCV runs the engine's stages with as many threads as the engine.
inline constexpr int kEngineThreads = 3;

struct Planes {
  cv::Mat luma;
  cv::Mat chroma;
};

// Views of an NV21 frame.
Planes PlanesOf(const ImageDesc& frame);

void Resize(const Planes& from, Planes& to, cv::Size size);

// The refocus frame's steps, on the depth that a preview has installed, with kEngineThreads.
class RefocusPeer {
 public:
  explicit RefocusPeer(Preview& preview);

  // Renders the preview's main frame into its output.
  void Render();

 private:
  using Weights = std::array<cv::Mat, 2>;

  void UpdateMap(cv::Size halfSize);
  static void Blend(const cv::Mat& sharp, const cv::Mat& blurred, const cv::Mat& map,
                    Weights& weights, cv::Mat& out);

  Planes main_, out_;
  cv::Mat depth_, previous_, amounts_, filtered_, halfMap_, quarterMap_, halfSharp_, sharp_;
  cv::Mat1b amountTable_ = cv::Mat1b(1, 256);
  cv::Mat1b blurTable_ = cv::Mat1b(1, 256);
  Planes half_, quarter_, quarterBlurred_, halfBlurred_, halfBlend_;
  Weights lumaWeights_, chromaWeights_;
};

// One StereoSGBM pass over a preview's views at the depth task's size and levels: 3-way, block 3,
// on one thread.
class MatchingPeer {
 public:
  explicit MatchingPeer(Preview& preview);

  void Match() { matcher_->compute(left_, right_, disparity_); }

 private:
  cv::Mat left_, right_, disparity_;
  cv::Ptr<cv::StereoSGBM> matcher_;
};

}  // namespace luvolens::bench
