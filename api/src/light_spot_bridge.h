// Hands a frame to the spin or the zoom effect.
#pragma once

#include <cstdint>

#include "api/src/frame.h"
#include "common/image_desc.h"
#include "common/status.h"
#include "effects/glimora.h"

namespace luvolens {

struct LightSpotBridge {
  OwnedGlimora glimoraHandle;  // Created again for as long as that fails.
  int32_t glimoraMode = 0;     // The host's effect mode whose effect is selected; 0 for none.
  OwnedImage effectSource;
};

// The effect is centred on the focus point, or amid the faces in focus when there are several.
// `frame.main` is a two-plane frame. On a failure `frame.out` receives it without the effect.
Status Luvo_RunSpinEffect(LightSpotBridge& bridge, const Frame& frame, const FaceStates& faceStates,
                          float spinStrength);
Status Luvo_RunZoomEffect(LightSpotBridge& bridge, const Frame& frame, const FaceStates& faceStates,
                          int32_t zoomStrength);

}  // namespace luvolens
