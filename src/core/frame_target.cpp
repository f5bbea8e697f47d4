/*
 * Turns what the user types into "Go to Frame" into a frame number or a bus time, and finds frames
 * by bus time in a FrameTable. ParseFrameTarget first reads plain digits as a frame number and
 * passes anything else to BusTimeSeconds, which builds seconds from Digits and ClockTime. The
 * finders walk the table's bus times frame by frame.
 */
#include "core/frame_target.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>

namespace core {

namespace {

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())) != 0) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())) != 0) {
    text.remove_suffix(1);
  }
  return text;
}

// The whole of `text` as a number of decimal digits; nothing for anything else.
std::optional<std::int64_t> Digits(std::string_view text) {
  // More than 12 digits is refused before parsing, so any accepted value fits an int64 with room
  // to spare.
  if (text.empty() || text.size() > 12) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars accepts a leading '-', so signs are refused explicitly.
  if (error != std::errc{} || end != text.data() + text.size() || text.front() == '-' ||
      text.front() == '+') {
    return std::nullopt;
  }
  return value;
}

// "HH:MM:SS" in seconds, hours up to `mostHours`.
std::optional<std::int64_t> ClockTime(std::string_view text, std::int64_t mostHours) {
  const std::size_t first = text.find(':');
  const std::size_t second = text.find(':', first + 1);
  // The colon gaps force exactly two digits for minutes and for seconds; the hours may have any
  // length up to 12 digits.
  if (first == std::string_view::npos || second == std::string_view::npos ||
      text.find(':', second + 1) != std::string_view::npos || second - first != 3 ||
      text.size() - second != 3) {
    return std::nullopt;
  }
  const auto hours = Digits(text.substr(0, first));
  const auto minutes = Digits(text.substr(first + 1, 2));
  const auto seconds = Digits(text.substr(second + 1, 2));
  if (!hours || !minutes || !seconds || *hours > mostHours || *minutes >= 60 || *seconds >= 60) {
    return std::nullopt;
  }
  return (*hours * 60 + *minutes) * 60 + *seconds;
}

std::optional<std::int64_t> BusTimeSeconds(std::string_view text) {
  for (const std::string_view unit : {"sec", "s"}) {
    if (text.ends_with(unit)) {
      return Digits(Trimmed(text.substr(0, text.size() - unit.size())));
    }
  }
  const std::size_t day = text.find('d');
  // With no day count, hours are unbounded: "06:00:00" gives 21600.
  if (day == std::string_view::npos) return ClockTime(text, std::numeric_limits<int>::max());
  const auto days = Digits(text.substr(0, day));
  if (!days) return std::nullopt;
  const std::string_view clock = Trimmed(text.substr(day + 1));
  if (clock.empty()) return *days * 86400;
  const auto time = ClockTime(clock, 23);
  if (!time) return std::nullopt;
  // "31d 05:54:44" gives 31*86400 + 21284 = 2699684.
  return *days * 86400 + *time;
}

}  // namespace

std::optional<FrameTarget> ParseFrameTarget(std::string_view text) {
  text = Trimmed(text);
  if (const auto frame = Digits(text)) {
    // Digits alone always mean a frame number, never a bus time.
    if (*frame < 1 || *frame > std::numeric_limits<int>::max()) return std::nullopt;
    return FrameTarget{FrameTarget::Kind::Frame, *frame};
  }
  const auto seconds = BusTimeSeconds(text);
  if (!seconds || *seconds > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return FrameTarget{FrameTarget::Kind::BusTime, *seconds};
}

std::optional<int> FirstFrameAtBusTime(const FrameTable& table, std::int64_t seconds, int from) {
  if (from < 1) return std::nullopt;
  for (int frame = from; frame <= table.Count(); ++frame) {
    if (table.BusTime(frame) >= seconds) return frame;
  }
  return std::nullopt;
}

std::optional<int> NextFrameAtBusTimeAfterReset(const FrameTable& table, std::int64_t seconds,
                                                int after) {
  // Each frame is compared with the one before it. The search runs only after the first drop in
  // bus time; if no frame after that drop reaches `seconds`, later drops are not tried.
  for (int frame = std::max(after, 1) + 1; frame <= table.Count(); ++frame) {
    if (table.BusTime(frame) < table.BusTime(frame - 1)) {
      return FirstFrameAtBusTime(table, seconds, frame);
    }
  }
  return std::nullopt;
}

}  // namespace core
