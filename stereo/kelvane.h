// Stereo matching: a disparity map for every pair of frames.
//
// The left camera is the main one. Everything is computed at a reduced working size, which the
// disparity map has too. A context is created, told its orientation and distortion curves, given
// its calibrated maps, and then fed pairs. Calls on one context may come from any thread, but
// never overlap.
#pragma once

#include <cstdint>

#include <luvolens/luvolens.h>

#include "common/geometry.h"
#include "common/memory.h"
#include "common/status.h"
#include "rectification/distortion_curve.h"
#include "stereo/inputs.h"

namespace luvolens {

struct KelvaneContext;

// The results of stereo matching. Their values are its own: 1 is not the library's
// LUVO_NOT_CONFIGURED, nor 2 its LUVO_BAD_ARGUMENT. The engine passes some of them on to the host
// as they are.
// Formatted by hand: clang-format 14 breaks an enumeration that carries an attribute.
// clang-format off
enum class [[nodiscard]] KelvaneStatus : int32_t {
  kSuccess = 0,
  kOutOfMemory = -1,
  kBadInput = 1,
  kNotRectified = 2,  // The two views could not be aligned.
  kInconsistent = 5,  // The right lens looks covered.
};
// clang-format on

// Modes. The first works at up to 400 pixels a side, keeps its rectification and filters over time.
// The second works at up to 1100 and treats every pair afresh.
inline constexpr int32_t kKelvaneVideoMode = 0;
inline constexpr int32_t kKelvaneDetailMode = 1;

// Flags of KELVANE_Process. Any value but 0 and kKelvaneUpdateRectification keeps the rectification
// as it is.
inline constexpr int32_t kKelvaneSkipOutput = 1;  // A bit: the map stays the placeholder.
inline constexpr int32_t kKelvaneUpdateRectification = 16;

// Depth-spread classes.
inline constexpr int32_t kSpreadFlat = 0;           // No faces, and hardly any depth.
inline constexpr int32_t kSpreadUsable = 1;         // Enough depth, or a large face.
inline constexpr int32_t kSpreadFlatSmallFace = 2;  // Only small faces, and hardly any depth.

// Waits for a depth task that is under way. Accepts null.
void KELVANE_Destroy(KelvaneContext* context);

using OwnedKelvane = Handle<KelvaneContext, KELVANE_Destroy>;

// `calibration` may be null. The result is null when a side of `leftSize` lies outside 9..16000 or
// leaves fewer than 9 working pixels, for an unknown mode, and when memory or threads run out.
[[nodiscard]] OwnedKelvane KELVANE_Create(Size leftSize, Size rightSize, int32_t mode,
                                          const CaliParams* calibration);

void KELVANE_GetVersion(LuvoVersion* out);

// 0 to 3, in quarter turns; 0 until it is set. Belongs before the first pair.
void KELVANE_SetOrientation(KelvaneContext& context, int32_t code);

// With a flag of 1, the calibrated maps follow these curves, not the calibration's polynomials.
void KELVANE_SetDistortionCurves(KelvaneContext& context, const DistortionCurve& left,
                                 const DistortionCurve& right, int32_t flag);

// Builds the maps that rectify both cameras as calibrated. The record's full images count only with
// a calibration: nominal cameras are made for the frames. kOutOfMemory when memory or threads
// run out, which another call may overcome; kNotRectified when the calibration yields no maps.
// Until a call has succeeded, KELVANE_Process answers kNotRectified.
KelvaneStatus KELVANE_SetupCalibratedMaps(KelvaneContext& context, const CameraRecord& record);

// The faces are copied.
void KELVANE_SetFaces(KelvaneContext& context, const KelvaneFaceList& faces);

// Waits for a depth task that is under way, then forgets the scene and the faces, and lets go of
// the runs' working memory. The next pair is rectified anew.
void KELVANE_Reset(KelvaneContext& context);

// Makes the disparity map of a pair. The first call after creation or reset waits for its depth
// task. Later ones deliver the last finished task's map, moved by the image motion since, and start
// the next task without waiting. Neither image is needed after the call.
//
// Both images have the sizes given at creation and name the same format. Of a YUV right image only
// the luma is read, so its descriptor needs no more than plane 0.
//
// kBadInput for a null argument or differing or unknown formats, kOutOfMemory, kNotRectified or
// kInconsistent; the map is then not to be used, and the next call tries again.
KelvaneStatus KELVANE_Process(KelvaneContext* context, const ImageDesc* left,
                              const ImageDesc* right, int32_t flags);

// FMT_GRAY at the working size, without padding, in the left camera's own view. One working pixel
// of disparity is a step of 256 / (dmax - dmin + 1). Orientations 1 and 2 count up from 0 at dmin,
// 0 and 3 down from 255. Valid until the next KELVANE_Process.
const ImageDesc& KELVANE_GetDisparityMap(const KelvaneContext& context);

// The range that is searched, in working pixels: a point's place in the left view minus its place
// in the right.
int32_t KELVANE_GetDMin(const KelvaneContext& context);
int32_t KELVANE_GetDMax(const KelvaneContext& context);

// Gives each face the state 1 when it lies at the depth of `focus` (in left-image pixels), else 0;
// those of the first four states that have no face become -1. Returns the number of faces, or -1
// when none were set since creation or reset.
int32_t KELVANE_GetFaceFocusStates(const KelvaneContext& context, Point focus, FaceStates& states);

// Whether the map has enough depth for a blur that follows it: one of the kSpread classes.
int32_t KELVANE_GetDepthSpreadClass(const KelvaneContext& context);

}  // namespace luvolens
