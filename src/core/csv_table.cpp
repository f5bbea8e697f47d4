#include "core/csv_table.h"

#include <algorithm>
#include <cstring>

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

// Writes `count` commas at `at`, which has room for at least 4 bytes and `count`; returns their
// end.
char* WriteCommas(char* at, int count) {
  if (count <= 4) {
    std::memcpy(at, ",,,,", 4);  // one store, whatever the count
  } else {
    std::memset(at, ',', static_cast<std::size_t>(count));
  }
  return at + count;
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
  const std::size_t field = 1 + std::max(values_.Room(), MaxValueTextLength);
  AppendWritten(rows_, (2 + core::ChannelCount) * field + 1, [&](char* at) {
    *at++ = ',';
    at = WriteInteger(at, frame.BusTime);
    *at++ = ',';
    at = WriteInteger(at, frame.Page);
    // Only the channels the frame carries hold readings: on page p, channels p, p + 4, ... The
    // fields of the others are empty, so the commas before each reading come as one run.
    int fieldsDone = 0;
    if (frame.Page <= 3) {
      for (int channel = frame.Page; channel < core::ChannelCount; channel += 4) {
        at = WriteCommas(at, channel + 1 - fieldsDone);
        at = values_.WriteReading(at, frame, channel);
        fieldsDone = channel + 1;
      }
    }
    at = WriteCommas(at, core::ChannelCount - fieldsDone);
    *at++ = '\n';
    return at;
  });
  rowEnds_.push_back(rows_.Size());
}

void CsvRowFormatter::Clear() {
  rows_.Clear();
  rowEnds_.clear();
}

}  // namespace core
