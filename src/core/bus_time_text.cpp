/*
 * Formats a bus time in seconds as "DDd HH:MM:SS", writing the characters directly into a buffer.
 * Days are split off with a division that rounds down, and hours, minutes and seconds come from
 * the remainder. Each field is padded to at least two digits. AppendBusTime sizes its write by
 * MaxBusTimeTextLength through AppendWritten.
 */
#include "core/bus_time_text.h"

#include <cstdint>

#include "core/value_text.h"

namespace core {

namespace {

// Division rounding toward minus infinity, as the bus time is split with floor().
std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor) {
  const std::int64_t quotient = value / divisor;
  // C++ division rounds toward zero, so a negative value with a remainder is one too high. For
  // example, -1 / 86400 gives 0 and is corrected here to -1.
  return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

char* WriteTwoDigits(char* at, std::int64_t n) {
  // Only values below 10 are padded, so days from 100 on take three digits.
  if (n < 10) *at++ = '0';
  return core::WriteInteger(at, n);
}

}  // namespace

char* WriteBusTime(char* at, std::int64_t busTime) {
  std::int64_t rest = busTime;
  // Example: 93784 gives 1 day with 7384 left over, then 2 hours with 184 left over, then 3
  // minutes and 4 seconds, written as "01d 02:03:04".
  const std::int64_t days = FloorDiv(rest, 86400);
  rest -= 86400 * days;
  const std::int64_t hours = rest / 3600;
  rest -= 3600 * hours;
  const std::int64_t minutes = rest / 60;
  const std::int64_t seconds = rest - 60 * minutes;
  at = WriteTwoDigits(at, days);
  *at++ = 'd';
  *at++ = ' ';
  at = WriteTwoDigits(at, hours);
  *at++ = ':';
  at = WriteTwoDigits(at, minutes);
  *at++ = ':';
  return WriteTwoDigits(at, seconds);
}

void AppendBusTime(std::string& out, const core::FrameRecord& record) {
  AppendBusTime(out, std::int64_t{record.BusTime});
}

void AppendBusTime(std::string& out, std::int64_t busTime) {
  core::AppendWritten(out, MaxBusTimeTextLength,
                      [busTime](char* at) { return WriteBusTime(at, busTime); });
}

std::string FormatBusTime(const core::FrameRecord& record) {
  std::string text;
  AppendBusTime(text, record);
  return text;
}

}  // namespace core
