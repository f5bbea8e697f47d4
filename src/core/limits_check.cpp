/*
 * Checks each channel reading of a frame against the limit table through ClassifyValue, appends a
 * CSV row for each amber or red one, and keeps running tallies that Summary reports.
 */
#include "core/limits_check.h"

#include "core/channel_names.h"
#include "core/value_text.h"

namespace core {

// The column names are looked up once here, so each row appends a cached string.
LimitsCheck::LimitsCheck(const LimitTable& limits) : limits_(limits) {
  for (int channel = 0; channel < ChannelCount; ++channel) {
    names_[static_cast<std::size_t>(channel)] = ChannelColumnName(channel);
  }
}

void LimitsCheck::AppendHeader(std::string& out) {
  out.append("frame,bus_time,channel,value,level,bound\n");
}

void LimitsCheck::AppendFrame(std::string& out, std::int64_t frameNumber,
                              const FrameRecord& record) {
  bool frameOutside = false;
  for (int channel = 0; channel < ChannelCount; ++channel) {
    const auto index = static_cast<std::size_t>(channel);
    const std::optional<LimitVerdict> verdict =
        ClassifyValue(limits_, channel, record.Values[index]);
    // A reading that ClassifyValue gives no verdict for is skipped like a green one: it gets no
    // row and is not counted.
    if (!verdict || verdict->Level == LimitLevel::Green) continue;
    frameOutside = true;
    ++valuesOutside_;
    if (verdict->Level == LimitLevel::Red) ++redValues_;
    AppendInteger(out, frameNumber);
    out.push_back(',');
    AppendInteger(out, record.BusTime);
    out.push_back(',');
    out.append(names_[index]);
    out.push_back(',');
    AppendValueText(out, record.Values[index], ".");
    out.push_back(',');
    out.append(LevelName(verdict->Level));
    out.push_back(',');
    out.append(BoundName(verdict->Bound));
    out.push_back('\n');
  }
  // A frame counts once, however many readings fall outside: two red readings in one frame add 2
  // to the value and red counts but 1 to the frame count.
  if (frameOutside) ++framesOutside_;
}

std::string LimitsCheck::Summary() const {
  // One fixed form whatever the counts, so that scripts can read it ("1 values ... 1 frames").
  return std::to_string(valuesOutside_) + " values out of limits in " +
         std::to_string(framesOutside_) + " frames, " + std::to_string(redValues_) + " red";
}

}  // namespace core
