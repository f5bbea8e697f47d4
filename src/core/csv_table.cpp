#include "core/csv_table.h"

#include "core/channel_names.h"
#include "core/value_text.h"

namespace core {

void AppendCsvHeader(std::string& out) {
  out.append("frame,bus_time,page");
  for (int channel = 0; channel < ChannelCount; ++channel) {
    out.push_back(',');
    out.append(ChannelColumnName(channel));
  }
  out.push_back('\n');
}

void AppendCsvRow(std::string& out, std::int64_t frameNumber, const core::FrameRecord& record,
                  int page) {
  AppendInteger(out, frameNumber);
  out.push_back(',');
  AppendValueText(out, record.BusTime, ".");
  out.push_back(',');
  AppendValueText(out, page, ".");
  for (const core::ChannelValue& value : record.Values) {
    out.push_back(',');
    if (core::IsReading(value)) AppendValueText(out, value, ".");
  }
  out.push_back('\n');
}

}  // namespace core
