#pragma once

// The CSV form of decoded frames: one heading row, then one row per frame.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/channels.h"
#include "core/frame_lines.h"
#include "core/value_text.h"

namespace core {

// Appends the heading row and "\n": frame,bus_time,page, then the column name of each channel in
// index order (ChannelColumnName: "Solar Panel 1 [mA]", "Power Mngmt").
void AppendCsvHeader(std::string& out);

// Appends the row of one frame and "\n": its number, BusTime, data page, then the 29 values as
// value texts with "." as the separator. Only readings (IsReading) are written: an absent
// value and NotInPage give an empty field.
// No field can hold a comma, quote or line end, so nothing is quoted.
void AppendCsvRow(std::string& out, std::int64_t frameNumber, const core::FrameRecord& record,
                  int page);

// Gathers the CSV row of every frame it is given as a FrameTextSink, each decoded from the frame's
// first DecodedFrameTextLength characters into a fresh record, without its frame number: rows
// can be made for a part of a log before the frames before it are counted, and numbered when
// they are written.
class CsvRowFormatter final : public core::FrameHeadSink {
 public:
  // The rows gathered since the last Clear.
  std::int64_t RowCount() const { return static_cast<std::int64_t>(rowEnds_.size()); }
  // Appends the rows gathered since the last Clear as AppendCsvRow writes them, numbered from
  // `firstNumber` on, to `out` (a std::string or a TextBuffer).
  template <typename Out>
  void AppendNumberedRows(Out& out, std::int64_t firstNumber) const {
    // Room for every row with the longest number, each written in place.
    AppendWritten(out, rows_.Size() + rowEnds_.size() * MaxValueTextLength, [&](char* at) {
      const std::string_view rows = rows_.View();
      std::size_t start = 0;
      std::int64_t number = firstNumber;
      for (const std::size_t end : rowEnds_) {
        at = WriteInteger(at, number++);
        at = WriteText(at, rows.substr(start, end - start));
        start = end;
      }
      return at;
    });
  }
  void Clear();

 private:
  void FrameHead(std::string_view head) override;

  core::ValueTextWriter values_{"."};
  core::TextBuffer rows_;             // the rows, each from the comma after its number on
  std::vector<std::size_t> rowEnds_;  // where each row ends in rows_
};

}  // namespace core
