#include "core/chart_points.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "core/parallel_decode.h"

namespace core {

std::vector<core::PlotSeries> GatherPlotSeries(
    const FrameTable& table, std::span<const int> channels,
    std::span<const std::optional<core::ChannelLimits>> limits,
    core::ChannelStatistics* firstStatistics) {
  std::vector<core::PlotSeries> series;
  for (core::SeriesPoints& points :
       GatherSeriesPoints(table, channels, limits, firstStatistics, DefaultDecodeThreads())) {
    series.push_back({points.Channel(), std::move(points)});
  }
  return series;
}

namespace {

// The first point of `points` from `begin` on, before `end`, whose x (SeriesPoints::XAt) is at or
// after `edge` (`inclusive` false) or after it (`inclusive` true): the points stand in order along
// x, so a binary search finds it.
std::size_t FirstBeyond(const SeriesPoints& points, std::size_t begin, std::size_t end, double edge,
                        bool alongBusTime, bool inclusive) {
  while (begin < end) {
    const std::size_t middle = begin + (end - begin) / 2;
    const double x = points.XAt(middle, alongBusTime);
    if (inclusive ? x <= edge : x < edge) {
      begin = middle + 1;
    } else {
      end = middle;
    }
  }
  return begin;
}

}  // namespace

std::vector<std::size_t> PointsToDraw(const SeriesPoints& points, PointRange run, bool alongBusTime,
                                      double from, double to, int columns) {
  std::vector<std::size_t> drawn;
  run.End = std::min(run.End, points.size());
  if (run.Begin >= run.End || !(to >= from)) return drawn;
  const auto firstFrom = [&](std::size_t begin, double edge) {
    return FirstBeyond(points, begin, run.End, edge, alongBusTime, false);
  };
  const std::size_t first = firstFrom(run.Begin, from);
  // One past the range's last point.
  const std::size_t last = FirstBeyond(points, first, run.End, to, alongBusTime, true);
  const auto columnCount = static_cast<std::size_t>(std::max(columns, 1));
  if (first > run.Begin) drawn.push_back(first - 1);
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
      const PointExtremes extremes = points.Extremes(begin, end);
      std::array<std::size_t, 4> kept{begin, std::min(extremes.Lowest, extremes.Highest),
                                      std::max(extremes.Lowest, extremes.Highest), end - 1};
      const auto unique = std::unique(kept.begin(), kept.end());
      drawn.insert(drawn.end(), kept.begin(), unique);
      begin = end;
    }
  }
  if (last < run.End) drawn.push_back(last);
  return drawn;
}

std::vector<std::size_t> MarksToDraw(const SeriesPoints& points, PointRange run, std::uint8_t level,
                                     bool alongBusTime, double from, double to, int columns) {
  std::vector<std::size_t> drawn;
  run.End = std::min(run.End, points.size());
  if (run.Begin >= run.End || !(to >= from)) return drawn;
  const auto firstFrom = [&](std::size_t begin, double edge) {
    return FirstBeyond(points, begin, run.End, edge, alongBusTime, false);
  };
  const std::size_t last = FirstBeyond(points, run.Begin, run.End, to, alongBusTime, true);
  const double columnCount = std::max(columns, 1);
  const double width = (to - from) / columnCount;
  // From each mark on, the rest of its column is skipped by a binary search, and the envelope
  // skips the stretches without a point of the level.
  for (std::size_t i = points.FirstAtLevel(firstFrom(run.Begin, from), last, level); i < last;
       i = points.FirstAtLevel(i, last, level)) {
    drawn.push_back(i);
    if (!(width > 0)) break;  // a range of one x is one column
    const double column =
        std::min(std::floor((points.XAt(i, alongBusTime) - from) / width), columnCount - 1);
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
