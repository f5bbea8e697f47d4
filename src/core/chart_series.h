#pragma once

// The charted data as one series per channel, and where a series' line is broken when the chart
// runs along bus time.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace core {

// One charted value and where it came from.
struct PlotPoint {
  int Row;               // the chart row, from 1; the same row means the same frame in every series
  int Frame;             // the frame number the value came from
  std::int32_t BusTime;  // that frame's bus time in seconds
  double Value;          // the channel's value as a double
};

// The points of one channel, in ascending row order.
struct PlotSeries {
  int Channel = 0;
  std::vector<core::PlotPoint> Points;
};

// The points [Begin, End) of a series that are drawn as one unbroken line.
struct PointRange {
  std::size_t Begin;
  std::size_t End;
  friend bool operator==(const PointRange&, const PointRange&) = default;
};

// The median of the positive bus-time steps between consecutive points: each step is
// BusTime[i + 1] - BusTime[i]; steps of zero (a frame received twice) and negative steps (a
// restart) are left out. With an even number of steps it is the mean of the two middle ones.
// Empty when there are fewer than two positive steps, as one step is no measure of what is usual.
std::optional<double> MedianBusTimeStep(std::span<const core::PlotPoint> points);

// The unbroken runs of `points` along bus time, in order, together covering every point. A run
// ends before a point whose bus time is smaller than the one before it (the satellite restarted
// and counts from 0 again) or larger by more than ten times MedianBusTimeStep (a gap between
// passes); without a median only restarts break the line. A run may hold a single point. No
// points give no runs.
std::vector<core::PointRange> BusTimeSegments(std::span<const core::PlotPoint> points);

}  // namespace core
