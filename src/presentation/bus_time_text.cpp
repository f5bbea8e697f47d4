/*
 * Turns a frame's bus time in seconds into days and a clock time, each part padded to at least two
 * digits.
 */
#include "presentation/bus_time_text.h"

namespace presentation {

namespace {
// Division rounding toward minus infinity, as the bus time is split with floor().
std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor) {
  const std::int64_t quotient = value / divisor;
  // Truncating division rounds negatives up: -1 / 86400 is 0 with remainder -1, so one is taken
  // off, giving -1.
  return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

std::string TwoDigits64(std::int64_t n) {
  std::string text(n < 10 ? "0" : "");
  text += std::to_string(n);
  return text;
}
}  // namespace

std::string TwoDigits(std::int32_t n) { return TwoDigits64(n); }

std::string FormatBusTime(const decoding::FrameRecord& record) {
  std::int64_t rest = record.BusTime;
  // Flooring keeps rest within 0..86399; for example, 90061 gives 1 day and 3661 seconds, shown as
  // "01d 01:01:01".
  const std::int64_t days = FloorDiv(rest, 86400);
  rest -= 86400 * days;
  const std::int64_t hours = rest / 3600;
  rest -= 3600 * hours;
  const std::int64_t minutes = rest / 60;
  const std::int64_t seconds = rest - 60 * minutes;
  return TwoDigits64(days) + "d " + TwoDigits64(hours) + ":" + TwoDigits64(minutes) + ":" +
         TwoDigits64(seconds);
}

}  // namespace presentation
