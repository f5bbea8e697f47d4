#include "core/chart_points.h"

namespace core {

std::vector<core::PlotSeries> GatherPlotSeries(const FrameTable& table,
                                               std::span<const int> channels) {
  std::vector<core::PlotSeries> series;
  for (const int channel : channels) series.push_back({channel, {}});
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
  return series;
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
