#include "core/csv_table.h"

#include <algorithm>

#include "core/channel_names.h"
#include "core/frame_decoder.h"
#include "core/value_text.h"

namespace core {

namespace {

// Appends the row of one frame from the comma after its number on, each value written by
// `writeValue(at, value)` into room for `valueRoom` bytes. The row is written in place into room
// for the longest row, then cut back.
template <typename Out, typename WriteValue>
void AppendRowAfterNumber(Out& out, const core::FrameRecord& record, int page,
                          std::size_t valueRoom, WriteValue&& writeValue) {
  const std::size_t field = 1 + std::max(valueRoom, MaxValueTextLength);  // with its comma
  AppendWritten(out, (2 + core::ChannelCount) * field + 1, [&](char* at) {
    *at++ = ',';
    at = WriteInteger(at, record.BusTime);
    *at++ = ',';
    at = WriteInteger(at, page);
    for (const core::ChannelValue& value : record.Values) {
      *at++ = ',';
      if (core::IsReading(value)) at = writeValue(at, value);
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
      out, record, page, MaxValueTextLength + 1,
      [](char* at, const core::ChannelValue& value) { return WriteValueText(at, value, "."); });
}

void CsvRowFormatter::FrameHead(std::string_view head) {
  core::ClearFrameValues(record_);
  const int page = core::DecodeFrame(head, record_);
  AppendRowAfterNumber(
      rows_, record_, page, values_.Room(),
      [this](char* at, const core::ChannelValue& value) { return values_.Write(at, value); });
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
