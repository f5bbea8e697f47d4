#pragma once

// Smallest, largest and mean reading of each channel over many frames, and their CSV table.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/channels.h"
#include "core/frame_table.h"

namespace core {

// The exact sum of finite doubles, in constant memory. Every finite double is a whole multiple of
// 2^-1074 below 2^1024, so two fixed-point numbers of that resolution, one gathering the positive
// and one the negative terms, hold the sum of up to 2^63 terms without rounding anything.
class ExactSum {
 public:
  // Adds `term`, which must be finite.
  void Add(double term);
  // Adds every term of `other`.
  void Add(const ExactSum& other);

  // The sum divided by `count` (at least 1), rounded once: the double nearest the true quotient, a
  // tie going to the one with an even last bit.
  double Quotient(std::int64_t count) const;

 private:
  // 64-bit words, least significant first: 2^2098 for the largest double, times 2^63 terms.
  static constexpr std::size_t Words = 34;
  std::array<std::uint64_t, Words> positive_{};
  std::array<std::uint64_t, Words> negative_{};
};

// The statistics of one channel's readings, gathered one value at a time in constant memory.
class ChannelStatistics {
 public:
  // Counts `value` of frame `frameNumber` when it is a reading (IsReading); NoValue and NotInPage
  // are left out, as the CSV leaves them empty.
  void Add(const ChannelValue& value, std::int64_t frameNumber);

  // Counts the readings `later` counted, all of frames after those counted here (statistics of
  // the parts of a table gathered apart, merged in frame order).
  void Merge(const ChannelStatistics& later);

  // The number of readings added.
  std::int64_t Count() const { return count_; }

  // The smallest and largest reading (in its own type: an integer stays an integer) and the
  // lowest frame number that holds it; NoValue and 0 while Count() is 0.
  const ChannelValue& Minimum() const { return minimum_; }
  std::int64_t MinimumFrame() const { return minimumFrame_; }
  const ChannelValue& Maximum() const { return maximum_; }
  std::int64_t MaximumFrame() const { return maximumFrame_; }

  // The mean of the readings, nothing while Count() is 0: the readings, integers and doubles, are
  // summed exactly (ExactSum), and the true mean is rounded once to the nearest double: it never
  // depends on the order of the readings, and the mean of 726 readings of 9 and 1325 of 8 is
  // 17134.0 / 2051, "8.35397367137981" (rounding in long double first would give ...982).
  std::optional<double> Mean() const;

 private:
  std::int64_t count_ = 0;
  ChannelValue minimum_;
  ChannelValue maximum_;
  std::int64_t minimumFrame_ = 0;
  std::int64_t maximumFrame_ = 0;
  ExactSum sum_;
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
