#include "core/csv_table.h"

#include <algorithm>

#include "core/channel_names.h"
#include "core/frame_decoder.h"
#include "core/value_text.h"

namespace core {

namespace {

// Appends the row of a frame of bus time `busTime` and page `page` from the comma after its
// number on, the field of each channel written by `writeReading(at, channel)` (nothing unless the
// value is a reading) into room for `valueRoom` bytes. The row is written in place into room for
// the longest row, then cut back.
template <typename Out, typename WriteReading>
void AppendRowAfterNumber(Out& out, std::int64_t busTime, int page, std::size_t valueRoom,
                          WriteReading&& writeReading) {
  const std::size_t field = 1 + std::max(valueRoom, MaxValueTextLength);  // with its comma
  AppendWritten(out, (2 + core::ChannelCount) * field + 1, [&](char* at) {
    *at++ = ',';
    at = WriteInteger(at, busTime);
    *at++ = ',';
    at = WriteInteger(at, page);
    for (int channel = 0; channel < core::ChannelCount; ++channel) {
      *at++ = ',';
      at = writeReading(at, channel);
    }
    *at++ = '\n';
    return at;
  });
}

}  // namespace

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
  AppendRowAfterNumber(
      out, record.BusTime, page, MaxValueTextLength + 1, [&](char* at, int channel) {
        const core::ChannelValue& value = record.Values[static_cast<std::size_t>(channel)];
        return core::IsReading(value) ? WriteValueText(at, value, ".") : at;
      });
}

void CsvRowFormatter::FrameHead(std::string_view head) {
  const core::RawFrame frame = core::ReadRawFrame(head);
  // Only the channels the frame carries hold readings; the others are empty fields.
  AppendRowAfterNumber(
      rows_, frame.BusTime, frame.Page, values_.Room(), [&](char* at, int channel) {
        return core::CarriesChannel(frame, channel) ? values_.WriteReading(at, frame, channel) : at;
      });
  rowEnds_.push_back(rows_.Size());
}

void CsvRowFormatter::AppendNumberedRows(std::string& out, std::int64_t firstNumber) const {
  std::size_t start = 0;
  std::int64_t number = firstNumber;
  for (const std::size_t end : rowEnds_) {
    AppendInteger(out, number++);
    out.append(rows_.View().substr(start, end - start));
    start = end;
  }
}

void CsvRowFormatter::Clear() {
  rows_.Clear();
  rowEnds_.clear();
}

}  // namespace core
