// The refining stages, each written as plainly as its rule: medians, the segment refinement, the
// temporal filter, the bilateral solver, the edge-aware smoothing and the domain transform.
#pragma once

#include <array>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "common/arithmetic.h"
#include "refinement_inputs.h"

namespace luvolens::test {

// The phone's vector division is an estimate, which may put a blended pixel one level off.
#if defined(__arm__)
inline constexpr int kDivisionTolerance = 1;
#else
inline constexpr int kDivisionTolerance = 0;
#endif

// The pixels that no whole window of the rows covers keep their value in `outside`.
inline TestPlane<> PlainMedian(ConstPlane<uint8_t> source, int window, RowRange rows,
                               ConstPlane<uint8_t> outside) {
  const int radius = window / 2;
  return PlaneFrom(source.size(), [&](int x, int y) {
    std::vector<uint8_t> values;
    for (int v = y - radius; v <= y + radius; ++v) {
      for (int u = x - radius; u <= x + radius; ++u) {
        if (!source.size().Contains({u, v}) || y < rows.begin || y >= rows.end) {
          return outside(x, y);
        }
        values.push_back(source(u, v));
      }
    }
    std::ranges::sort(values);
    return values[values.size() / 2];
  });
}

inline void Flood(ConstPlane<uint8_t> map, Plane<int32_t> labels, Point at, int value, int label) {
  if (!map.size().Contains(at) || labels(at.x, at.y) != 0 || map(at.x, at.y) != value) return;
  labels(at.x, at.y) = label;
  for (const Point step : {Point{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
    Flood(map, labels, {at.x + step.x, at.y + step.y}, value, label);
  }
}

// Regions of one value, numbered from 1 in the order in which a raster scan meets them.
inline TestPlane<int32_t> PlainLabels(ConstPlane<uint8_t> map, int& next) {
  auto labels = PlaneFrom<int32_t>(map.size(), [](int, int) { return 0; });
  next = 1;
  for (int y = 0; y < map.height(); ++y) {
    for (int x = 0; x < map.width(); ++x) {
      if (labels(x, y) == 0) Flood(map, labels, {x, y}, map(x, y), next++);
    }
  }
  return labels;
}

// `levels` disparities, quantised with the step 256 / levels, downwards from 255 when `inverted`.
inline void PlainSegmentRefine(ConstPlane<uint8_t> gray, Plane<uint8_t> map,
                               ConstPlane<uint8_t> confidence, int levels, bool inverted) {
  int labelCount = 0;
  const TestPlane<int32_t> labels = PlainLabels(map, labelCount);
  if (labelCount > 1200) return;

  struct Region {
    int value = 0;
    int64_t count = 0;
    int64_t confidence = 0;
    int64_t gray = 0;
    int64_t squares = 0;
    int left = INT32_MAX, right = 0, top = INT32_MAX, bottom = 0;
    std::set<int> neighbours;
    bool unreliable = false;
  };
  std::vector<Region> regions(labelCount);
  for (int y = 0; y < map.height(); ++y) {
    for (int x = 0; x < map.width(); ++x) {
      Region& region = regions[labels(x, y)];
      region.value = map(x, y);
      ++region.count;
      region.confidence += confidence(x, y);
      region.gray += gray(x, y);
      region.squares += gray(x, y) * gray(x, y);
      region.left = std::min(region.left, x);
      region.right = std::max(region.right, x);
      region.top = std::min(region.top, y);
      region.bottom = std::max(region.bottom, y);
      for (const Point next : {Point{x + 1, y}, Point{x, y + 1}}) {
        if (!map.size().Contains(next) || labels(next.x, next.y) == labels(x, y)) continue;
        region.neighbours.insert(labels(next.x, next.y));
        regions[labels(next.x, next.y)].neighbours.insert(labels(x, y));
      }
    }
  }

  const int64_t area = map.area();
  const int step = 256 / levels;
  for (Region& r : regions) {
    const int64_t c = r.count;
    const int64_t mean = r.gray / (c + 1);
    const int64_t variance = r.squares / (c + 1) - mean * mean;
    const int64_t box = int64_t{r.right - r.left + 1} * (r.bottom - r.top + 1);
    const int level = (inverted ? 255 - r.value : r.value) / step;
    r.unreliable = (r.neighbours.size() <= 1 && c < area / 100) ||
                   (variance < 2000 && c < area / 100 && 8 * box < 10 * c) || c < area / 400 ||
                   level < levels / 10 + 4 || level > levels - 4 - levels / 10;
  }
  for (bool changed = true; changed;) {
    changed = false;
    for (int r = 1; r < labelCount; ++r) {
      if (!regions[r].unreliable) continue;
      float weights = 0;
      float values = 0;
      for (const int s : regions[r].neighbours) {
        if (regions[s].unreliable) continue;
        const float weight = std::sqrt(static_cast<float>(regions[s].confidence));
        if (weight <= weights) continue;
        weights += weight;
        values += weight * regions[s].value;
      }
      if (weights == 0) continue;
      regions[r].value = static_cast<int>(values / weights);
      regions[r].unreliable = false;
      changed = true;
    }
  }
  Paint(map, [&](int x, int y) { return regions[labels(x, y)].value; });
}

// The history pixels around where the pixel was before the whole `shift`, weighed by their
// likeness of colour.
inline TestPlane<> PlainBlend(ConstPlane<uint8_t> map, ConstPlane<Colour> colours,
                              ConstPlane<uint8_t> historyMap, ConstPlane<Colour> historyColours,
                              Point shift, float blend) {
  return PlaneFrom(map.size(), [&](int x, int y) {
    float weights = 0;
    float values = 0;
    for (int i = 0; i < 9; ++i) {
      const Point p = {x - shift.x + i % 3 - 1, y - shift.y + i / 3 - 1};
      if (!map.size().Contains(p)) continue;
      const float weight = 1.0f / (PlainDistance(colours(x, y), historyColours(p.x, p.y)) + 15);
      weights += weight;
      values += weight * historyMap(p.x, p.y);
    }
    const int own = map(x, y);
    return weights == 0 ? own
                        : static_cast<int>(own + (1 - blend) * (values / weights - own) + .5f);
  });
}

// A vertex is a point in five dimensions: its cell's column and row and its colour's three bins.
// Its neighbours are one step away along one of them.
struct PlainGrid {
  explicit PlainGrid(ConstPlane<Colour> guide) : splat(guide.size()) {
    const int side = guide.area() <= 97200 ? 8 : 16;
    std::map<std::array<int, 5>, int> vertices;
    const auto find = [&](std::array<int, 5> place) {
      const auto found = vertices.find(place);
      return found == vertices.end() ? -1 : found->second;
    };
    for (int top = 0; top < guide.height(); top += side) {
      for (int left = 0; left < guide.width(); left += side) {
        const int first = std::ssize(places);
        for (int i = 0; i < side * side; ++i) {
          const Point p = {left + i % side, top + i / side};
          if (!guide.size().Contains(p)) continue;
          const Colour c = guide(p.x, p.y);
          const std::array place = {left / side, top / side, c[0] / 8, c[1] / 8, c[2] / 8};
          const auto [at, isNew] = vertices.emplace(place, places.size());
          if (isNew) places.push_back(place);
          splat(p.x, p.y) = at->second;
        }
        // The bins of the third, second and first channel; then the cell above, and to the left.
        const auto link = [&](int vertex, int dimension, int step) {
          std::array<int, 5> next = places[vertex];
          next[dimension] += step;
          if (const int other = find(next); other >= 0) edges.emplace_back(vertex, other);
        };
        for (int v = first; v < std::ssize(places); ++v) {
          for (const int dimension : {4, 3, 2}) link(v, dimension, 1);
        }
        for (int v = first; v < std::ssize(places); ++v) link(v, 1, -1);
        for (int v = first; v < std::ssize(places); ++v) link(v, 0, -1);
      }
    }
  }

  int vertexCount() const { return std::ssize(places); }

  TestPlane<int32_t> splat;
  std::vector<std::array<int, 5>> places;
  std::vector<std::pair<int, int>> edges;  // In the order in which they were found.
};

// A square matrix with its diagonal apart and each row's other entries in order.
struct PlainMatrix {
  std::vector<float> diagonal;
  std::vector<std::vector<std::pair<int, float>>> rows;

  std::vector<float> Times(const std::vector<float>& x) const {
    std::vector<float> product(x.size());
    for (size_t r = 0; r < x.size(); ++r) {
      product[r] = diagonal[r] * x[r];
      for (const auto& [column, value] : rows[r]) product[r] += value * x[column];
    }
    return product;
  }
  std::vector<float> TransposedTimes(const std::vector<float>& x) const {
    std::vector<float> product(x.size());
    for (size_t r = 0; r < x.size(); ++r) product[r] = diagonal[r] * x[r];
    for (size_t r = 0; r < x.size(); ++r) {
      for (const auto& [column, value] : rows[r]) product[column] += value * x[r];
    }
    return product;
  }
};

inline float Dot(const std::vector<float>& a, const std::vector<float>& b) {
  float sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += a[i] * b[i];
  return sum;
}

// Biconjugate gradients from `x`. False when 32 steps do not bring the squared residual below a
// thousandth of its start (or of 1).
inline bool PlainIterate(const PlainMatrix& a, const std::vector<float>& b, std::vector<float>& x) {
  const size_t size = b.size();
  std::vector<float> r = a.Times(x);
  for (size_t i = 0; i < size; ++i) r[i] = b[i] - r[i];
  std::vector<float> shadow = r, p = r, pShadow = r;
  float rho = Dot(r, r);
  if (rho == 0) return true;  // The start solves it, and a step would divide 0 by 0.
  const float tolerance = 0.001f * std::max(rho, 1.0f);
  for (int iteration = 0; iteration < 32; ++iteration) {
    const std::vector<float> q = a.Times(p);
    const std::vector<float> qShadow = a.TransposedTimes(pShadow);
    const float alpha = rho / Dot(pShadow, q);
    for (size_t i = 0; i < size; ++i) {
      x[i] += alpha * p[i];
      r[i] -= alpha * q[i];
      shadow[i] -= alpha * qShadow[i];
    }
    const float next = Dot(r, shadow);
    if (next < tolerance && next > -tolerance) return true;
    const float beta = next / rho;
    for (size_t i = 0; i < size; ++i) {
      p[i] = r[i] + beta * p[i];
      pShadow[i] = shadow[i] + beta * pShadow[i];
    }
    rho = next;
  }
  return false;
}

// Solves for the map on the grid, and gives each pixel its vertex's value when that is a byte.
// False, with the map as it was, when the iteration does not converge.
inline bool PlainSolve(ConstPlane<Colour> guide, Plane<uint8_t> map, ConstPlane<float> confidence) {
  const PlainGrid grid(guide);
  const int size = grid.vertexCount();
  PlainMatrix blur = {std::vector<float>(size, 10.0f),
                      std::vector<std::vector<std::pair<int, float>>>(size)};
  for (const auto& [a, b] : grid.edges) {
    blur.rows[a].emplace_back(b, 1.0f);
    blur.rows[b].emplace_back(a, 1.0f);
  }

  std::vector<float> pixels(size), weights(size), targets(size);
  for (int y = 0; y < map.height(); ++y) {
    for (int x = 0; x < map.width(); ++x) {
      const int v = grid.splat(x, y);
      pixels[v] += 1;
      weights[v] += confidence(x, y);
      targets[v] += confidence(x, y) * map(x, y);
    }
  }

  std::vector<float> scales(size, 1.0f);
  for (int pass = 0; pass < 5; ++pass) {
    const std::vector<float> blurred = blur.Times(scales);
    for (int v = 0; v < size; ++v) scales[v] = std::sqrt(pixels[v] * scales[v] / blurred[v]);
  }
  PlainMatrix system = blur;
  for (int v = 0; v < size; ++v) {
    system.diagonal[v] = (pixels[v] - scales[v] * blur.diagonal[v] * scales[v]) * 16.0f;
    for (auto& [u, value] : system.rows[v]) value = value * scales[v] * scales[u] * -16.0f;
    std::erase_if(system.rows[v],
                  [](const auto& entry) { return std::abs(entry.second) <= 1e-7f; });
  }

  std::vector<float> solution(size);
  for (int v = 0; v < size; ++v) {
    solution[v] = weights[v] > 0.0001f ? targets[v] / weights[v] : 0;
    system.diagonal[v] += weights[v];
    if (std::abs(system.diagonal[v]) <= 0.0001f) continue;
    const float factor = 1 / system.diagonal[v];
    targets[v] *= factor;
    for (auto& entry : system.rows[v]) entry.second *= factor;
    system.diagonal[v] = 1;
  }
  if (!PlainIterate(system, targets, solution)) return false;
  Paint(map, [&](int x, int y) {
    const float value = solution[grid.splat(x, y)];
    return value > -1 && value < 256 ? static_cast<int>(value) : map(x, y);
  });
  return true;
}

// Pulls the value at (x, y) towards those at the offsets `a` and `b`.
template <typename T>
void Pull(ConstPlane<Colour> guide, Plane<T> values, int x, int y, Point a, Point b) {
  int sum = 1536 * values(x, y);
  int weights = 1536;
  for (const auto [dx, dy] : {a, b}) {
    const int distance = PlainDistance(guide(x, y), guide(x + dx, y + dy));
    const auto weight = static_cast<int>(4096 * std::exp(-distance / 12.0));
    sum += weight * values(x + dx, y + dy);
    weights += weight;
  }
  values(x, y) = sum / weights;
}

inline TestPlane<> PlainColourSmooth(ConstPlane<Colour> guide, ConstPlane<uint8_t> map) {
  const auto [width, height] = map.size();
  const auto quarters = PlaneFrom<int>(map.size(), [&](int x, int y) { return 4 * map(x, y); });
  for (int y = 3; y < height; ++y) {
    for (int x = 32; x < width; ++x) Pull(guide, quarters, x, y, {0, -1}, {-1, -1});
  }
  for (int y = height - 5; y >= 0; --y) {
    for (int x = width - 5; x >= 0; --x) Pull(guide, quarters, x, y, {0, 1}, {1, 1});
  }
  return PlaneFrom(map.size(), [&](int x, int y) { return quarters(x, y) / 4; });
}

inline TestPlane<> PlainGraySmooth(ConstPlane<uint8_t> gray, ConstPlane<uint8_t> input) {
  const int width = gray.width();
  const int height = gray.height();
  const auto guide = PlaneFrom<Colour>(gray.size(), [&](int x, int y) {
    return Colour{gray(x, y), Clamped(gray, x + 1, y), Clamped(gray, x + 2, y)};
  });
  TestPlane<> map = PaddedCopy(input);
  const auto rightward = [&](int y, int dy) {
    for (int x = 32; x < width; ++x) Pull(guide, map, x, y, {-1, 0}, {0, dy});
  };
  const auto leftward = [&](int y, int dy) {
    for (int x = width - 5; x >= 0; --x) Pull(guide, map, x, y, {1, 0}, {0, dy});
  };
  for (int y = 3; y < height; ++y) rightward(y, -1);
  for (int y = height - 5; y >= 0; --y) leftward(y, 1);
  for (int y = 3; y < height; ++y) leftward(y, -1);
  for (int y = height - 5; y >= 0; --y) rightward(y, 1);
  return map;
}

inline TestPlane<> Transposed(ConstPlane<uint8_t> plane) {
  return PlaneFrom({plane.height(), plane.width()}, [&](int x, int y) { return plane(y, x); });
}

// A box of the radius along each row, in the domain that the guide's steps stretch. Neighbours lie
// at least 1 apart there, so no sample further along the row than the radius falls in the box.
inline TestPlane<> PlainRowPass(ConstPlane<uint8_t> source, ConstPlane<uint8_t> guide, int stretch,
                                int radius) {
  const TestPlane<int64_t> positions(guide.size());  // A long line's steep steps outgrow 32 bits.
  Paint(positions, [&](int x, int y) {
    return x == 0 ? 1 : positions(x - 1, y) + 1 + stretch * std::abs(guide(x, y) - guide(x - 1, y));
  });
  return PlaneFrom(source.size(), [&](int x, int y) {
    int sum = 0;
    int count = 0;
    for (int u = std::max(x - radius, 0); u < std::min(x + radius + 1, source.width()); ++u) {
      const int64_t offset = positions(u, y) - positions(x, y);
      if (offset < -radius || offset >= radius) continue;
      sum += source(u, y);
      ++count;
    }
    return (32768 / count * sum) >> 15;
  });
}

// Rows, then columns, for each radius; the map's own steps stretch the domain throughout.
inline TestPlane<> PlainDomainTransform(ConstPlane<uint8_t> map, int stretch,
                                        const std::vector<int>& radii) {
  TestPlane<> filtered = PaddedCopy(map);
  for (const int radius : radii) {
    filtered = Transposed(PlainRowPass(filtered, map, stretch, radius));
    filtered = Transposed(PlainRowPass(filtered, Transposed(map), stretch, radius));
  }
  return filtered;
}

}  // namespace luvolens::test
