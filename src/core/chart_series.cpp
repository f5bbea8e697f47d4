#include "core/chart_series.h"

#include <algorithm>

namespace core {

std::optional<double> MedianBusTimeStep(std::span<const core::PlotPoint> points) {
  std::vector<std::int64_t> steps;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const std::int64_t step = std::int64_t{points[i].BusTime} - points[i - 1].BusTime;
    if (step > 0) steps.push_back(step);
  }
  if (steps.size() < 2) return std::nullopt;
  const auto middle = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2);
  std::nth_element(steps.begin(), middle, steps.end());
  const auto upper = static_cast<double>(*middle);
  if (steps.size() % 2 == 1) return upper;
  // The lower middle is the largest step before the upper one after nth_element.
  const auto lower = static_cast<double>(*std::max_element(steps.begin(), middle));
  return (lower + upper) / 2;
}

std::vector<core::PointRange> BusTimeSegments(std::span<const core::PlotPoint> points) {
  std::vector<core::PointRange> segments;
  if (points.empty()) return segments;
  const std::optional<double> median = MedianBusTimeStep(points);
  std::size_t begin = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const std::int64_t step = std::int64_t{points[i].BusTime} - points[i - 1].BusTime;
    // Steps and the median are whole or half seconds, so the comparison is exact.
    const bool gap = median && static_cast<double>(step) > 10 * *median;
    if (step < 0 || gap) {
      segments.push_back({begin, i});
      begin = i;
    }
  }
  segments.push_back({begin, points.size()});
  return segments;
}

}  // namespace core
