#pragma once

// Bus-time texts shared by the frame view and the report.

#include <cstdint>
#include <string>

#include "core/frame_store.h"

namespace core {

// The decimal text of `n` with at least two digits: "0" is put before any n below 10
// (0 -> "00", 9 -> "09", 10 -> "10", 194 -> "194").
std::string TwoDigits(std::int32_t n);

// The record's BusTime as days, hours, minutes and seconds, "DDd HH:MM:SS"; days take three digits
// from 100 on (16777215 -> "194d 04:20:15"). No other field is read.
std::string FormatBusTime(const core::FrameRecord& record);

// Appends the same text to `out`, without a string of its own (the report writes a million).
void AppendBusTime(std::string& out, const core::FrameRecord& record);

// Appends the text of a bus time of `busTime` seconds, as FormatBusTime writes it for a record.
void AppendBusTime(std::string& out, std::int64_t busTime);

}  // namespace core
