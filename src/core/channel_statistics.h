#pragma once

// Smallest, largest and mean reading of each channel over many frames, and their CSV table.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/channels.h"
#include "core/frame_table.h"

namespace core {

// The statistics of one channel's readings, gathered one value at a time in constant memory.
class ChannelStatistics {
 public:
  // Counts `value` of frame `frameNumber` when it is a reading (IsReading); NoValue and NotInPage
  // are left out, as the CSV leaves them empty.
  void Add(const ChannelValue& value, std::int64_t frameNumber);

  // The number of readings added.
  std::int64_t Count() const { return count_; }

  // The smallest and largest reading (in its own type: an integer stays an integer) and the
  // lowest frame number that holds it; NoValue and 0 while Count() is 0.
  const ChannelValue& Minimum() const { return minimum_; }
  std::int64_t MinimumFrame() const { return minimumFrame_; }
  const ChannelValue& Maximum() const { return maximum_; }
  std::int64_t MaximumFrame() const { return maximumFrame_; }

  // The mean of the readings, nothing while Count() is 0. Integer readings are summed exactly in
  // 64 bits (no overflow below 2^47 readings of the 16-bit raw channels); doubles with Neumaier's
  // compensated summation in long double, so the sum of millions of readings keeps every digit
  // that the 15-digit value text shows. The mean is the sum divided by the count in long double,
  // then rounded to a double.
  std::optional<double> Mean() const;

 private:
  std::int64_t count_ = 0;
  ChannelValue minimum_;
  ChannelValue maximum_;
  std::int64_t minimumFrame_ = 0;
  std::int64_t maximumFrame_ = 0;
  std::int64_t integerSum_ = 0;
  long double realSum_ = 0;
  long double realCompensation_ = 0;  // what the running sum of doubles has lost so far
};

// The statistics of all 29 channels over the frames added.
class FrameStatistics {
 public:
  // Adds every reading of `record`, the frame numbered `frameNumber`.
  void AddFrame(const FrameRecord& record, std::int64_t frameNumber);

  const ChannelStatistics& Channel(int channel) const {
    return channels_[static_cast<std::size_t>(channel)];
  }

 private:
  std::array<ChannelStatistics, ChannelCount> channels_;
};

// The statistics of channel `channel` (0..ChannelCount-1) over frames 1..Count() of `frames`,
// with the frame numbers of the table.
ChannelStatistics GatherChannelStatistics(const FrameTable& frames, int channel);

// Appends the statistics as CSV, each row ended with "\n": the heading
// channel,count,min,min_frame,max,max_frame,mean, then one row per channel in index order: its
// column name (ChannelColumnName), the count, the minimum and its frame, the maximum and its frame
// and the mean, values as value texts with "." ("7.8324", "55"). A channel without readings has a
// count of 0 and the five cells after it empty.
void AppendStatisticsCsv(std::string& out, const FrameStatistics& statistics);

}  // namespace core
