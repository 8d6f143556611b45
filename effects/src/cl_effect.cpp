#include "effects/src/cl_effect.h"

#include <cmath>
#include <numeric>

#include "effects/src/source_decoder.h"

namespace luvolens {

float HalfDiagonal(Size frame) {
  const auto [width, height] = frame;
  return std::sqrt(static_cast<float>(int64_t{width} * width + int64_t{height} * height)) * 0.5f;
}

Status CheckFrames(const ImageDesc* source, const ImageDesc* destination) {
  if (source == nullptr || destination == nullptr || SizeOf(*source) != SizeOf(*destination)) {
    return kBadArgument;
  }
  if (!IsTwoPlaneYuv(source->format)) return kUnsupported;
  const bool usable =
      HaveSameShape(*source, *destination) && IsWellFormed(*source) && IsWellFormed(*destination);
  return usable ? kOk : kBadArgument;
}

WorkSize PixelPairs(Size frame) {
  constexpr int kLargestGroupSide = 8;
  const Size items = {frame.width / 2, frame.height};
  return {items, std::gcd(std::gcd(items.width, items.height), kLargestGroupSide)};
}

Status GlimoraClEffect::Init(const GlimoraClEnvironment* environment) {
  if (environment == nullptr) return kBadArgument;
  env_ = environment;

  GlimoraSourceDecoder decoder;
  const HeapBuffer<char> text = decoder.TakeDecoded(storedProgram_);
  status_ = decoder.ranOutOfMemory() ? kNoMemory : env_->BuildProgram(text.data(), program_);
  if (status_ == kOk)
    status_ = GlimoraClEnvironment::CreateKernel(program_.get(), kernelName_, kernel_);
  return status_;
}

Status GlimoraClEffect::CheckRun(const ImageDesc* source, const ImageDesc* destination) const {
  const Status frames = CheckFrames(source, destination);
  return frames == kBadArgument || status_ == kOk ? frames : status_;
}

}  // namespace luvolens
