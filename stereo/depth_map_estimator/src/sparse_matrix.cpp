#include "stereo/depth_map_estimator/src/sparse_matrix.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/simd.h"

namespace luvolens {
namespace {

using Entry = SparseMatrix::Entry;

constexpr float kNegligibleEntry = 1e-7f;
constexpr int kMaxIterations = 32;
constexpr float kTolerance = 0.001f;  // Of the squared residual, relative to its start.

// Removes the entries of `row` from the front of `entries`, and returns them.
std::span<const Entry> TakeRow(std::span<const Entry>& entries, int row) {
  size_t count = 0;
  while (count < entries.size() && entries[count].row == row) ++count;
  return std::exchange(entries, entries.subspan(count)).first(count);
}

// Fills the entries of `sum`, which has room for those of both. `denseRow` holds zeros.
void MergeEntries(std::span<const Entry> first, std::span<const Entry> second,
                  std::span<float> denseRow, SparseMatrix& sum) {
  sum.entryCount = 0;
  for (int row = 0; row < sum.size(); ++row) {
    const std::span<const Entry> parts[] = {TakeRow(first, row), TakeRow(second, row)};
    for (const auto part : parts) {
      for (const Entry& entry : part) denseRow[entry.column] += entry.value;
    }
    for (const auto part : parts) {
      for (const Entry& entry : part) {
        const float value = std::exchange(denseRow[entry.column], 0.0f);
        if (std::abs(value) > kNegligibleEntry) {
          sum.storage[sum.entryCount++] = {row, entry.column, value};
        }
      }
    }
  }
}

constexpr int kLanes = 4;

// The values at four places.
HWY_INLINE F32x4 Gather(const float* const places[kLanes]) {
  F32x4 values = hn::Set(kF32x4, *places[0]);
  values = hn::InsertLane(values, 1, *places[1]);
  values = hn::InsertLane(values, 2, *places[2]);
  return hn::InsertLane(values, 3, *places[3]);
}

// Adds the four lanes to `sum` one by one, in order, as a plain loop would. A sum that starts at +0
// is never -0, so the zeros that a group loop puts after a row's end leave it as it is.
HWY_INLINE void AddInOrder(F32x4 values, float& sum) {
  // Each lane is taken as the first of a half, which the phone reads in place.
  const hn::Full64<float> half;
  const F32x4 swapped = hn::Reverse2(kF32x4, values);
  sum += hn::GetLane(values);
  sum += hn::GetLane(swapped);
  sum += hn::GetLane(hn::UpperHalf(half, values));
  sum += hn::GetLane(hn::UpperHalf(half, swapped));
}

// The sum of a[i] * b[i] over the first `count` values, in order of i.
float Dot(const float* a, const float* b, int count) {
  float sum = 0;
  ForEachGroup<kLanes>(
      count,
      [&](const float* x, const float* y) {
        AddInOrder(hn::Mul(hn::LoadU(kF32x4, x), hn::LoadU(kF32x4, y)), sum);
      },
      a, b);
  return sum;
}

// What the biconjugate gradients keep between their steps. Each direction is the operand of a plan,
// and that plan's product is its image.
struct Directions {
  ProductPlan& plain;
  ProductPlan& shadow;
  float* residual;
  float* shadowResidual;
};

// Moves `x` by `step` along the direction, and the residuals by as much along the images. Returns
// the dot product of the new residuals.
float Advance(const Directions& d, float step, std::span<float> x) {
  const F32x4 factor = hn::Set(kF32x4, step);
  float rho = 0;
  ForEachGroup<kLanes>(
      d.plain.size(),
      [&](const float* p, const float* q, const float* qShadow, float* xs, float* r,
          float* rShadow) {
        hn::StoreU(hn::Add(hn::LoadU(kF32x4, xs), hn::Mul(factor, hn::LoadU(kF32x4, p))), kF32x4,
                   xs);
        const F32x4 plain = hn::Sub(hn::LoadU(kF32x4, r), hn::Mul(factor, hn::LoadU(kF32x4, q)));
        const F32x4 shadow =
            hn::Sub(hn::LoadU(kF32x4, rShadow), hn::Mul(factor, hn::LoadU(kF32x4, qShadow)));
        hn::StoreU(plain, kF32x4, r);
        hn::StoreU(shadow, kF32x4, rShadow);
        AddInOrder(hn::Mul(plain, shadow), rho);
      },
      static_cast<const float*>(d.plain.operand().data()), d.plain.product().data(),
      d.shadow.product().data(), x.data(), d.residual, d.shadowResidual);
  return rho;
}

// Each direction becomes its residual plus `share` of itself.
void Turn(const Directions& d, float share) {
  const F32x4 factor = hn::Set(kF32x4, share);
  ForEachGroup<kLanes>(
      d.plain.size(),
      [&](const float* r, const float* rShadow, float* p, float* pShadow) {
        hn::StoreU(hn::Add(hn::LoadU(kF32x4, r), hn::Mul(factor, hn::LoadU(kF32x4, p))), kF32x4, p);
        hn::StoreU(hn::Add(hn::LoadU(kF32x4, rShadow), hn::Mul(factor, hn::LoadU(kF32x4, pShadow))),
                   kF32x4, pShadow);
      },
      static_cast<const float*>(d.residual), static_cast<const float*>(d.shadowResidual),
      d.plain.operand().data(), d.shadow.operand().data());
}

// Runs the iteration on the matrix of `plain` and, as a shadow, on its transpose, whose plan is
// `shadow`.
bool Solve(Workspace& workspace, ProductPlan& plain, ProductPlan& shadow, std::span<const float> b,
           std::span<float> x) {
  const int size = plain.size();
  const Workspace::Scope scope(workspace);
  const std::span<float> work = workspace.Take<float>(int64_t{2} * size);
  if (work.empty()) return false;
  const Directions d = {plain, shadow, work.data(), work.data() + size};

  std::ranges::copy(x, plain.operand().begin());
  plain.Multiply();
  const std::span<const float> image = plain.product();
  for (int i = 0; i < size; ++i) d.residual[i] = b[i] - image[i];
  for (float* copy : {d.shadowResidual, plain.operand().data(), shadow.operand().data()}) {
    std::copy_n(d.residual, size, copy);
  }
  float rho = Dot(d.residual, d.residual, size);
  if (rho == 0) return true;  // The start is the solution; a step from it would be 0 / 0.
  const float tolerance = kTolerance * std::max(rho, 1.0f);

  for (int iteration = 0; iteration < kMaxIterations; ++iteration) {
    plain.Multiply();
    shadow.Multiply();
    const float curvature = Dot(shadow.operand().data(), plain.product().data(), size);
    const float previousRho = std::exchange(rho, Advance(d, rho / curvature, x));
    if (std::abs(rho) < tolerance) return true;
    Turn(d, rho / previousRho);
  }
  return false;
}

}  // namespace

// The layout of a plan. A run holds the values with the same number of entries, fewest first; the
// values without any are left to the diagonal.
struct ProductPlan::RunStart {
  uint32_t values = 0;
  uint32_t placed = 0;
  uint32_t step = 0;  // Of the run's first group.
  uint32_t group = 0;
};

auto ProductPlan::StartRuns(Workspace& workspace, std::span<const uint32_t> entriesOfValues)
    -> std::span<RunStart> {
  const uint32_t most = *std::ranges::max_element(entriesOfValues);
  const std::span<RunStart> starts = workspace.Take<RunStart>(int64_t{most} + 2);
  if (starts.empty()) return starts;
  std::ranges::fill(starts, RunStart{});
  for (const uint32_t entries : entriesOfValues) ++starts[entries].values;
  uint32_t step = 0;
  uint32_t group = 0;
  for (uint32_t entries = 1; entries <= most + 1; ++entries) {
    RunStart& start = starts[entries];
    start.step = step;
    start.group = group;
    const uint32_t groups = (start.values + kLanes - 1) / kLanes;
    step += groups * entries;
    group += groups;
  }
  return starts;
}

ProductPlan ProductPlan::Of(Workspace& workspace, const SparseMatrix& a, Side side) {
  const bool transposed = side == Side::kTranspose;
  ProductPlan plan;
  // The entries of each value, and then the place of its next one: kLanes * step + lane.
  const std::span<uint32_t> places = workspace.TakeZeroed<uint32_t>(a.size());
  if (places.empty() || !plan.TakeValues(workspace, a)) return {};
  plan.entryPlaces_ = workspace.Take<uint32_t>(std::max(a.entryCount, 1));
  if (plan.entryPlaces_.empty()) return {};
  for (const Entry& entry : a.entries()) ++places[transposed ? entry.column : entry.row];
  const std::span<RunStart> starts = StartRuns(workspace, places);
  if (starts.empty() || !plan.TakeGroups(workspace, starts)) return {};

  plan.PlaceValues(starts, places);
  plan.PlaceEntries(a, side, places);
  return plan;
}

ProductPlan ProductPlan::MirrorOf(Workspace& workspace, const SparseMatrix& a,
                                  const ProductPlan& plain) {
  const int size = plain.size_;
  ProductPlan plan;
  // The spare lanes have a place too, which nothing reads.
  const std::span<uint32_t> places = workspace.Take<uint32_t>(int64_t{size} + 1);
  if (places.empty() || !plan.TakeValues(workspace, a)) return {};
  plan.entryPlaces_ = workspace.Take<uint32_t>(std::ssize(plain.entryPlaces_));
  plan.runs_ = workspace.Take<Run>(std::ssize(plain.runs_));
  plan.sources_ = workspace.Take<const float*>(std::ssize(plain.sources_));
  plan.weights_ = workspace.Take<float>(std::ssize(plain.weights_));
  plan.targets_ = workspace.Take<float*>(std::ssize(plain.targets_));
  if (plan.entryPlaces_.empty() || plan.runs_.empty() || plan.sources_.empty() ||
      plan.weights_.empty() || plan.targets_.empty()) {
    return {};
  }

  // A value keeps the lane of its row, and its first place: that of its group's first step.
  plan.runCount_ = plain.runCount_;
  std::ranges::copy(plain.runs_.first(plain.runCount_), plan.runs_.data());
  uint32_t group = 0;
  uint32_t step = 0;
  for (const Run run : plan.runs_.first(plan.runCount_)) {
    for (const uint32_t end = group + run.groups; group < end; ++group, step += run.entries) {
      for (int lane = 0; lane < kLanes; ++lane) {
        const uint32_t target = kLanes * group + lane;
        const auto value = plain.targets_[target] - plain.product_.data();
        plan.targets_[target] = plan.product_.data() + value;
        places[value] = kLanes * step + lane;
      }
    }
    // The lanes beyond the run's last value, as the plain plan has them.
    for (int lane = 0; lane < kLanes; ++lane) {
      if (plan.targets_[kLanes * (group - 1) + lane] != plan.product_.data() + size) continue;
      plan.LeaveLaneSpare(step - run.entries, run.entries, lane);
    }
  }
  plan.PlaceEntries(a, Side::kTranspose, places);
  return plan;
}

void ProductPlan::PlaceEntries(const SparseMatrix& a, Side side, std::span<uint32_t> places) {
  const bool transposed = side == Side::kTranspose;
  uint32_t* entryPlace = entryPlaces_.data();
  for (const Entry& entry : a.entries()) {
    const int value = transposed ? entry.column : entry.row;
    const uint32_t place = std::exchange(places[value], places[value] + kLanes);
    sources_[place] = operand_.data() + (transposed ? entry.row : entry.column);
    weights_[place] = entry.value;
    *entryPlace++ = place;
  }
}

void ProductPlan::Reweigh(const SparseMatrix& a) {
  std::ranges::copy(a.diagonal, diagonal_.data());
  const uint32_t* entryPlace = entryPlaces_.data();
  for (const Entry& entry : a.entries()) weights_[*entryPlace++] = entry.value;
}

bool ProductPlan::TakeValues(Workspace& workspace, const SparseMatrix& a) {
  size_ = a.size();
  diagonal_ = workspace.Take<float>(size_);
  operand_ = workspace.Take<float>(int64_t{size_} + 1);
  product_ = workspace.Take<float>(int64_t{size_} + 1);
  if (diagonal_.empty() || operand_.empty() || product_.empty()) return false;
  std::ranges::copy(a.diagonal, diagonal_.data());
  operand_[size_] = 0;
  product_[size_] = 0;
  return true;
}

void ProductPlan::LeaveLaneSpare(uint32_t firstStep, uint32_t steps, uint32_t lane) {
  for (uint32_t step = firstStep; step < firstStep + steps; ++step) {
    sources_[kLanes * step + lane] = operand_.data() + size_;
    weights_[kLanes * step + lane] = 0;
  }
}

bool ProductPlan::TakeGroups(Workspace& workspace, std::span<const RunStart> starts) {
  const RunStart& end = starts.back();
  // A matrix without entries has no steps, but a plan without them would look empty.
  const int64_t places = kLanes * std::max<int64_t>(end.step, 1);
  runs_ = workspace.Take<Run>(std::ssize(starts));
  sources_ = workspace.Take<const float*>(places);
  weights_ = workspace.Take<float>(places);
  targets_ = workspace.Take<float*>(kLanes * std::max<int64_t>(end.group, 1));
  return !runs_.empty() && !sources_.empty() && !weights_.empty() && !targets_.empty();
}

void ProductPlan::PlaceValues(std::span<RunStart> starts, std::span<uint32_t> places) {
  // Read once: for all the compiler knows, the stores below could change the members.
  float** const targets = targets_.data();
  float* const product = product_.data();
  for (int v = 0, size = size_; v < size; ++v) {
    const uint32_t entries = places[v];
    if (entries == 0) continue;
    RunStart& start = starts[entries];
    const uint32_t placed = start.placed++;
    const uint32_t lane = placed % kLanes;
    targets[kLanes * start.group + placed] = product + v;
    places[v] = kLanes * (start.step + placed / kLanes * entries) + lane;
  }

  // The lanes beyond a run's last value read the spare zero, and leave their sums in the spare
  // product. No value shares a lane with them.
  runCount_ = 0;
  for (uint32_t entries = 1; entries < starts.size() - 1; ++entries) {
    const RunStart& start = starts[entries];
    if (start.values == 0) continue;
    const uint32_t groups = starts[entries + 1].group - start.group;
    runs_[runCount_++] = {static_cast<int32_t>(entries), static_cast<int32_t>(groups)};
    const uint32_t lastGroup = start.group + groups - 1;
    const uint32_t lastSteps = start.step + (groups - 1) * entries;
    for (uint32_t lane = start.values % kLanes; lane % kLanes != 0; ++lane) {
      targets_[kLanes * lastGroup + lane] = product_.data() + size_;
      LeaveLaneSpare(lastSteps, entries, lane);
    }
  }
}

// Adds the entries of a run's groups to the sums of their values, and moves the pointers past them.
// kEntries is the run's number of entries, or 0 for any.
template <int kEntries>
void ProductPlan::AddEntries(Run run, const float* const*& sources, const float*& weights,
                             float* const*& targets) {
  const int entries = kEntries > 0 ? kEntries : run.entries;
  for (int group = 0; group < run.groups; ++group, targets += kLanes) {
    F32x4 sum = Gather(targets);
    for (int entry = 0; entry < entries; ++entry, sources += kLanes, weights += kLanes) {
      sum = hn::Add(sum, hn::Mul(hn::LoadU(kF32x4, weights), Gather(sources)));
    }
    *targets[0] = hn::ExtractLane(sum, 0);
    *targets[1] = hn::ExtractLane(sum, 1);
    *targets[2] = hn::ExtractLane(sum, 2);
    *targets[3] = hn::ExtractLane(sum, 3);
  }
}

void ProductPlan::Multiply() {
  ForEachGroup<kLanes>(
      size_,
      [](const float* diagonal, const float* in, float* out) {
        hn::StoreU(hn::Mul(hn::LoadU(kF32x4, diagonal), hn::LoadU(kF32x4, in)), kF32x4, out);
      },
      std::as_const(diagonal_).data(), std::as_const(operand_).data(), product_.data());

  const float* const* sources = sources_.data();
  const float* weights = weights_.data();
  float* const* targets = targets_.data();
  for (const Run run : runs_.first(runCount_)) {
    // Most values have a few entries, and a loop of known length is unrolled.
    const auto unrolled = [&]<int... kEntries>(std::integer_sequence<int, kEntries...>) {
      return ((run.entries == kEntries &&
               (AddEntries<kEntries>(run, sources, weights, targets), true)) ||
              ...);
    };
    if (!unrolled(std::integer_sequence<int, 1, 2, 3, 4, 5>{})) {
      AddEntries<0>(run, sources, weights, targets);
    }
  }
}

SparseMatrix SparseMatrix::Take(Workspace& workspace, int size, int64_t entryCount) {
  SparseMatrix matrix = {.diagonal = workspace.Take<float>(size),
                         .storage = workspace.Take<Entry>(entryCount)};
  if (matrix.diagonal.empty() || (entryCount > 0 && matrix.storage.empty())) return {};
  matrix.entryCount = static_cast<int>(matrix.storage.size());
  return matrix;
}

SparseMatrix BilateralSolver_Assemble(Workspace& workspace, SparseMatrix first,
                                      const SparseMatrix& second) {
  for (int i = 0; i < first.size(); ++i) first.diagonal[i] += second.diagonal[i];
  if (second.entryCount == 0) return first;

  // The diagonal stays where it is.
  SparseMatrix sum = {
      .diagonal = first.diagonal,
      .storage = workspace.Take<Entry>(int64_t{first.entryCount} + second.entryCount)};
  const std::span<float> denseRow = workspace.TakeZeroed<float>(first.size());
  if (sum.storage.empty() || denseRow.empty()) return {};
  MergeEntries(first.entries(), second.entries(), denseRow, sum);
  return sum;
}

bool BilateralSolver_Iterate(Workspace& workspace, const SparseMatrix& a, std::span<const float> b,
                             std::span<float> x) {
  const Workspace::Scope scope(workspace);
  ProductPlan plain = ProductPlan::Of(workspace, a, ProductPlan::Side::kMatrix);
  ProductPlan shadow = ProductPlan::Of(workspace, a, ProductPlan::Side::kTranspose);
  return plain && shadow && Solve(workspace, plain, shadow, b, x);
}

bool BilateralSolver_Iterate(Workspace& workspace, const SparseMatrix& a, ProductPlan& plain,
                             std::span<const float> b, std::span<float> x) {
  const Workspace::Scope scope(workspace);
  ProductPlan shadow = ProductPlan::MirrorOf(workspace, a, plain);
  return shadow && Solve(workspace, plain, shadow, b, x);
}

}  // namespace luvolens
