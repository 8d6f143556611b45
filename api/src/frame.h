#pragma once

#include <luvolens/luvolens.h>

#include "stereo/inputs.h"

namespace luvolens {

// The arguments of one TOV_LUVO_Process call. The images are well formed, and `out` has the shape
// of `main`, whose planes it may share.
struct Frame {
  const ImageDesc& main;
  const ImageDesc& aux;
  ImageDesc& out;
  const RefocusParam& param;
};

inline KelvaneFaceList FacesOf(const RefocusParam& param) {
  return {param.faceRects, param.faceInfo, param.faceCount};
}

}  // namespace luvolens
