#pragma once

// The readings outside their limits, frame by frame, as a CSV table with a tally.

#include <cstdint>
#include <string>

#include "core/channel_limits.h"
#include "core/channels.h"

namespace core {

// Writes the rows of the readings that are amber or red and counts them. The rows form a CSV
// table under the heading frame,bus_time,channel,value,level,bound: one row per such reading, in
// the order frames are given and, within a frame, in channel order; channel is the column name
// (ChannelColumnName), value the value text with "." as in the frames' CSV, level "amber" or
// "red", bound the outermost bound crossed ("red_low", "amber_low", "amber_high", "red_high").
// No field can hold a comma, quote or line end, so nothing is quoted.
class LimitsCheck {
 public:
  explicit LimitsCheck(const LimitTable& limits);

  // Appends the heading row and "\n".
  static void AppendHeader(std::string& out);

  // Appends a row (ended with "\n") for each reading of `record`, the frame numbered
  // `frameNumber`, that is outside its limits (see ClassifyValue), and counts them.
  void AppendFrame(std::string& out, std::int64_t frameNumber, const FrameRecord& record);

  // Readings outside their limits so far, frames with at least one of them, red readings.
  std::int64_t ValuesOutside() const { return valuesOutside_; }
  std::int64_t FramesOutside() const { return framesOutside_; }
  std::int64_t RedValues() const { return redValues_; }

  // "N values out of limits in M frames, K red", the same words for every count.
  std::string Summary() const;

 private:
  LimitTable limits_;
  std::array<std::string, ChannelCount> names_;
  std::int64_t valuesOutside_ = 0;
  std::int64_t framesOutside_ = 0;
  std::int64_t redValues_ = 0;
};

}  // namespace core
