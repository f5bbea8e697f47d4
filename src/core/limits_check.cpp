#include "core/limits_check.h"

#include "core/channel_names.h"
#include "core/value_text.h"

namespace core {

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
  if (frameOutside) ++framesOutside_;
}

std::string LimitsCheck::Summary() const {
  const auto counted = [](std::int64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
  };
  return counted(valuesOutside_, "value", "values") + " out of limits in " +
         counted(framesOutside_, "frame", "frames") + ", " + std::to_string(redValues_) + " red";
}

}  // namespace core
