// Gathers pixels that are near each other and of similar colour into the vertices of a grid.
#pragma once

#include <cstdint>

#include "common/image_desc.h"
#include "common/plane.h"
#include "common/workspace.h"
#include "stereo/depth_map_estimator/src/sparse_matrix.h"

namespace luvolens {

// A vertex holds the pixels of one square cell that share a colour bin, 8 levels wide in every
// channel. Vertices are numbered as they appear, cell by cell. Two are neighbours when they are one
// step apart in one channel's bin, or in the cell's row or column.
struct BilateralGrid {
  Plane<int32_t> splat;  // The vertex of each pixel.
  SparseMatrix blur;     // 10 on the diagonal, and 1 between neighbours.

  int vertexCount() const { return blur.size(); }
};

enum class GridOutcome {
  kBuilt,
  kEmpty,   // The guide is empty, or memory ran out for the builder's own scratch: the search
            // of vertices and edges, and the row counters of the blur matrix.
  kNoRoom,  // Memory ran out for the splat index or the blur matrix.
};

// Only kBuilt leaves a grid, with at least one vertex. The grid, and the builder's scratch, stay in
// the workspace until the caller's scope ends.
[[nodiscard]] GridOutcome BilateralGrid_Build(Workspace& workspace, ConstPlane<Colour> guide,
                                              BilateralGrid& grid);

}  // namespace luvolens
