#pragma once

// What the channel chart plots, decided without a chart: the series, the caption and the spacing
// of the labels along the row axis.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/channel_limits.h"
#include "core/channels.h"
#include "core/chart_series.h"
#include "core/frame_table.h"

namespace core {

// The series of `channels` over the frames of `table`, one per channel in the order given, each
// with the limits at the same place in `limits` (none where `limits` is shorter). The chart's rows
// are the frames that carry at least one of the channels, numbered from 1 in frame order, so one
// row is one frame in every series; each series has a point in the rows whose frame carries its
// channel. Absent values are skipped and leave no gap; every reading, 1 and NotInPage (-0.001)
// included, is a point. With one channel, row j is the j-th frame carrying it. The series read
// their points from `table`, which must outlive them. With `firstStatistics`, the statistics of
// the first channel are gathered into it on the way (as GatherChannelStatistics gathers them).
// The frames are read once, on as many threads as decoding uses (GatherSeriesPoints).
std::vector<core::PlotSeries> GatherPlotSeries(
    const FrameTable& table, std::span<const int> channels,
    std::span<const std::optional<core::ChannelLimits>> limits = {},
    core::ChannelStatistics* firstStatistics = nullptr);

// The points of the unbroken line `run` of `points` that a plot showing `from` to `to` along its
// horizontal axis (the points' rows, or their bus times when `alongBusTime`; either runs on or
// stays from point to point within the run) across `columns` pixel columns needs for the line to
// look as the line of all of them would, no peak lost: in each column the first and the last point
// and those with the smallest and the largest value, in order, each once; and the nearest point of
// the run before and after the range, so that the line runs on to the plot's edges. While the range
// holds no more than four points per column they are all kept, so a zoom into a few rows shows
// every point again. Indices into `points`, ascending; none for an empty run, or for `to` below
// `from`. `columns` below 1 counts as 1. The work grows with the columns, not with the points.
std::vector<std::size_t> PointsToDraw(const SeriesPoints& points, PointRange run, bool alongBusTime,
                                      double from, double to, int columns);

// The marks of the points of limit level `level` (SeriesPoints::LevelOf) in the run `run` that a
// plot showing `from` to `to` along its horizontal axis (as PointsToDraw) across `columns` pixel
// columns needs: of the points of that level inside the range each column keeps its first one, so
// a column shows the mark while any of its points has that level, and never more than one. The
// columns are those of PointsToDraw. Indices into `points`, ascending; none for an empty run or
// `to` below `from`. `columns` below 1 counts as 1.
std::vector<std::size_t> MarksToDraw(const SeriesPoints& points, PointRange run, std::uint8_t level,
                                     bool alongBusTime, double from, double to, int columns);

// The caption above the chart: the channel's name with its trailing blanks, then the unit in
// square brackets, empty brackets for no unit ("Battery Voltage  [V]", "Startup Counter  []").
std::string ChartCaption(int channel);

// The caption of a chart of `channels`: their captions in order, joined by " / "
// ("Battery Voltage  [V] / Solar Panel 2    [mA]"); no channels give an empty caption.
std::string ChartCaption(std::span<const int> channels);

// Rows per label and per tick mark along the row axis for `pointCount` points: 0 (automatic)
// up to 100 points, above that pointCount / 20 rounded to the nearest integer with halves going
// to the even neighbour (101 -> 5, 110 -> 6, 130 -> 6, 150 -> 8, 999 -> 50).
int RowsPerLabel(int pointCount);

}  // namespace core
