/*
 * Turns a disparity map into the weights that mix the sharp and the blurred image. Distances from
 * the focus are smoothed, mapped through a table, smoothed again, mixed with the last frame's map
 * and enlarged into `halfMap`. BlurMaps carries the planes and the remembered map from frame to
 * frame, so AllocateBlurMaps must have succeeded before the first update.
 */
#include "engine/src/blur_map.h"

#include <algorithm>
#include <utility>

#include "common/box_filter.h"
#include "engine/src/blend.h"
#include "engine/src/resample.h"

namespace luvolens {
namespace {

constexpr int kAmountFilterRadius = 1;

void EnlargeMap(ThreadPool* pool, BlurMaps& maps) {
  const Size size = maps.mapCurrent.size();
  // An exact doubling, such as 160 x 120 to 320 x 240, needs no table; other sizes use the one
  // that AllocateBlurMaps built for them.
  if (maps.halfMap.size() == Size{2 * size.width, 2 * size.height}) {
    Engine_UpsampleMap2x(pool, maps.mapCurrent, maps.halfMap);
  } else {
    Engine_ResizePlane(pool, maps.mapCurrent, maps.halfMap, maps.mapResize);
  }
}

// Room for the running sums of every stripe, for rows `width` long and the given radius.
bool ReserveBoxSums(int width, int radius, OwnedPlane<uint32_t>& sums) {
  const int count = BoxFilterSumCount(width, radius);
  if (sums.width() < count) sums = OwnedPlane<uint32_t>::Allocate({count, kEngineStripes});
  return static_cast<bool>(sums);
}

void RememberCurrentMap(BlurMaps& maps) {
  // Swapping saves a copy. `mapCurrent` then holds the older map, which the next frame overwrites.
  std::swap(maps.mapCurrent, maps.mapPrevious);
  maps.previousMapValid = true;
}

}  // namespace

Status AllocateBlurMaps(Size depthSize, Size halfSize, const BlurSettings& settings,
                        BlurMaps& maps) {
  for (auto* map : {&maps.amountMap, &maps.amountFiltered, &maps.mapCurrent, &maps.mapPrevious}) {
    *map = OwnedPlane<uint8_t>::Allocate(depthSize);
    if (!*map) return kNoMemory;
  }
  maps.halfMap = OwnedPlane<uint8_t>::Allocate(halfSize);
  // Room for the larger of the two radii lets both filters of a frame share one buffer without
  // allocating again.
  const int radius = std::max(settings.mapFilterRadius, kAmountFilterRadius);
  if (!maps.halfMap || !ReserveBoxSums(depthSize.width, radius, maps.boxSums)) return kNoMemory;
  return Engine_BuildResizeTable(depthSize, 1, halfSize, kEngineStripes, maps.mapResize);
}

Status Engine_BoxFilter(ThreadPool* pool, ConstPlane<uint8_t> source, Plane<uint8_t> destination,
                        int radius, OwnedPlane<uint32_t>& sums) {
  if (radius < 0 || radius > kMaxBoxFilterRadius) return kBadArgument;
  if (!ReserveBoxSums(source.width(), radius, sums)) return kNoMemory;
  BoxFilterInStripes(pool, source, destination, radius, sums);
  return kOk;
}

Status UpdateBlurMap(ThreadPool* pool, ConstPlane<uint8_t> depth, const BlurRange& range,
                     int blurLevel, const BlurSettings& settings, BlurMaps& maps) {
  const ByteTable blurTable = BuildBlurTable(range.widest(), blurLevel, settings);
  Engine_BuildBlurAmountMap(depth, maps.amountMap, range, settings);
  Status status = Engine_BoxFilter(pool, maps.amountMap, maps.amountFiltered, kAmountFilterRadius,
                                   maps.boxSums);
  if (status != kOk) return status;
  // The weights overwrite the raw amounts in `amountMap`, which then serves as the source of the
  // second filter.
  Engine_ApplyTable(maps.amountFiltered, maps.amountMap, blurTable);
  status = Engine_BoxFilter(pool, maps.amountMap, maps.mapCurrent, settings.mapFilterRadius,
                            maps.boxSums);
  if (status != kOk) return status;
  if (maps.previousMapValid) {
    Engine_TemporalBlend(maps.mapCurrent, maps.mapPrevious, settings.temporalWeight);
  }
  // Must come before the swap, which takes the new map out of `mapCurrent`.
  EnlargeMap(pool, maps);
  RememberCurrentMap(maps);
  return kOk;
}

void RememberSharpFrame(BlurMaps& maps) {
  // With zeros remembered, a temporal weight of 0.5 turns a new 200 into 100 on the next frame.
  FillPlane(maps.mapCurrent, 0);
  RememberCurrentMap(maps);
}

}  // namespace luvolens
