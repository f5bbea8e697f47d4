#pragma once

// Where the channel chart puts its labels: value labels at round numbers, row labels under the
// rows they name.

namespace core {

// The round step for an axis spanning `span` with at most `maxIntervals` intervals between labels
// (taken as 1 when smaller): the smallest 1, 2 or 5 times a power of ten with span / step no
// more than maxIntervals. A span of 0 or less, or one that is not a finite number, gives 1.
double RoundStep(double span, int maxIntervals);

// A value axis: its bounds and the step between its labels, which stand at the multiples of Step.
struct ValueScale {
  double Min;
  double Max;
  double Step;
  int Decimals;  // the digits after the decimal point that a label of a multiple of Step needs
};

// The value axis for values from `low` to `high`: a margin of 5 % of the span on either side (so
// that no line runs along the frame), then the bounds widened to multiples of
// RoundStep(bounds' span, maxIntervals), the same step. Equal values get a span of a tenth of their
// size (of 2 when they are 0) around them first. `low` above `high` is taken the other way round.
ValueScale NiceValueScale(double low, double high, int maxIntervals);

// The row labels of a chart of `pointCount` points showing rows `from` to `to`: a label (and a
// grid line) at Anchor + k * Step for every whole k inside the view, so every label stands under
// the row it names.
struct RowLabels {
  int Anchor;
  int Step;
};

// The whole view of more than 100 points keeps a label every RowsPerLabel(pointCount) rows from
// row 1. Every other view (100 points or fewer, or a zoom) labels the multiples of a round step
// (RoundStep of the view's span, at most 10 intervals, at least 1 row).
RowLabels RowAxisLabels(int pointCount, double from, double to);

}  // namespace core
