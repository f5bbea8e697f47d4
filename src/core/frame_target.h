#pragma once

// Where "Go to Frame" goes: a frame number, or the first frame at or after a bus time.

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/frame_table.h"

namespace core {

// What the user asked for: a frame by its number (from 1), or a bus time in seconds.
struct FrameTarget {
  enum class Kind : std::uint8_t { Frame, BusTime };
  Kind What = Kind::Frame;
  std::int64_t Number = 0;  // the frame number, or the bus time in seconds
  friend bool operator==(const FrameTarget&, const FrameTarget&) = default;
};

// Reads what the user typed, blanks around it ignored:
// - a frame number: decimal digits, at least 1 ("125");
// - a bus time in seconds: digits followed by "s" or "sec", a blank between allowed
//   ("2699684 s");
// - a bus time as the window shows it: days, "d", then hours:minutes:seconds ("31d 05:54:44",
//   "12d 06:00:00"), or hours:minutes:seconds alone ("06:00:00"), or days alone ("12d"); minutes
//   and seconds below 60, hours below 24 after a day count.
// Nothing for anything else: empty text, a sign, a fraction, a frame number 0 or one, or a time,
// beyond the range of a 32-bit number.
std::optional<FrameTarget> ParseFrameTarget(std::string_view text);

// The first frame from frame `from` on (1..Count()) whose bus time is at or after `seconds`;
// nothing when none is, or `from` is outside the table.
std::optional<int> FirstFrameAtBusTime(const FrameTable& table, std::int64_t seconds, int from);

// The first frame at or after `seconds`, as FirstFrameAtBusTime finds it, in the frames after the
// first bus-time reset (a frame whose bus time is smaller than the one before it: the satellite
// restarted) that follows frame `after`; nothing when no such frame is.
std::optional<int> NextFrameAtBusTimeAfterReset(const FrameTable& table, std::int64_t seconds,
                                                int after);

}  // namespace core
