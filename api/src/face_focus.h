// Which of the host's faces are in focus.
#pragma once

#include <array>
#include <cstdint>

#include <luvolens/luvolens.h>

#include "engine/engine.h"
#include "stereo/inputs.h"

namespace luvolens {

// For each face, how many frames in a row something has happened.
using FaceCounts = std::array<int32_t, kMaxFaces>;

struct FaceFocus {
  FaceStates faceStates = {};  // As reported: 0 or 1, and 0 from stateCount on.
  int32_t stateCount = 0;

  int32_t previousFaceCount = 0;
  FaceStates stableStates = {};
  FaceCounts disagreeCount = {};  // Frames in a row that contradicted the stable state.
};

// A face's width as the face sees it: the rectangle's height when it is turned by 90 degrees.
int32_t Luvo_FaceExtent(const KelvaneFaceList& faces, int index);

// 10000 when there is no face.
int32_t Luvo_LargestFaceExtent(const KelvaneFaceList& faces);

// 1 for each face that has the focus point strictly inside it.
FaceStates Luvo_FacesAtFocus(const RefocusParam& param);

// Judges the faces of one frame, and debounces the verdicts. A single face is judged by the depth
// that `engine` has installed, or by the focus point when `engine` is null; several by their size.
void Luvo_UpdateFaceFocusStates(FaceFocus& focus, const RefocusParam& param,
                                const EngineContext* engine);

}  // namespace luvolens
