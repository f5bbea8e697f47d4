#pragma once

// What the channel chart plots, decided without a chart: the points, the caption and the spacing
// of the labels along the row axis.

#include <span>
#include <string>
#include <vector>

#include "core/channels.h"
#include "core/chart_series.h"
#include "core/frame_table.h"

namespace core {

// One plotted point: row j (from 1) is the j-th frame that carries the channel.
struct ChartPoint {
  int Frame;     // the frame number it came from
  double Value;  // the channel's value as a double (NotInPage plots as -0.001)
};

// The present values of `channel` over the frames of `table`, in frame order. Absent values are
// skipped and leave no gap; every reading, 1 included, is a point.
std::vector<ChartPoint> GatherChartPoints(const FrameTable& table, int channel);

// The series of `channels` over the frames of `table`, one per channel in the order given. The
// chart's rows are the frames that carry at least one of the channels, numbered from 1 in frame
// order, so one row is one frame in every series; each series has a point in the rows whose
// frame carries its channel. Absent values are skipped and leave no gap; every reading, 1 and
// NotInPage (-0.001) included, is a point. With one channel, row j is the j-th frame carrying it.
std::vector<core::PlotSeries> GatherPlotSeries(const FrameTable& table,
                                               std::span<const int> channels);

// The caption above the chart: the channel's name with its trailing blanks, then the unit in
// square brackets, empty brackets for no unit ("Battery Voltage  [V]", "Startup Counter  []").
std::string ChartCaption(int channel);

// Rows per label and per tick mark along the row axis for `pointCount` points: 0 (automatic)
// up to 100 points, above that pointCount / 20 rounded to the nearest integer with halves going
// to the even neighbour (101 -> 5, 110 -> 6, 130 -> 6, 150 -> 8, 999 -> 50).
int RowsPerLabel(int pointCount);

}  // namespace core
