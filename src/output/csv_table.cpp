/*
 * Writes decoded frames as CSV: a header naming frame, bus time, page and each channel with its
 * bracketed unit, then one row per frame in that column order, each value in locale-free text with
 * a point.
 */
#include "output/csv_table.h"

#include "output/value_text.h"

namespace output {

void AppendCsvHeader(std::string& out) {
  out.append("frame,bus_time,page");
  for (const decoding::ChannelInfo& channel : decoding::Channels) {
    std::string_view name = channel.Name;
    // Cuts the padding blanks from the name's end; an all-blank name becomes empty, since npos + 1
    // wraps to 0.
    name.remove_suffix(name.size() - (name.find_last_not_of(' ') + 1));
    out.push_back(',');
    out.append(name);
    if (!channel.Unit.empty()) {
      out.append(" [");
      out.append(channel.Unit);
      out.push_back(']');
    }
  }
  out.push_back('\n');
}

void AppendCsvRow(std::string& out, std::int64_t frameNumber, const decoding::FrameRecord& record,
                  int page) {
  AppendInteger(out, frameNumber);
  out.push_back(',');
  AppendValueText(out, record.BusTime, ".");
  out.push_back(',');
  AppendValueText(out, page, ".");
  for (const decoding::ChannelValue& value : record.Values) {
    out.push_back(',');
    // A channel outside this frame's page leaves its field empty, so the columns stay aligned.
    if (!decoding::IsNotInPage(value)) AppendValueText(out, value, ".");
  }
  out.push_back('\n');
}

}  // namespace output
