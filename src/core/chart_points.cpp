#include "core/chart_points.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace core {

std::vector<core::PlotSeries> GatherPlotSeries(const FrameTable& table,
                                               std::span<const int> channels) {
  std::vector<core::PlotSeries> series;
  for (const int channel : channels) {
    series.push_back({channel, {}});
    // Room for a point in every frame at once: growing a million points step by step copies
    // them again and again.
    series.back().Points.reserve(static_cast<std::size_t>(std::max(table.Count(), 0)));
  }
  int row = 0;
  for (int frame = 1; frame <= table.Count(); ++frame) {
    // The table's cheap reads: a frame's values are worked out without its line.
    bool counted = false;
    for (core::PlotSeries& one : series) {
      const core::ChannelValue value = table.Value(frame, one.Channel);
      if (!core::IsPresent(value)) continue;
      if (!counted) {
        ++row;
        counted = true;
      }
      one.Points.push_back({row, frame, table.BusTime(frame), core::NumericValue(value)});
    }
  }
  // A channel of one page takes a point in every fourth frame: the room it did not use is given
  // back.
  for (core::PlotSeries& one : series) {
    if (one.Points.size() < one.Points.capacity() / 2) one.Points.shrink_to_fit();
  }
  return series;
}

namespace {

// Where a point stands along the chart's x axis.
double XOf(const PlotPoint& point, bool alongBusTime) {
  return alongBusTime ? static_cast<double>(point.BusTime) : static_cast<double>(point.Row);
}

// The first point from `begin` on whose x is at or after `edge` (`inclusive` false) or after it
// (`inclusive` true): the points stand in order along x, so a binary search finds it.
std::size_t FirstBeyond(std::span<const PlotPoint> points, std::size_t begin, double edge,
                        bool alongBusTime, bool inclusive) {
  return static_cast<std::size_t>(
      std::partition_point(points.begin() + static_cast<std::ptrdiff_t>(begin), points.end(),
                           [&](const PlotPoint& point) {
                             const double x = XOf(point, alongBusTime);
                             return inclusive ? x <= edge : x < edge;
                           }) -
      points.begin());
}

}  // namespace

std::vector<std::size_t> PointsToDraw(std::span<const PlotPoint> points, bool alongBusTime,
                                      double from, double to, int columns) {
  std::vector<std::size_t> drawn;
  if (points.empty() || !(to >= from)) return drawn;
  const auto firstFrom = [&](std::size_t begin, double edge) {
    return FirstBeyond(points, begin, edge, alongBusTime, false);
  };
  const std::size_t first = firstFrom(0, from);
  // One past the range's last point.
  const std::size_t last = FirstBeyond(points, first, to, alongBusTime, true);
  const auto columnCount = static_cast<std::size_t>(std::max(columns, 1));
  if (first > 0) drawn.push_back(first - 1);
  if (last - first <= 4 * columnCount) {
    for (std::size_t i = first; i < last; ++i) drawn.push_back(i);
  } else {
    // Column c holds the points from + c * width <= x < from + (c + 1) * width.
    const double width = (to - from) / static_cast<double>(columnCount);
    std::size_t begin = first;
    for (std::size_t column = 0; column < columnCount && begin < last; ++column) {
      const std::size_t end =
          column + 1 < columnCount
              ? std::min(firstFrom(begin, from + static_cast<double>(column + 1) * width), last)
              : last;
      if (end == begin) continue;
      std::size_t lowest = begin;
      std::size_t highest = begin;
      for (std::size_t i = begin + 1; i < end; ++i) {
        if (points[i].Value < points[lowest].Value) lowest = i;
        if (points[i].Value > points[highest].Value) highest = i;
      }
      std::array<std::size_t, 4> kept{begin, std::min(lowest, highest), std::max(lowest, highest),
                                      end - 1};
      const auto unique = std::unique(kept.begin(), kept.end());
      drawn.insert(drawn.end(), kept.begin(), unique);
      begin = end;
    }
  }
  if (last < points.size()) drawn.push_back(last);
  return drawn;
}

std::vector<std::size_t> MarksToDraw(std::span<const PlotPoint> points,
                                     std::span<const std::uint8_t> kinds, std::uint8_t kind,
                                     bool alongBusTime, double from, double to, int columns) {
  std::vector<std::size_t> drawn;
  if (points.empty() || kinds.size() < points.size() || !(to >= from)) return drawn;
  const auto firstFrom = [&](std::size_t begin, double edge) {
    return FirstBeyond(points, begin, edge, alongBusTime, false);
  };
  const std::size_t last = FirstBeyond(points, 0, to, alongBusTime, true);
  const double columnCount = std::max(columns, 1);
  const double width = (to - from) / columnCount;
  // From each mark on, the rest of its column is skipped by a binary search: a column full of
  // marks costs one step, a stretch without marks one look at each point's kind.
  for (std::size_t i = firstFrom(0, from); i < last;) {
    if (kinds[i] != kind) {
      ++i;
      continue;
    }
    drawn.push_back(i);
    if (!(width > 0)) break;  // a range of one x is one column
    const double column =
        std::min(std::floor((XOf(points[i], alongBusTime) - from) / width), columnCount - 1);
    if (column >= columnCount - 1) break;
    i = std::max(i + 1, firstFrom(i, from + (column + 1) * width));
  }
  return drawn;
}

std::string ChartCaption(int channel) {
  const core::ChannelInfo& info = core::Channels[static_cast<std::size_t>(channel)];
  std::string caption(info.Name);
  caption.append("[").append(info.Unit).append("]");
  return caption;
}

std::string ChartCaption(std::span<const int> channels) {
  std::string caption;
  for (const int channel : channels) {
    if (!caption.empty()) caption.append(" / ");
    caption.append(ChartCaption(channel));
  }
  return caption;
}

int RowsPerLabel(int pointCount) {
  if (pointCount <= 100) return 0;
  // Integer form of round-half-to-even of pointCount / 20.
  const int whole = pointCount / 20;
  const int rest = pointCount % 20;
  if (rest > 10 || (rest == 10 && whole % 2 == 1)) return whole + 1;
  return whole;
}

}  // namespace core
