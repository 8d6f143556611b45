#include "stereo/depth_map_estimator/src/bilateral_grid.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "common/memory.h"
#include "common/simd.h"
#include "stereo/depth_map_estimator/src/colour_distance.h"

namespace luvolens {
namespace {

// Larger guides get cells of twice the side.
constexpr int kSmallCellSide = 8;
constexpr int kLargeCellSide = 2 * kSmallCellSide;
constexpr int64_t kMaxAreaForSmallCells = 97200;

// A key numbers a colour bin. Each channel has one bin to spare, which no colour falls into, so
// that the step up from the top bin finds nothing.
constexpr int kBinShift = 3;
constexpr int kBins = (256 >> kBinShift) + 1;
constexpr int kKeyCount = kBins * kBins * kBins;
constexpr std::array<int, 3> kKeySteps = {1, kBins, kBins* kBins};

// A vertex starts an edge along each channel, and ends one from above and one from the left.
constexpr int kMaxEdgesPerVertex = 5;
constexpr float kBlurCentre = 10;

// The key of each of `count` pixels: the bins of its channels, as the digits of a number in base
// kBins, the first channel's the highest. Keys fit 16 bits.
void KeysOf(const Colour* colours, int count, uint16_t* keys) {
  static_assert(kKeyCount <= UINT16_MAX + 1);
  const auto bins = [](hn::Vec64<uint8_t> channel) {
    return hn::PromoteTo(kU16x8, hn::ShiftRight<kBinShift>(channel));
  };
  const U16x8 step = hn::Set(kU16x8, kBins);
  ForEachGroup<8>(
      count,
      [=](const Colour* group, uint16_t* groupKeys) {
        const ColoursX8 c = LoadColours(group);
        const U16x8 key = hn::Add(
            hn::Mul(hn::Add(hn::Mul(bins(c.first), step), bins(c.second)), step), bins(c.third));
        hn::StoreU(key, kU16x8, groupKeys);
      },
      colours, keys);
}

struct Vertices {
  Size cells;
  std::span<int32_t> cellStarts;  // The first vertex of each cell, then the count of all.
  std::span<uint16_t> keys;

  // For each key, the last vertex seen with it, or -1. Vertex numbers only grow, so an entry is
  // from the current cell when it is at least that cell's start, and no entry needs clearing.
  std::span<int32_t> latest;

  int count() const { return cellStarts.back(); }
  void ForgetKeys() { std::ranges::fill(latest, -1); }
};

// Numbers the vertices of a cell, at most kLargeCellSide wide, from `start`, and returns the next
// free number. Here and for the edges, a record is always written and counted only when wanted,
// which spares a branch that textured pictures make unpredictable.
int SplatCell(ConstPlane<Colour> guide, Plane<int32_t> splat, int start, Vertices& vertices) {
  int32_t* latest = vertices.latest.data();
  uint16_t* keys = vertices.keys.data();
  int next = start;
  std::array<uint16_t, kLargeCellSide> rowKeys;
  for (int y = 0; y < guide.height(); ++y) {
    KeysOf(guide.Row(y), guide.width(), rowKeys.data());
    for (int x = 0; x < guide.width(); ++x) {
      const int key = rowKeys[x];
      const int seen = latest[key];
      const bool isNew = seen < start;
      splat(x, y) = latest[key] = isNew ? next : seen;
      keys[next] = key;
      next += isNew;
    }
  }
  return next;
}

// False when memory runs out.
bool FindVertices(Workspace& workspace, ConstPlane<Colour> guide, Plane<int32_t> splat,
                  Vertices& vertices) {
  const int side = guide.area() <= kMaxAreaForSmallCells ? kSmallCellSide : kLargeCellSide;
  vertices.cells = Size{guide.width() + side - 1, guide.height() + side - 1} / side;
  vertices.cellStarts = workspace.Take<int32_t>(vertices.cells.area() + 1);
  vertices.keys = workspace.Take<uint16_t>(guide.area());
  vertices.latest = workspace.Take<int32_t>(kKeyCount);
  if (vertices.cellStarts.empty() || vertices.keys.empty() || vertices.latest.empty()) {
    return false;
  }

  vertices.ForgetKeys();
  int32_t* start = vertices.cellStarts.data();
  *start = 0;
  for (int y = 0; y < guide.height(); y += side) {
    for (int x = 0; x < guide.width(); x += side, ++start) {
      const Size cell = {std::min(side, guide.width() - x), std::min(side, guide.height() - y)};
      start[1] = SplatCell(guide.Crop({x, y}, cell), splat.Crop({x, y}, cell), start[0], vertices);
    }
  }
  return true;
}

struct Edge {
  int32_t a;
  int32_t b;
};

// Returns the filled part of `room`.
std::span<const Edge> FindEdges(Vertices& vertices, std::span<Edge> room) {
  const int32_t* starts = vertices.cellStarts.data();
  const uint16_t* keys = vertices.keys.data();
  int32_t* latest = vertices.latest.data();
  const int across = vertices.cells.width;
  Edge* next = room.data();

  vertices.ForgetKeys();
  // The cell's column is counted, which spares a division for each cell.
  for (int cell = 0, column = 0; cell < vertices.cells.area(); ++cell, ++column) {
    if (column == across) column = 0;
    const int start = starts[cell];
    const int end = starts[cell + 1];
    const auto link = [&](int vertex, int keyInCell) {
      const int other = latest[keyInCell];
      *next = {vertex, other};
      next = other >= start ? next + 1 : next;
    };
    const auto linkEarlierCell = [&](int earlier) {
      for (int v = starts[earlier], last = starts[earlier + 1]; v < last; ++v) link(v, keys[v]);
    };

    for (int v = start; v < end; ++v) latest[keys[v]] = v;
    for (int v = start; v < end; ++v) {
      for (const int step : kKeySteps) link(v, keys[v] + step);
    }
    if (cell >= across) linkEarlierCell(cell - across);
    if (column > 0) linkEarlierCell(cell - 1);
  }
  return {room.data(), next};
}

// Each row lists its neighbours in the order of their edges. `slots` has a zero for each vertex.
void FillBlurMatrix(std::span<const Edge> edges, std::span<int32_t> slots, SparseMatrix& blur) {
  for (const auto& [a, b] : edges) {
    ++slots[a];
    ++slots[b];
  }
  std::exclusive_scan(slots.begin(), slots.end(), slots.begin(), 0);
  for (const auto& [a, b] : edges) {
    blur.storage[slots[a]++] = {a, b, 1};
    blur.storage[slots[b]++] = {b, a, 1};
  }
  std::ranges::fill(blur.diagonal, kBlurCentre);
}

}  // namespace

GridOutcome BilateralGrid_Build(Workspace& workspace, ConstPlane<Colour> guide,
                                BilateralGrid& grid) {
  grid = {};
  if (guide.area() < 1) return GridOutcome::kEmpty;
  const Plane<int32_t> splat = workspace.TakePlane<int32_t>(guide.size());
  if (!splat) return GridOutcome::kNoRoom;

  Vertices vertices;
  if (!FindVertices(workspace, guide, splat, vertices)) return GridOutcome::kEmpty;
  const std::span<Edge> edgeRoom =
      workspace.Take<Edge>(int64_t{kMaxEdgesPerVertex} * vertices.count());
  if (edgeRoom.empty()) return GridOutcome::kEmpty;
  const std::span<const Edge> edges = FindEdges(vertices, edgeRoom);

  SparseMatrix blur = SparseMatrix::Take(workspace, vertices.count(), 2 * std::ssize(edges));
  if (!blur) return GridOutcome::kNoRoom;
  const std::span<int32_t> slots = workspace.TakeZeroed<int32_t>(vertices.count());
  if (slots.empty()) return GridOutcome::kEmpty;
  FillBlurMatrix(edges, slots, blur);
  grid = {splat, blur};
  return GridOutcome::kBuilt;
}

}  // namespace luvolens
