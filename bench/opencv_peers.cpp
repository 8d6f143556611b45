/*
 * Composes a refocus frame and a stereo matching pass from OpenCV calls. The frames and the depth
 * are wrapped as views, so Render writes straight into the preview's output; this holds only while
 * size and type match, as OpenCV would otherwise allocate a new image. Each peer's constructor
 * sets OpenCV's thread count, which is global, so the peer built last decides it.
 */
#include "bench/opencv_peers.h"

#include <opencv2/imgproc.hpp>

namespace luvolens::bench {
namespace {

cv::Mat GrayOf(const ImageDesc& image) {
  return {image.height, image.width, CV_8UC1, image.plane[0], static_cast<size_t>(image.pitch[0])};
}

cv::Mat WorkingColours(const ImageDesc& frame, Size workSize) {
  const Planes planes = PlanesOf(frame);
  cv::Mat colours;
  cv::cvtColorTwoPlane(planes.luma, planes.chroma, colours, cv::COLOR_YUV2BGR_NV21);
  // The source and destination are one Mat: OpenCV holds on to the full-size pixels while it
  // allocates the smaller image.
  cv::resize(colours, colours, {workSize.width, workSize.height}, 0, 0, cv::INTER_AREA);
  return colours;
}

}  // namespace

Planes PlanesOf(const ImageDesc& frame) {
  return {GrayOf(frame),
          cv::Mat(frame.height / 2, frame.width / 2, CV_8UC2, frame.plane[1], frame.pitch[1])};
}

void Resize(const Planes& from, Planes& to, cv::Size size) {
  cv::resize(from.luma, to.luma, size);
  cv::resize(from.chroma, to.chroma, size / 2);
}

RefocusPeer::RefocusPeer(Preview& preview)
    : main_(PlanesOf(preview.main)),
      out_(PlanesOf(preview.out)),
      depth_(GrayOf(preview.feed().installed.depthImage)),
      previous_(cv::Mat::zeros(depth_.size(), CV_8UC1)) {
  cv::setNumThreads(kEngineThreads);
  double nearest = 0;
  cv::minMaxLoc(depth_, nullptr, &nearest);
  for (int level = 0; level < 256; ++level) {
    // The largest depth value stays sharp: if it is 200, level 120 gets 80 * 3 / 8 = 30.
    amountTable_(level) = cv::saturate_cast<uint8_t>(std::abs(nearest - level) * 3 / 8);
    // Amounts up to 8 give 0, and from 30 on the product exceeds 255 and saturates.
    blurTable_(level) = cv::saturate_cast<uint8_t>((level - 8) * 12);
  }
}

void RefocusPeer::Render() {
  const cv::Size size = main_.luma.size();
  UpdateMap(size / 2);
  Resize(main_, half_, size / 2);
  Resize(half_, quarter_, size / 4);
  cv::GaussianBlur(quarter_.luma, quarterBlurred_.luma, {9, 9}, 1.7);
  cv::GaussianBlur(quarter_.chroma, quarterBlurred_.chroma, {5, 5}, 1.1);
  Resize(quarterBlurred_, halfBlurred_, size / 2);
  Blend(half_.luma, halfBlurred_.luma, halfMap_, lumaWeights_, halfBlend_.luma);
  // The chroma of the half level is a quarter of the frame's width and height, hence quarterMap_.
  Blend(half_.chroma, halfBlurred_.chroma, quarterMap_, chromaWeights_, halfBlend_.chroma);
  Resize(halfBlend_, out_, size);

  cv::compare(halfMap_, 5, halfSharp_, cv::CMP_LE);
  cv::resize(halfSharp_, sharp_, size, 0, 0, cv::INTER_NEAREST);
  // Comes last, because the Resize into out_ would overwrite the restored pixels.
  main_.luma.copyTo(out_.luma, sharp_);
}

void RefocusPeer::UpdateMap(cv::Size halfSize) {
  cv::LUT(depth_, amountTable_, amounts_);
  cv::blur(amounts_, filtered_, {3, 3});
  cv::LUT(filtered_, blurTable_, amounts_);
  cv::blur(amounts_, filtered_, {7, 7});
  // Starting from zeros, a steady 100 gives 30 after the first frame and 51 after the second.
  cv::addWeighted(filtered_, 0.3, previous_, 0.7, 0, previous_);
  cv::resize(previous_, halfMap_, halfSize);
  cv::resize(halfMap_, quarterMap_, halfSize / 2, 0, 0, cv::INTER_NEAREST);
}

void RefocusPeer::Blend(const cv::Mat& sharp, const cv::Mat& blurred, const cv::Mat& map,
                        Weights& weights, cv::Mat& out) {
  // The two weights add up to 255 at each pixel: a map value of 51 keeps 204 / 255 = 0.8 of the
  // sharp image.
  map.convertTo(weights[0], CV_32F, -1, 255);
  map.convertTo(weights[1], CV_32F);
  cv::blendLinear(sharp, blurred, weights[0], weights[1], out);
}

MatchingPeer::MatchingPeer(Preview& preview)
    : left_(WorkingColours(preview.main, preview.stereo().workSize)),
      right_(WorkingColours(preview.aux, preview.stereo().workSize)) {
  cv::setNumThreads(1);
  constexpr int kBlock = 3;
  constexpr int kBlockSamples = 3 * kBlock * kBlock;
  // The smoothness penalties are 8 * 27 = 216 and 32 * 27 = 864; StereoSGBM needs the second to be
  // the larger.
  matcher_ = cv::StereoSGBM::create(0, kBenchLevels, kBlock, 8 * kBlockSamples, 32 * kBlockSamples);
  matcher_->setMode(cv::StereoSGBM::MODE_SGBM_3WAY);
}

}  // namespace luvolens::bench
