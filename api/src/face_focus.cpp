#include "api/src/face_focus.h"

#include <algorithm>

#include "api/src/frame.h"
#include "common/arithmetic.h"

namespace luvolens {
namespace {

constexpr int32_t kExtentWithoutFaces = 10000;
constexpr float kInFocusShareOfLargest = 0.75f;
constexpr int32_t kFramesToChangeState = 20;

FaceStates LargestFaces(const KelvaneFaceList& faces) {
  const float limit = kInFocusShareOfLargest * Luvo_LargestFaceExtent(faces);
  FaceStates states = {};
  for (int i = 0; i < faces.size(); ++i) states[i] = limit < Luvo_FaceExtent(faces, i);
  return states;
}

// The installed depth is some frames old, and says nothing unless it too saw exactly one face.
FaceStates SingleFaceByDepth(const EngineContext* engine) {
  FaceStates installed = {};
  int32_t count = 0;
  if (Engine_GetFaceStates(engine, installed, count) != kOk) return {};
  return {count == 1 ? installed[0] : 0};
}

void Debounce(FaceFocus& focus) {
  if (focus.stateCount != focus.previousFaceCount) {
    focus.previousFaceCount = focus.stateCount;
    focus.disagreeCount = {};
    return;
  }
  for (int i = 0; i < focus.stateCount; ++i) {
    if (focus.faceStates[i] == focus.stableStates[i]) {
      focus.disagreeCount[i] = 0;
    } else {
      CountUp(focus.disagreeCount[i]);
    }
    if (focus.disagreeCount[i] >= kFramesToChangeState) focus.stableStates[i] = focus.faceStates[i];
    focus.faceStates[i] = focus.stableStates[i];
  }
}

}  // namespace

int32_t Luvo_FaceExtent(const KelvaneFaceList& faces, int index) {
  const Rect rect = faces.rect(index);
  return SaturateToInt(IsTurnedSideways(faces.values[index]) ? rect.height() : rect.width());
}

int32_t Luvo_LargestFaceExtent(const KelvaneFaceList& faces) {
  if (faces.size() == 0) return kExtentWithoutFaces;
  int32_t largest = Luvo_FaceExtent(faces, 0);
  for (int i = 1; i < faces.size(); ++i) largest = std::max(largest, Luvo_FaceExtent(faces, i));
  return largest;
}

FaceStates Luvo_FacesAtFocus(const RefocusParam& param) {
  const KelvaneFaceList faces = FacesOf(param);
  FaceStates states = {};
  for (int i = 0; i < faces.size(); ++i) {
    const Rect rect = faces.rect(i);
    states[i] = rect.left < param.focusX && param.focusX < rect.right && rect.top < param.focusY &&
                param.focusY < rect.bottom;
  }
  return states;
}

void Luvo_UpdateFaceFocusStates(FaceFocus& focus, const RefocusParam& param,
                                const EngineContext* engine) {
  const KelvaneFaceList faces = FacesOf(param);
  focus.stateCount = faces.size();
  if (focus.stateCount != 1) {
    focus.faceStates = LargestFaces(faces);
  } else {
    focus.faceStates = engine != nullptr ? SingleFaceByDepth(engine) : Luvo_FacesAtFocus(param);
  }
  Debounce(focus);
}

}  // namespace luvolens
