#include "core/channel_statistics.h"

#include <cmath>

#include "core/channel_names.h"
#include "core/value_text.h"

namespace core {

void ChannelStatistics::Add(const ChannelValue& value, std::int64_t frameNumber) {
  if (!IsReading(value)) return;
  const double number = NumericValue(value);
  if (count_ == 0 || number < NumericValue(minimum_) ||
      (number == NumericValue(minimum_) && frameNumber < minimumFrame_)) {
    minimum_ = value;
    minimumFrame_ = frameNumber;
  }
  if (count_ == 0 || number > NumericValue(maximum_) ||
      (number == NumericValue(maximum_) && frameNumber < maximumFrame_)) {
    maximum_ = value;
    maximumFrame_ = frameNumber;
  }
  ++count_;
  if (const auto* integer = std::get_if<std::int32_t>(&value)) {
    integerSum_ += *integer;
    return;
  }
  // Neumaier: the low-order part that the addition drops is kept in the compensation, whichever
  // of the two terms is larger.
  const auto term = static_cast<long double>(number);
  const long double sum = realSum_ + term;
  realCompensation_ +=
      std::fabs(realSum_) >= std::fabs(term) ? (realSum_ - sum) + term : (term - sum) + realSum_;
  realSum_ = sum;
}

std::optional<double> ChannelStatistics::Mean() const {
  if (count_ == 0) return std::nullopt;
  const long double total = static_cast<long double>(integerSum_) + (realSum_ + realCompensation_);
  return static_cast<double>(total / static_cast<long double>(count_));
}

void FrameStatistics::AddFrame(const FrameRecord& record, std::int64_t frameNumber) {
  for (std::size_t channel = 0; channel < channels_.size(); ++channel) {
    channels_[channel].Add(record.Values[channel], frameNumber);
  }
}

ChannelStatistics GatherChannelStatistics(const FrameTable& frames, int channel) {
  ChannelStatistics statistics;
  for (int frame = 1; frame <= frames.Count(); ++frame) {
    statistics.Add(frames.Value(frame, channel), frame);
  }
  return statistics;
}

void AppendStatisticsCsv(std::string& out, const FrameStatistics& statistics) {
  out.append("channel,count,min,min_frame,max,max_frame,mean\n");
  for (int channel = 0; channel < ChannelCount; ++channel) {
    const ChannelStatistics& own = statistics.Channel(channel);
    out.append(ChannelColumnName(channel));
    out.push_back(',');
    AppendInteger(out, own.Count());
    if (const std::optional<double> mean = own.Mean()) {
      out.push_back(',');
      AppendValueText(out, own.Minimum(), ".");
      out.push_back(',');
      AppendInteger(out, own.MinimumFrame());
      out.push_back(',');
      AppendValueText(out, own.Maximum(), ".");
      out.push_back(',');
      AppendInteger(out, own.MaximumFrame());
      out.push_back(',');
      AppendValueText(out, *mean, ".");
    } else {
      out.append(",,,,,");
    }
    out.push_back('\n');
  }
}

}  // namespace core
