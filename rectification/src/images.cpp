/*
 * Rectifies images in one call, without leaving the maps to the caller. The stereo functions build
 * a rig from the calibration and hand it to WarpPair, which checks sizes and calibration before it
 * starts to warp, then does left and right in turn. A warp fills a scratch map and remaps through
 * it. The single-image functions use a scratch map too, but fill it in their own ways.
 * ROVINTE_CreateImage stands apart and allocates image buffers.
 */
#include "rectification/images.h"

#include <cstdio>

#include "rectification/rotation.h"
#include "rectification/src/pose_rig.h"
#include "rectification/src/remap.h"
#include "rectification/src/rig.h"

namespace luvolens {
namespace {

// Calls `use` with a map that is not yet filled, and passes its result on.
template <typename Use>
RectifyStatus WithScratchMap(Size size, Use use) {
  if (size.width < 1 || size.height < 1) return RectifyStatus::kBadInput;
  const auto x = OwnedPlane<float>::Allocate(size);
  const auto y = OwnedPlane<float>::Allocate(size);
  // The map refers to the two planes, which are freed on return, so `use` must not keep it.
  return x && y ? use(RectifyMap{x, y}) : RectifyStatus::kNoResources;
}

RectifyStatus Warp(const RigCamera& camera, const ImageDesc& in, Size mapSize, ImageDesc out,
                   RemapMode mode) {
  return WithScratchMap(mapSize, [&](const RectifyMap& map) {
    const RectifyStatus status = BuildCameraMap(camera, map);
    return status == RectifyStatus::kSuccess ? ROVINTE_RemapImage(in, map, out, mode) : status;
  });
}

RectifyStatus WarpPair(Rig rig, const StereoImages& in, const StereoImages& out, RemapMode mode,
                       RectifiedCameraInfo& info) {
  const Size leftSize = SizeOf(out.left);
  // With a curve on the right camera, its map takes the left output's size, and CanRemap then
  // judges the right output against that size.
  const Size rightSize = rig.right.curve ? leftSize : SizeOf(out.right);
  if (!CanRemap(in.left, leftSize, out.left) || !CanRemap(in.right, rightSize, out.right)) {
    return RectifyStatus::kBadInput;
  }
  const RectifiedCameraInfo description = ScaleToOutput(rig, leftSize);
  if (!YieldsMap(rig.left, leftSize) || !YieldsMap(rig.right, rightSize)) {
    return RectifyStatus::kBadCalibration;
  }

  RectifyStatus status = Warp(rig.left, in.left, leftSize, out.left, mode);
  if (status == RectifyStatus::kSuccess)
    status = Warp(rig.right, in.right, rightSize, out.right, mode);
  // `info` is written last, so it is not assigned on failure. The left output may already be
  // overwritten when the right one fails.
  if (status == RectifyStatus::kSuccess) info = description;
  return status;
}

StereoPair<Size> SizesOf(const StereoImages& images) {
  return {SizeOf(images.left), SizeOf(images.right)};
}

}  // namespace

Owned<OwnedImage> ROVINTE_CreateImage(Size size, uint32_t format) {
  const int bytesPerPixel = BytesPerPixel(format);
  if (bytesPerPixel == 1 && format != FMT_GRAY && format != FMT_NV21) {
    std::fputs("Unsupported image format!\n", stdout);
    return nullptr;
  }
  // The width is tested apart from the area, because two negative sides would give a positive one:
  // -4 by -4 makes 16. A height of 0 fails through the area.
  if (size.width < 1 || !InRange(size.area(), 1, kMaxBlockBytes)) return nullptr;

  // NV21 adds half a plane of colour: 640 by 480 takes 307200 + 153600 = 460800 bytes.
  const int64_t bytes = format == FMT_NV21 ? size.area() * 3 / 2 : size.area() * bytesPerPixel;
  auto image = MakeOwned<OwnedImage>();
  if (image == nullptr) return nullptr;
  image->plane[0] = static_cast<uint8_t*>(PlatformMemory::Allocate(bytes));
  if (!image->HasPlanes()) return nullptr;

  image->format = format;
  image->width = size.width;
  image->height = size.height;
  image->pitch[0] = image->pitch[1] = size.width * bytesPerPixel;
  if (format == FMT_GRAY) {
    FillBytes(image->plane[0], 0, bytes);
  } else {
    // Plane 1 points into the block of plane 0 and has no allocation of its own. Unlike gray
    // images, these are not cleared here.
    image->plane[1] = image->plane[0] + size.area();
  }
  return image;
}

RectifyStatus ROVINTE_RectifyImagesPoly(const StereoImages& in, const CalibrationBlock& block,
                                        const StereoImages& out, RectifiedCameraInfo& info) {
  return WarpPair(ParallelRig(block, SizesOf(in)), in, out, RemapMode::kBilinear, info);
}

RectifyStatus ROVINTE_RectifyImagesCurve(const StereoImages& in, const CalibrationBlock& block,
                                         const StereoImages& out, RectifiedCameraInfo& info,
                                         const LensCurves& curves) {
  if (!AreUsable(curves)) return RectifyStatus::kBadCurve;
  return WarpPair(WithCurves(ParallelRig(block, SizesOf(in)), curves), in, out, RemapMode::kMean,
                  info);
}

RectifyStatus ROVINTE_RectifyImagesPosePoly(const StereoImages& in, const CalibrationBlock& block,
                                            const StereoImages& out, RectifiedCameraInfo& info) {
  return WarpPair(PoseRig(block, SizesOf(in)), in, out, RemapMode::kMean, info);
}

RectifyStatus ROVINTE_RectifyImagesPoseCurve(const StereoImages& in, const CalibrationBlock& block,
                                             const StereoImages& out, RectifiedCameraInfo& info,
                                             const LensCurves& curves) {
  if (!AreUsable(curves)) return RectifyStatus::kBadCurve;
  return WarpPair(WithCurves(PoseRig(block, SizesOf(in)), curves), in, out, RemapMode::kMean, info);
}

RectifyStatus ROVINTE_RectifyImageByTiltAngles(const ImageDesc& in, CalibrationBlock block,
                                               const Vector3f& angles, ImageDesc& out) {
  // `block` is the function's own copy, so the crop does not reach the caller. The one image gives
  // the size for both cameras.
  CropCalibration(block, {SizeOf(in), SizeOf(in)});
  const Intrinsics& camera = block.right.intrinsics;
  return WithScratchMap(SizeOf(out), [&](const RectifyMap& map) {
    // Camera and view share their intrinsics, so nothing but the turn moves a pixel.
    ROVINTE_BuildRectifyMapPinhole(camera, {TiltAnglesToMatrix(angles), camera}, map);
    return ROVINTE_RemapMeanSingle(in, map, out);
  });
}

RectifyStatus ROVINTE_UnrectifyGray(ConstPlane<uint8_t> in, Plane<uint8_t> out,
                                    const RectifiedCameraInfo& info) {
  // The map takes the input's size here, where the other functions take an output's.
  return WithScratchMap(in.size(), [&](const RectifyMap& map) {
    const RectifyStatus status = ROVINTE_BuildMapFromCameraInfo(map, info);
    return status == RectifyStatus::kSuccess ? ROVINTE_SplatRemapGray(in, out, map) : status;
  });
}

}  // namespace luvolens
