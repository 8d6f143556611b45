/*
 * Creates, configures and resets the context that the stereo steps share. KELVANE_Create derives a
 * working size from the left frame and the mode, stores the given or a nominal calibration, and
 * allocates the planes and the thread pool. KELVANE_SetupCalibratedMaps then builds the base maps
 * from that calibration and a camera record; curves have to be set before it to have an effect on
 * them. KELVANE_Reset waits for the pending task before it touches state that the task uses.
 */
#include "stereo/src/kelvane_context.h"

#include <algorithm>
#include <utility>

#include "common/arithmetic.h"
#include "common/version.h"

namespace luvolens {
namespace {

constexpr LuvoVersion kKelvaneVersion = {
    1, 2, 12021, 7121, "Tovani_Kelvane_1.2.12021.7121", "03/14/2019", kVersionNotice};

constexpr int kMinLeftSide = 9;
constexpr int kMaxLeftSide = 16000;

constexpr int kMaxVideoSide = 400;
constexpr int kMaxDetailSide = 1100;

// The one frame size whose working size may exceed the limit.
constexpr Size kWidePreview = {1680, 720};
// By the general rule this frame would get factor 5 and a width of 336; factor 4 gives 420, above
// the limit of 400.
constexpr int kWidePreviewFactor = 4;

constexpr float kNominalBaseline = 10;

int DownscaleFactor(Size leftSize, int32_t mode) {
  if (mode == kKelvaneVideoMode && leftSize == kWidePreview) return kWidePreviewFactor;
  const int limit = mode == kKelvaneVideoMode ? kMaxVideoSide : kMaxDetailSide;
  // Divides rounding up, so that the longer side fits the limit. In detail mode 1920 gives (1920 +
  // 1099) / 1100 = 2 and a working side of 960.
  return (std::max(leftSize.width, leftSize.height) + limit - 1) / limit;
}

Size WorkingSize(Size leftSize, int factor) {
  // An undivided frame keeps its size, even with an odd height. Otherwise the height becomes even:
  // 1000 x 760 with factor 3 gives 333 x 252, as 760 / 3 is 253.
  if (factor == 1) return leftSize;
  return {leftSize.width / factor, RoundDownToMultiple(leftSize.height / factor, 2)};
}

CameraCalibration CalibratedCamera(const std::array<float, 4>& camera,
                                   const std::array<float, 5>& k) {
  // The radial terms are the first, second and fifth values. The third and fourth are passed on as
  // they are, in the packed form that NominalCamera makes with Pack().
  return {.intrinsics = {camera[0], camera[1], camera[2], camera[3]},
          .radial = {k[0], k[1], k[4]},
          .packedWidth = k[2],
          .packedHeight = k[3]};
}

// A camera without distortion, whose principal point is in the middle of its frames.
CameraCalibration NominalCamera(Size size) {
  const auto halfWidth = static_cast<float>(size.width / 2);
  const auto halfHeight = static_cast<float>(size.height / 2);
  return {.intrinsics = {halfWidth, halfHeight, halfWidth, halfHeight},
          .radial = {},
          .packedWidth = SizeAndCoefficient<float>{size.width, 0}.Pack(),
          .packedHeight = SizeAndCoefficient<float>{size.height, 0}.Pack()};
}

CalibrationBlock BlockOf(const CaliParams* values, Size leftSize, Size rightSize) {
  // Without a calibration the cameras differ only by a shift along x, and the rotation keeps its
  // default.
  if (values == nullptr) {
    return {.left = NominalCamera(leftSize),
            .right = NominalCamera(rightSize),
            .translation = {kNominalBaseline, 0, 0}};
  }
  return {.left = CalibratedCamera(values->CameraL, values->KL),
          .right = CalibratedCamera(values->CameraR, values->KR),
          .rotation = values->Tilt,
          .translation = values->Shift};
}

// How the frames relate to the images that the calibration describes. A nominal camera is made
// for the frames themselves: the full images that they are cut from do not change what it sees.
StereoPair<FrameScale> FramesAgainstCalibration(const KelvaneContext& context,
                                                const CameraRecord& record) {
  if (!context.calibrated) return {{context.leftSize}, {context.rightSize}};
  return {{record.mainSize, record.mainScale}, {record.auxSize, record.auxScale}};
}

bool AllocatePlanes(KelvaneContext& context) {
  // The fold stops at the first plane that cannot be allocated. Those already assigned belong to
  // the context and go with it when KELVANE_Create gives up.
  const auto allocate = [&]<typename... T>(OwnedPlane<T>&... planes) {
    return ((planes = OwnedPlane<T>::AllocateZeroed(context.workSize)) && ...);
  };
  for (StereoPair<CameraMaps>* maps : {&context.baseMaps, &context.maps}) {
    if (!allocate(maps->left.x, maps->left.y, maps->right.x, maps->right.y)) return false;
  }
  Schedule& schedule = context.schedule;
  const ImageDesc output = {FMT_GRAY, context.workSize.width, context.workSize.height, {}, {}};
  if (!allocate(schedule.current.gray, schedule.posted.gray, schedule.adopted.gray,
                schedule.adoptedDisparity, schedule.shiftedDisparity) ||
      !context.disparityOut.EnsureLike(output)) {
    return false;
  }
  // KELVANE_GetDisparityMap may be called before a first map is ready, and then shows zeros.
  FillPlane(LumaOf(context.disparityOut), 0);
  return KELVANE_AllocateTaskPlanes(context.task, context.workSize, context.mode);
}

}  // namespace

OwnedKelvane KELVANE_Create(Size leftSize, Size rightSize, int32_t mode,
                            const CaliParams* calibration) {
  // Tested before anything is allocated. A side of at least 9 also keeps DownscaleFactor at 1 or
  // more, so WorkingSize never divides by 0.
  if (!InRange(leftSize.width, kMinLeftSide, kMaxLeftSide) ||
      !InRange(leftSize.height, kMinLeftSide, kMaxLeftSide) ||
      !InRange(mode, kKelvaneVideoMode, kKelvaneDetailMode)) {
    return nullptr;
  }
  OwnedKelvane context(MakeOwned<KelvaneContext>().release());
  if (!context) return nullptr;

  // AllocatePlanes reads workSize and mode, so these are set before it runs, and workSize needs
  // the factor first.
  context->leftSize = leftSize;
  context->rightSize = rightSize;
  context->mode = mode;
  context->downscaleFactor = DownscaleFactor(leftSize, mode);
  context->workSize = WorkingSize(leftSize, context->downscaleFactor);
  context->calib = BlockOf(calibration, leftSize, rightSize);
  context->calibrated = calibration != nullptr;
  if (!AllocatePlanes(*context)) return nullptr;

  context->pool = ThreadPool_Create(kDefaultMemoryHandle, kWorkerPerProcessor);
  return context->pool ? std::move(context) : nullptr;
}

// The context's last member waits for the pending task before the rest go.
void KELVANE_Destroy(KelvaneContext* context) { const Owned<KelvaneContext> owner(context); }

void WaitForPendingTask(KelvaneContext& context) { context.pendingTaskId.Wait(); }

void KELVANE_GetVersion(LuvoVersion* out) {
  if (out != nullptr) *out = kKelvaneVersion;
}

// The maps already composed stay as they are until KELVANE_UpdateRectification next reads the
// code.
void KELVANE_SetOrientation(KelvaneContext& context, int32_t code) {
  context.task.orientation = code;
}

void KELVANE_SetDistortionCurves(KelvaneContext& context, const DistortionCurve& left,
                                 const DistortionCurve& right, int32_t flag) {
  // Any flag other than 1 selects the polynomial model, though the curves are stored all the same.
  // The base maps change only when KELVANE_SetupCalibratedMaps runs again.
  context.curveFlag = flag == 1;
  context.curveLeft = left;
  context.curveRight = right;
}

KelvaneStatus KELVANE_SetupCalibratedMaps(KelvaneContext& context, const CameraRecord& record) {
  const StereoPair<FrameScale> frames = FramesAgainstCalibration(context, record);
  const CalibrationBlock block =
      ROVINTE_AdjustCalibrationBlock(context.calib, frames.left, frames.right, record.tiltOffsets);
  const StereoPair<Size> sizes = {context.leftSize, context.rightSize};
  const auto& [left, right] = context.baseMaps;
  const StereoMaps maps = {{left.x, left.y}, {right.x, right.y}};

  RectifiedCameraInfo info;
  const RectifyStatus status =
      context.curveFlag ? ROVINTE_BuildRectifyMapsCurve(sizes, maps, block, info,
                                                        {&context.curveLeft, &context.curveRight})
                        : ROVINTE_BuildRectifyMapsPoly(sizes, maps, block, info);
  // The maps are built in place, over those of an earlier call, so a failure also withdraws an
  // earlier success.
  context.hasBaseMaps = status == RectifyStatus::kSuccess;
  if (status == RectifyStatus::kNoResources || status == RectifyStatus::kPoolNotStopped) {
    return KelvaneStatus::kOutOfMemory;
  }
  return status == RectifyStatus::kSuccess ? KelvaneStatus::kSuccess : KelvaneStatus::kNotRectified;
}

void KELVANE_SetFaces(KelvaneContext& context, const KelvaneFaceList& faces) {
  context.faces.emplace(faces);
}

// Calibration, orientation, curves, base maps and the last disparity output survive. The wait
// comes first because the lines after it change the task's own fields and release its workspace.
void KELVANE_Reset(KelvaneContext& context) {
  // A first run sets the motion and the adopted map afresh, before anything reads them.
  WaitForPendingTask(context);
  context.rectification.needRectify = true;
  context.task.firstRun = true;
  context.task.workspace.Release();
  context.schedule.frameCount = 0;
  context.faces.reset();
}

// The reference points into the context: it ends with the context, and its pixels change when a
// later map is written.
const ImageDesc& KELVANE_GetDisparityMap(const KelvaneContext& context) {
  return context.disparityOut;
}

// Both ends of the range are inclusive: FitSearchRange counts dmax - dmin + 1 levels.
int32_t KELVANE_GetDMin(const KelvaneContext& context) { return context.rectification.dmin; }

int32_t KELVANE_GetDMax(const KelvaneContext& context) { return context.rectification.dmax; }

}  // namespace luvolens
