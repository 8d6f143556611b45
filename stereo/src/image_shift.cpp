/*
 * Estimates one translation between two gray images by Gauss-Newton steps, and moves a byte plane
 * by such a translation. PlaceProbes picks grid points of the previous image with their gradients
 * and expected gray values. Descend then solves for the shift that makes the current image match
 * them. The gradients come from the previous image, so the matrix is measured once, at the start,
 * and only the differences are measured again for each step.
 */
#include "stereo/src/image_shift.h"

#include <span>

#include "common/arithmetic.h"
#include "common/memory.h"
#include "common/plane_statistics.h"
#include "stereo/src/bilinear.h"

namespace luvolens {
namespace {

constexpr int kGridMargin = 10;
constexpr int kGridStep = 2;
constexpr int kMaxRefinements = 15;
constexpr float kMinDeterminant = 100;
constexpr float kSettledStep = 0.03f;

// A grid point of the previous image.
struct Probe {
  float x;
  float y;
  float expected;  // Its gray value at the current image's exposure.
  int16_t gradientX;
  int16_t gradientY;
};

// The left side of the Gauss-Newton equations, which all steps share.
struct Curvature {
  float xx = 0;
  float yy = 0;
  float xy = 0;
};

// Fills the front of `room`, and returns that part.
std::span<const Probe> PlaceProbes(ConstPlane<uint8_t> previous, float brightening,
                                   ConstPlane<uint8_t> disparity, float threshold, Probe* room) {
  Probe* next = room;
  for (int y = kGridMargin; y < previous.height() - kGridMargin; y += kGridStep) {
    const uint8_t* above = previous.Row(y - 1);
    const uint8_t* row = previous.Row(y);
    const uint8_t* below = previous.Row(y + 1);
    for (int x = kGridMargin; x < previous.width() - kGridMargin; x += kGridStep) {
      // Keeps the points whose disparity is below the threshold. If the whole disparity plane is
      // 0, so is the threshold: no point passes, the determinant is 0 and Descend returns its
      // start.
      if (disparity(x, y) >= threshold) continue;
      *next++ = {static_cast<float>(x), static_cast<float>(y), brightening + row[x],
                 static_cast<int16_t>((row[x + 1] - row[x - 1]) / 2),
                 static_cast<int16_t>((below[x] - above[x]) / 2)};
    }
  }
  return {room, next};
}

// Calls visit(probe, x, y) for the probes that `shift` takes to a position whose cell is inside.
template <typename Visit>
void ForEachVisible(std::span<const Probe> probes, Shift shift, Size size, Visit visit) {
  const float right = size.width - 1;
  const float bottom = size.height - 1;
  for (const Probe& probe : probes) {
    const float x = probe.x + shift.x;
    const float y = probe.y + shift.y;
    // Bilinear also reads the sample to the right and the one below. With width 100, x stays below
    // 99, so the cell is at most 98 and its neighbour 99. An x of -0.5 truncates to cell 0 with
    // fraction -0.5, which still reads inside.
    if (x > -1 && x < right && y > -1 && y < bottom) visit(probe, x, y);
  }
}

Curvature MeasureCurvature(std::span<const Probe> probes, Shift shift, Size size) {
  Curvature sums;
  ForEachVisible(probes, shift, size, [&](const Probe& probe, float, float) {
    sums.xx += probe.gradientX * probe.gradientX;
    sums.yy += probe.gradientY * probe.gradientY;
    sums.xy += probe.gradientX * probe.gradientY;
  });
  return sums;
}

// The differences that remain at `shift`, weighted by the gradients.
Shift MeasurePull(std::span<const Probe> probes, Shift shift, ConstPlane<uint8_t> current) {
  Shift pull;
  ForEachVisible(probes, shift, current.size(), [&](const Probe& probe, float x, float y) {
    const Point cell = {static_cast<int>(x), static_cast<int>(y)};
    // The cast drops differences of less than one gray level, so they do not pull at the shift.
    const int error =
        static_cast<int>(probe.expected - Bilinear(current, cell, x - cell.x, y - cell.y));
    pull.x += error * probe.gradientX;
    pull.y += error * probe.gradientY;
  });
  return pull;
}

Shift Descend(std::span<const Probe> probes, ConstPlane<uint8_t> current, Shift shift) {
  const auto [xx, yy, xy] = MeasureCurvature(probes, shift, current.size());
  const float determinant = yy * xx - xy * xy;
  // Gradients that all point one way cannot fix both components: with every gradientY at 0, yy and
  // xy are 0, and so is the determinant.
  if (std::abs(determinant) < kMinDeterminant) return shift;

  // Takes at least two steps and at most sixteen, and applies each before testing it. With xx =
  // 200, yy = 100, xy = 0 and a pull of (100, 50), the determinant is 20000 and the step (0.5,
  // 0.5).
  for (int refinements = 0; refinements <= kMaxRefinements; ++refinements) {
    const Shift pull = MeasurePull(probes, shift, current);
    const Shift step = {(yy * pull.x - xy * pull.y) / determinant,
                        (xx * pull.y - xy * pull.x) / determinant};
    shift = shift + step;
    if (refinements > 0 && step.LongerSide() < kSettledStep) break;
  }
  return shift;
}

}  // namespace

Shift KELVANE_EstimateShift(Workspace& workspace, ConstPlane<uint8_t> previous,
                            ConstPlane<uint8_t> current, ConstPlane<uint8_t> previousDisparity,
                            float scale, Shift start) {
  const Workspace::Scope scope(workspace);
  // The grid skips its margins, so it needs less than this. For 100 x 80 pixels there is room for
  // 50 * 40 = 2000 probes, and at most 40 * 30 = 1200 are placed.
  const std::span<Probe> room = workspace.Take<Probe>((previous.size() / kGridStep).area());
  if (room.empty()) return start;

  const float pixels = previous.area();
  const float brightening = static_cast<float>(SumPlane(current) - SumPlane(previous)) / pixels;
  const float threshold = SumPlane(previousDisparity) * scale / pixels;
  return Descend(PlaceProbes(previous, brightening, previousDisparity, threshold, room.data()),
                 current, start);
}

void CopyShifted(ConstPlane<uint8_t> source, Shift shift, Plane<uint8_t> destination) {
  const auto origin = [](int position, float distance, int length) {
    return std::clamp(TruncateToInt(position - distance), 0, length - 1);
  };
  const int width = source.width();

  // Columns whose origins follow one another move together; all but those at the edges do.
  for (int x = 0, run = 0; x < width; x += run) {
    const int first = origin(x, shift.x, width);
    // Origins clamped at an edge repeat, and one source byte then fills the run. For a shift of 3
    // in a width of 10, columns 0 to 3 all take column 0, and columns 4 to 9 are copied in one run
    // from columns 1 to 6.
    const bool repeats = x + 1 < width && origin(x + 1, shift.x, width) == first;
    run = 1;
    while (x + run < width && origin(x + run, shift.x, width) == first + (repeats ? 0 : run)) ++run;

    for (int y = 0; y < source.height(); ++y) {
      const uint8_t* from = source.Row(origin(y, shift.y, source.height())) + first;
      if (repeats) {
        FillBytes(destination.Row(y) + x, *from, run);
      } else {
        CopyBytes(destination.Row(y) + x, from, run);
      }
    }
  }
}

}  // namespace luvolens
