#include "engine/src/blur_map.h"

#include <utility>

#include "common/box_filter.h"
#include "engine/src/blend.h"
#include "engine/src/resample.h"

namespace luvolens {
namespace {

constexpr int kAmountFilterRadius = 1;

void EnlargeMap(ThreadPool* pool, BlurMaps& maps) {
  const Size size = maps.mapCurrent.size();
  if (maps.halfMap.size() == Size{2 * size.width, 2 * size.height}) {
    Engine_UpsampleMap2x(pool, maps.mapCurrent, maps.halfMap);
  } else {
    Engine_ResizePlane(pool, maps.mapCurrent, maps.halfMap, maps.mapResize);
  }
}

void RememberCurrentMap(BlurMaps& maps) {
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
  maps.boxSums = OwnedPlane<uint32_t>::Allocate(
      {BoxFilterSumCount(depthSize.width, settings.mapFilterRadius), kEngineStripes});
  if (!maps.halfMap || !maps.boxSums) return kNoMemory;
  return Engine_BuildResizeTable(depthSize, 1, halfSize, kEngineStripes, maps.mapResize);
}

void Engine_BoxFilter(ThreadPool* pool, ConstPlane<uint8_t> source, Plane<uint8_t> destination,
                      int radius, Plane<uint32_t> sums) {
  BoxFilterInStripes(pool, source, destination, radius, sums);
}

void UpdateBlurMap(ThreadPool* pool, ConstPlane<uint8_t> depth, const BlurRange& range,
                   int blurLevel, const BlurSettings& settings, BlurMaps& maps) {
  const ByteTable blurTable = BuildBlurTable(range.widest(), blurLevel, settings);
  Engine_BuildBlurAmountMap(depth, maps.amountMap, range, settings);
  Engine_BoxFilter(pool, maps.amountMap, maps.amountFiltered, kAmountFilterRadius, maps.boxSums);
  Engine_ApplyTable(maps.amountFiltered, maps.amountMap, blurTable);
  Engine_BoxFilter(pool, maps.amountMap, maps.mapCurrent, settings.mapFilterRadius, maps.boxSums);
  if (maps.previousMapValid) {
    Engine_TemporalBlend(maps.mapCurrent, maps.mapPrevious, settings.temporalWeight);
  }
  EnlargeMap(pool, maps);
  RememberCurrentMap(maps);
}

void RememberSharpFrame(BlurMaps& maps) {
  FillPlane(maps.mapCurrent, 0);
  RememberCurrentMap(maps);
}

}  // namespace luvolens
