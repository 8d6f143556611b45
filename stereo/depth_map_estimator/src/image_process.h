// Shrinks images by a whole factor. Only factor 2 averages whole blocks; the larger ones average a
// fixed choice of samples. Rows and columns that do not fill a block are ignored.
#pragma once

#include <cstdint>

#include "common/image_desc.h"
#include "common/plane.h"
#include "common/status.h"
#include "common/workspace.h"

namespace luvolens {

// The planes are rows of bytes with `channels` to a pixel. The destination has the source's size in
// pixels divided by `factor`, which is at least 1.
void DownScale_Area(ConstPlane<uint8_t> source, Plane<uint8_t> destination, int factor,
                    int channels);

// Brings a gray, three-byte or two-plane image to three bytes a pixel. The destination comes with
// its size and plane, and gets its format and pitch. After kUnsupported or kNoMemory it is as it
// was.
[[nodiscard]] Status DownScale_Color(Workspace& workspace, const ImageDesc& source,
                                     ImageDesc& destination, int factor);

// Takes the first byte of a chroma pair for V, whatever the format. The source is at least 2 x 2;
// an odd last row or column shares its neighbour's chroma. Without plane[1] the chroma rows follow
// the luma rows, at their pitch.
void YUV420SP_To_BGR(const ImageDesc& source, Plane<Colour> destination);

}  // namespace luvolens
