#pragma once

// The labels of a chart axis that runs along bus time: round steps of satellite time, each tick
// named as days, hours and minutes.

#include <cstdint>
#include <string>
#include <vector>

namespace core {

// The tick step in seconds for `span` seconds of bus time shown with at most `maxTicks` labels
// (taken as 2 when smaller): the smallest of 1, 2, 5, 10, 15, 30 s; 1, 2, 5, 10, 15, 30 min;
// 1, 2, 3, 6, 12 h; 1, 2, 5, 10, 20, 50... days with span / step < maxTicks (so that no more
// than maxTicks multiples of the step fit in the span). Round steps keep the ticks on whole
// minutes, hours and days. A span of 0 or less gives 1 s.
std::int64_t BusTimeTickStep(double span, int maxTicks);

// The label of the tick at `seconds` (0 or more) for ticks `step` seconds apart: the bus time's
// text without its seconds, "DDd HH:MM" ("01d 02:03"; three day digits from 100 days on), and
// with them, "DDd HH:MM:SS", when the step is not a whole number of minutes.
std::string BusTimeAxisLabel(std::int64_t seconds, std::int64_t step);

// One tick of the axis: where it stands and what it reads.
struct BusTimeTick {
  std::int64_t Seconds;
  std::string Label;
};

// The ticks for the bus times `from`..`to`: every multiple of BusTimeTickStep(to - from, maxTicks)
// in that range, bounds included, in ascending order, each with its label. Bus time is never
// negative, so neither is a tick. Empty when `to` is below `from`, or a bound is not a number or
// lies beyond 2^50 seconds (no bus time comes near).
std::vector<core::BusTimeTick> BusTimeAxisTicks(double from, double to, int maxTicks);

}  // namespace core
