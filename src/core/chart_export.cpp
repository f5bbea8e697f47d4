/*
 * Turns the charted series into one text table, either CSV with dots or tab-separated text with a
 * caller's decimal separator, through one shared writer. The writer heads the table with row,
 * frame, bus time and each series' column name. It then merges the series by row, keeping one
 * cursor per series, so every row appears once.
 */
#include "core/chart_export.h"

#include <optional>
#include <vector>

#include "core/channel_names.h"
#include "core/value_text.h"

namespace core {

namespace {

std::string ChartValuesTable(std::span<const core::PlotSeries> series, char fieldSeparator,
                             std::string_view decimalSeparator) {
  std::string text = "row";
  for (const char* heading : {"frame", "bus_time"}) text.append(1, fieldSeparator).append(heading);
  for (const core::PlotSeries& one : series) {
    text.append(1, fieldSeparator).append(core::ChannelColumnName(one.Channel));
  }
  text.push_back('\n');

  // Merge the series by row: each step writes the smallest row still ahead in any series.
  std::vector<std::size_t> next(series.size(), 0);
  for (;;) {
    std::optional<core::PlotPoint> first;
    for (std::size_t s = 0; s < series.size(); ++s) {
      const auto& points = series[s].Points;
      if (next[s] >= points.size()) continue;
      const core::PlotPoint point = points[next[s]];
      // The strict comparison keeps the earliest series when rows tie, and that series supplies
      // the row's frame and bus time.
      if (!first || point.Row < first->Row) first = point;
    }
    // Every cursor has reached its series' end, so the table is complete.
    if (!first) break;
    const core::PlotPoint row = *first;
    core::AppendInteger(text, row.Row);
    text.push_back(fieldSeparator);
    core::AppendInteger(text, row.Frame);
    text.push_back(fieldSeparator);
    core::AppendInteger(text, row.BusTime);
    for (std::size_t s = 0; s < series.size(); ++s) {
      text.push_back(fieldSeparator);
      const auto& points = series[s].Points;
      // Only a point at this row advances its cursor, which relies on ascending rows. For example,
      // rows {1,3} and {2,3} give rows 1, 2 and 3, with one empty field in each of rows 1 and 2.
      if (next[s] < points.size() && points[next[s]].Row == row.Row) {
        core::AppendValueText(text, points.ValueAt(next[s]), decimalSeparator);
        ++next[s];
      }
    }
    text.push_back('\n');
  }
  return text;
}

}  // namespace

std::string ChartValuesCsv(std::span<const core::PlotSeries> series) {
  return ChartValuesTable(series, ',', ".");
}

std::string ChartValuesTabText(std::span<const core::PlotSeries> series,
                               std::string_view decimalSeparator) {
  return ChartValuesTable(series, '\t', decimalSeparator);
}

}  // namespace core
