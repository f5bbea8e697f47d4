#pragma once

// The CSV form of decoded frames: one heading row, then one row per frame.

#include <cstdint>
#include <string>

#include "core/channels.h"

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

}  // namespace core
