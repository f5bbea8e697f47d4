#include "core/bus_time_axis.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/bus_time_text.h"

namespace core {

namespace {

constexpr std::int64_t Minute = 60;
constexpr std::int64_t Hour = 60 * Minute;
constexpr std::int64_t Day = 24 * Hour;

// Far beyond any bus time (2^24 s), and small enough that every tick is an exact double.
constexpr std::int64_t MaxBusTime = std::int64_t{1} << 50;

// The steps below a day; from a day on the steps go 1, 2, 5 times a power of ten days.
constexpr std::array<std::int64_t, 17> StepsBelowADay{
    1,      2,          5,          10,          15,          30,
    Minute, 2 * Minute, 5 * Minute, 10 * Minute, 15 * Minute, 30 * Minute,
    Hour,   2 * Hour,   3 * Hour,   6 * Hour,    12 * Hour};

}  // namespace

std::int64_t BusTimeTickStep(double span, int maxTicks) {
  const double ticks = std::max(maxTicks, 2);
  const auto fits = [&](std::int64_t step) { return span / static_cast<double>(step) < ticks; };
  for (const std::int64_t step : StepsBelowADay) {
    if (fits(step)) return step;
  }
  for (std::int64_t days = 1;; days *= 10) {
    for (const std::int64_t factor : {1, 2, 5}) {
      const std::int64_t step = factor * days * Day;
      if (fits(step) || step >= MaxBusTime) return step;
    }
  }
}

std::string BusTimeAxisLabel(std::int64_t seconds, std::int64_t step) {
  std::string label;
  core::AppendBusTime(label, seconds);
  if (step % Minute == 0) label.resize(label.size() - 3);  // drop ":SS"
  return label;
}

std::vector<core::BusTimeTick> BusTimeAxisTicks(double from, double to, int maxTicks) {
  std::vector<core::BusTimeTick> ticks;
  const auto limit = static_cast<double>(MaxBusTime);
  if (!(from >= -limit && to <= limit && from <= to)) return ticks;  // NaN fails every test
  const std::int64_t step = BusTimeTickStep(to - from, maxTicks);
  const auto stepAsDouble = static_cast<double>(step);
  const double first = std::max(std::ceil(from / stepAsDouble), 0.0);
  for (auto tick = static_cast<std::int64_t>(first) * step; static_cast<double>(tick) <= to;
       tick += step) {
    ticks.push_back({tick, BusTimeAxisLabel(tick, step)});
  }
  return ticks;
}

}  // namespace core
