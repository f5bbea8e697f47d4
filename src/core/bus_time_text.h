#pragma once

// Bus-time texts shared by the frame view and the report.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/channels.h"

namespace core {

// The record's BusTime as days, hours, minutes and seconds, "DDd HH:MM:SS", each number with at
// least two digits ("00d 00:00:09"); days take three digits from 100 on (16777215 ->
// "194d 04:20:15"). No other field is read.
std::string FormatBusTime(const core::FrameRecord& record);

// Appends the same text to `out`, without a string of its own (the report writes a million).
void AppendBusTime(std::string& out, const core::FrameRecord& record);

// Appends the text of a bus time of `busTime` seconds, as FormatBusTime writes it for a record.
void AppendBusTime(std::string& out, std::int64_t busTime);

// Room enough for any bus time's text: at most 16 characters of days with their sign, then
// "d HH:MM:SS".
inline constexpr std::size_t MaxBusTimeTextLength = 26;

// Writes the text of a bus time of `busTime` seconds at `at`, which has room for
// MaxBusTimeTextLength bytes, and returns its end.
char* WriteBusTime(char* at, std::int64_t busTime);

}  // namespace core
