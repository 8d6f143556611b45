// The refocus engine: its life cycle, settings, frames and results, and the digital zoom.
//
// All calls come from the host's thread. A null engine gives kBadArgument, and so does a value
// outside its range, which leaves the setting as it was.
#pragma once

#include <array>
#include <cstdint>

#include <luvolens/luvolens.h>

#include "common/memory.h"
#include "common/status.h"
#include "rectification/distortion_curve.h"
#include "stereo/inputs.h"

namespace luvolens {

struct EngineContext;

inline constexpr float kMinZoom = 1.0f;
inline constexpr float kMaxZoom = 2.0f;

// Waits for a depth run that is under way. Accepts null.
void Engine_Destroy(EngineContext* engine);

using OwnedEngine = Handle<EngineContext, Engine_Destroy>;

// The result is null when memory or threads run out.
[[nodiscard]] OwnedEngine Engine_Create();

void Engine_GetVersion(LuvoVersion* out);

// Sets the focus point, the blur level and the trigger; leaves the faces.
Status Engine_GetDefaultParam(RefocusParam* out);

// Settings that stereo matching takes over once, on the first refocus frame.

Status Engine_SetCalibration(EngineContext* engine, const CaliParams& values);
Status Engine_SetCameraInfo(EngineContext* engine, const CameraRecord& record);
Status Engine_SetDistortionCurves(EngineContext* engine, const DistortionCurve* left,
                                  const DistortionCurve* right);
// 1: rectify by the distortion curves, not by the calibration's polynomials.
Status Engine_SetCurveModel(EngineContext* engine, int32_t flag);
// 0 to 3, in quarter turns.
Status Engine_SetOrientation(EngineContext* engine, int32_t code);

// Settings that count from the next frame on.

// 0 to 2. All three render alike.
Status Engine_SetRenderMode(EngineContext* engine, uint32_t mode);
// The shares of the blur range, 0 to 0.5 each, that get the full blur and that stay sharp.
Status Engine_SetBlurBand(EngineContext* engine, float top, float sharp);
// The share of the new blur map in its blend with the previous one; above 0, at most 1.
Status Engine_SetTemporalWeight(EngineContext* engine, float weight);
// The strength of the blur kernels in the flattest scenes; at most 100.
Status Engine_SetMinStrength(EngineContext* engine, uint32_t percent);
// How fast the blur grows behind the focus, in 32nds of its growth in front of it.
Status Engine_SetFarSlope(EngineContext* engine, int32_t slope);
// The exponent of the tone curve that blur amounts pass through; 0.1 to 2.5.
Status Engine_SetGamma(EngineContext* engine, float gamma);
Status Engine_SetFaces(EngineContext* engine, const KelvaneFaceList& faces);
// kMinZoom to kMaxZoom.
Status Engine_SetZoom(EngineContext* engine, float zoom);

// Whether frames of these shapes may go to Engine_ProcessFrame: any may, until one has set it up.
bool Engine_AcceptsShapes(const EngineContext* engine, const ImageDesc& main, const ImageDesc& aux);

// Refocuses `main` into `out` with the depth installed last, and zooms it. It never waits for
// depth, but a frame with the trigger set installs a finished result and asks for the next. The
// images are well formed; `out` has the shape of `main` and may share its planes. The blur level
// counts from 0 to 100, and the faces are those of Engine_SetFaces.
//
// A frame of another shape than the first gives kBadArgument and leaves everything untouched. One
// of a format that refocus does not take gives kBadArgument too, whatever the scene. The first
// frame sets everything up; after kBadArgument (a calibration that yields no maps) or kNoMemory the
// next frame tries again. Otherwise the result is a LUVO_STATUS_..., or that of the depth run taken
// over last. Either way `out` holds a frame. One refused for its format, or whose set-up, render or
// zoom fails, leaves the rows of `main` there as they are, without the zoom; every other frame
// that is not refocused is zoomed as usual.
Status Engine_ProcessFrame(EngineContext* engine, const ImageDesc& main, const ImageDesc& aux,
                           ImageDesc& out, const RefocusParam& param);

// The installed disparity image, or null while there is none. Valid until the next frame.
const ImageDesc* Engine_GetDepthMap(const EngineContext* engine);

// The face focus states that belong to the installed disparity image, and how many there are.
// The others are -1.
Status Engine_GetFaceStates(const EngineContext* engine, FaceStates& states, int32_t& count);

// Magnifies the centre of `src` into `dst`, which may share its planes. Both are well formed and of
// the same shape. A zoom of 1 copies, and so does a frame too small to crop.
// kBadArgument for a format that the engine does not handle or a zoom out of range, kNoMemory;
// `dst` is then untouched.
Status Engine_ZoomImage(EngineContext* engine, const ImageDesc& src, ImageDesc& dst, float zoom);

}  // namespace luvolens
