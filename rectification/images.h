// Rectification of whole images, through maps that last for the call.
//
// An input is FMT_GRAY, FMT_BGR24, FMT_PACKED24 or FMT_NV21; any other leaves its output as it is.
// The results are those of rectification/maps.h, and kBadInput, with nothing written, for an
// output that has no room for what it would get.
#pragma once

#include <cstdint>

#include "common/image_desc.h"
#include "common/memory.h"
#include "rectification/maps.h"

namespace luvolens {

// For the formats above and FMT_YUV24, without padding. Only FMT_GRAY is cleared. The result is
// null when memory runs out, and for any other format, which is reported on standard output.
[[nodiscard]] Owned<OwnedImage> ROVINTE_CreateImage(Size size, uint32_t format);

// The descriptors of the outputs are only read; their pixels are written.
using StereoImages = StereoPair<ImageDesc>;

// The pipelines of rectification/maps.h, followed by a warp. The left output sets the scale of
// both. The first one interpolates; the others take the mean of 2 x 2 pixels. With curves, the
// right output also gets a map of the left one's size, so it must be no wider and at least as high.
RectifyStatus ROVINTE_RectifyImagesPoly(const StereoImages& in, const CalibrationBlock& block,
                                        const StereoImages& out, RectifiedCameraInfo& info);
RectifyStatus ROVINTE_RectifyImagesCurve(const StereoImages& in, const CalibrationBlock& block,
                                         const StereoImages& out, RectifiedCameraInfo& info,
                                         const LensCurves& curves);
RectifyStatus ROVINTE_RectifyImagesPosePoly(const StereoImages& in, const CalibrationBlock& block,
                                            const StereoImages& out, RectifiedCameraInfo& info);
RectifyStatus ROVINTE_RectifyImagesPoseCurve(const StereoImages& in, const CalibrationBlock& block,
                                             const StereoImages& out, RectifiedCameraInfo& info,
                                             const LensCurves& curves);

// The two below leave their output untouched when they fail.

// Turns an image of the right camera by tilt angles, without regard to its lens. An FMT_NV21 input
// gives three bytes per pixel: its luma and its chroma pair.
RectifyStatus ROVINTE_RectifyImageByTiltAngles(const ImageDesc& in, CalibrationBlock block,
                                               const Vector3f& angles, ImageDesc& out);

// Moves the pixels of a rectified left image, of at least 2 x 2, back to where the camera saw them.
RectifyStatus ROVINTE_UnrectifyGray(ConstPlane<uint8_t> in, Plane<uint8_t> out,
                                    const RectifiedCameraInfo& info);

}  // namespace luvolens
