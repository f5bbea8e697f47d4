#pragma once

// The charted data as one series per channel, and where a series' line is broken when the chart
// runs along bus time.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/series_points.h"

namespace core {

// The points of one channel, in ascending row order.
struct PlotSeries {
  int Channel = 0;
  core::SeriesPoints Points;
};

// The points [Begin, End) of a series that are drawn as one unbroken line.
struct PointRange {
  std::size_t Begin;
  std::size_t End;
  friend bool operator==(const PointRange&, const PointRange&) = default;
};

// The median of the positive bus-time steps between consecutive points of `points` (a sequence of
// PlotPoint, such as SeriesPoints or a vector): each step is BusTime[i + 1] - BusTime[i]; steps of
// zero (a frame received twice) and negative steps (a restart) are left out. With an even number
// of steps it is the mean of the two middle ones. Empty when there are fewer than two positive
// steps, as one step is no measure of what is usual.
template <class Points>
std::optional<double> MedianBusTimeStep(const Points& points) {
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

// The unbroken runs of `points` along bus time, in order, together covering every point. A run
// ends before a point whose bus time is smaller than the one before it (the satellite restarted
// and counts from 0 again) or larger by more than ten times MedianBusTimeStep (a gap between
// passes); without a median only restarts break the line. A run may hold a single point. No
// points give no runs.
template <class Points>
std::vector<core::PointRange> BusTimeSegments(const Points& points) {
  std::vector<core::PointRange> segments;
  if (points.empty()) return segments;
  const std::optional<double> median = MedianBusTimeStep(points);
  std::size_t begin = 0;
  std::int32_t before = points[0].BusTime;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const std::int32_t busTime = points[i].BusTime;
    const std::int64_t step = std::int64_t{busTime} - before;
    before = busTime;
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
