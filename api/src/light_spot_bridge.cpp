#include "api/src/light_spot_bridge.h"

#include <algorithm>
#include <array>

namespace luvolens {
namespace {

constexpr int kMaxEffectFaces = 10;

// What the effect is to keep sharp.
struct Subject {
  std::array<FaceRect, kMaxEffectFaces> faces;
  int faceCount = 0;
  Point centre;
};

Subject SubjectOf(const Frame& frame, const FaceStates& faceStates) {
  const KelvaneFaceList faces = FacesOf(frame.param);
  Subject subject;
  Rect bounds = {frame.main.width, frame.main.height, 0, 0};
  for (int i = 0; i < std::min(faces.size(), kMaxEffectFaces); ++i) {
    if (faceStates[i] != 1) continue;
    const auto [left, top, right, bottom] = faces.rect(i);
    subject.faces[subject.faceCount++] = {faces.values[i], left, top, right, bottom};
    bounds = {std::min(bounds.left, left), std::min(bounds.top, top), std::max(bounds.right, right),
              std::max(bounds.bottom, bottom)};
  }
  subject.centre =
      subject.faceCount >= 2 ? bounds.centre() : Point{frame.param.focusX, frame.param.focusY};
  return subject;
}

// Only a lack of memory is worth another try. Any other failure shows when the effect is used.
bool SelectEffect(LightSpotBridge& bridge, int32_t effectMode) {
  if (!bridge.glimoraHandle) bridge.glimoraHandle = GLIMORA_Init();
  if (!bridge.glimoraHandle) return false;
  if (bridge.glimoraMode == effectMode) return true;

  const int32_t mode =
      effectMode == LUVO_EFFECT_SPIN ? GLIMORA_EFFECT_SPIN_FILTER : GLIMORA_EFFECT_ZOOM_FILTER;
  const bool settled =
      GLIMORA_SetEffectMode(bridge.glimoraHandle.get(), mode) != GlimoraStatus::kOutOfMemory;
  bridge.glimoraMode = settled ? effectMode : 0;
  return settled;
}

Status RunEffect(LightSpotBridge& bridge, const Frame& frame, int32_t effectMode,
                 const Subject& subject, const void* block) {
  OwnedImage& source = bridge.effectSource;
  if (!SelectEffect(bridge, effectMode) || !source.EnsureLike(frame.main)) {
    ImageDesc_CopyFrameRows(frame.main, frame.out);
    return kNoMemory;
  }
  ImageDesc_CopyFrameRows(frame.main, source);

  GlimoraHandle* handle = bridge.glimoraHandle.get();
  GlimoraStatus status = GLIMORA_SetFaces(handle, subject.faces.data(), subject.faceCount);
  if (status == GlimoraStatus::kSuccess) status = GLIMORA_SetParam(handle, block);
  if (status == GlimoraStatus::kSuccess) status = GLIMORA_SetMask(handle, &source, nullptr, 0);
  if (status == GlimoraStatus::kSuccess) {
    status = GLIMORA_Process(handle, &source, nullptr, &frame.out);
  }
  if (status != GlimoraStatus::kSuccess) ImageDesc_CopyFrameRows(source, frame.out);
  return PassedToHost(status);  // OpenCL's codes among them.
}

}  // namespace

Status Luvo_RunSpinEffect(LightSpotBridge& bridge, const Frame& frame, const FaceStates& faceStates,
                          float spinStrength) {
  const Subject subject = SubjectOf(frame, faceStates);
  const GlimoraSpinParam param = {subject.centre.x, subject.centre.y, spinStrength};
  return RunEffect(bridge, frame, LUVO_EFFECT_SPIN, subject, &param);
}

Status Luvo_RunZoomEffect(LightSpotBridge& bridge, const Frame& frame, const FaceStates& faceStates,
                          int32_t zoomStrength) {
  const Subject subject = SubjectOf(frame, faceStates);
  const GlimoraZoomParam param = {subject.centre.x, subject.centre.y, zoomStrength, 1.0f};
  return RunEffect(bridge, frame, LUVO_EFFECT_ZOOM, subject, &param);
}

}  // namespace luvolens
