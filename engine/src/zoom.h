// The digital zoom: the centre of a frame, resized to the whole frame.
#pragma once

#include "common/image_desc.h"
#include "common/thread_pool.h"
#include "engine/src/resize.h"

namespace luvolens {

// What the zoom keeps from frame to frame. While frames keep their shape it allocates nothing.
struct ZoomState {
  ResizeTable zoomLumaTable;
  ResizeTable zoomChromaTable;
  OwnedImage sourceCopy;  // Read in place of a source that the destination would overwrite.
};

// Allocates ahead all that any zoom of frames of this shape needs, in place or not. The frame is at
// least 2 x 2.
Status ReserveZoom(const ImageDesc& frame, ZoomState& state);

// Engine_ZoomImage, for a format and a zoom that have been checked.
Status ZoomFrame(ThreadPool* pool, const ImageDesc& src, ImageDesc& dst, float zoom,
                 ZoomState& state);

}  // namespace luvolens
