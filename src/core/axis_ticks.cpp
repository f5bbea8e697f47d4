#include "core/axis_ticks.h"

#include <algorithm>
#include <cmath>

#include "core/chart_points.h"

namespace core {

namespace {

// Above this many points the whole view labels every RowsPerLabel rows.
constexpr int MostPointsLabelledRoundly = 100;
constexpr int MostRowIntervals = 10;

}  // namespace

double RoundStep(double span, int maxIntervals) {
  if (!(span > 0) || !std::isfinite(span)) return 1.0;
  const double intervals = std::max(maxIntervals, 1);
  const double rough = span / intervals;
  double power = std::pow(10.0, std::floor(std::log10(rough)));
  // log10 may land a hair off for exact powers of ten: step back until the power is not larger.
  while (power > rough) power /= 10.0;
  for (;;) {
    for (const double factor : {1.0, 2.0, 5.0}) {
      if (span / (factor * power) <= intervals * (1 + 1e-12)) return factor * power;
    }
    power *= 10.0;
  }
}

ValueScale NiceValueScale(double low, double high, int maxIntervals) {
  if (low > high) std::swap(low, high);
  if (high == low) {
    const double around = low != 0 ? std::abs(low) * 0.1 : 2.0;
    low -= around / 2;
    high += around / 2;
  }
  const double margin = (high - low) * 0.05;
  low -= margin;
  high += margin;
  // Widening to whole steps can need a larger step once more.
  double step = RoundStep(high - low, maxIntervals);
  double min = std::floor(low / step) * step;
  double max = std::ceil(high / step) * step;
  while ((max - min) / step > std::max(maxIntervals, 1) + 1e-9) {
    step = RoundStep(max - min, maxIntervals);
    min = std::floor(low / step) * step;
    max = std::ceil(high / step) * step;
  }
  const int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
  return {min, max, step, decimals};
}

RowLabels RowAxisLabels(int pointCount, double from, double to) {
  const double span = std::abs(to - from);
  if (pointCount > MostPointsLabelledRoundly && span >= pointCount - 1) {
    return {1, RowsPerLabel(pointCount)};
  }
  const int step = std::max(1, static_cast<int>(std::lround(RoundStep(span, MostRowIntervals))));
  return {0, step};
}

}  // namespace core
