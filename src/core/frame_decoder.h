#pragma once

// Turns one frame text (a line cut to begin at the frame marker) into a decoded frame.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/channels.h"

namespace core {

// The 14-character text that starts a frame inside a line: a 10-character tag and four blanks,
// matched exactly (case-sensitive, blanks included).
inline constexpr std::string_view FrameMarker = "vantix.sat    ";

// Bytes 0..16 of the frame are decoded; they stand at characters 15..48 of the frame text.
inline constexpr int DecodedFrameBytes = 17;
inline constexpr std::size_t DecodedFrameTextLength = FrameMarker.size() + 2 * DecodedFrameBytes;

// Decodes `frameText` into `record` and returns the frame's data page (0..255). Each byte is two
// hexadecimal digits, "0"-"9", "A"-"F" or "a"-"f"; any other character counts as the digit 0.
// - BusTime from bytes 0-2 (24-bit little-endian), the page from byte 3;
// - pages 0-3 store the channels that page carries (index mod 4 == page), calibrated where the
//   channel table says so; every other page stores none;
// - on every page but 0 the status channels 20 and 28 become NotInPage.
// Channels the page does not carry keep what `record` held. Line is not touched. A frame text
// shorter than 48 characters decodes the digits that are present: a byte cut after one digit is
// that one digit, a missing byte no digit at all, a field with no digit 0. No text is an error.
int DecodeFrame(std::string_view frameText, FrameRecord& record);

// The data page of `frameText` (0..255), as DecodeFrame reads it: byte 3, 0 when it is missing.
int FramePage(std::string_view frameText);

// The most channels one data page carries: page 0 carries channels 0, 4, ..., 28.
inline constexpr int ChannelsPerPage = (ChannelCount + 3) / 4;

// The numbers a frame text holds before calibration, read as DecodeFrame reads them.
struct RawFrame {
  std::int32_t BusTime = 0;
  int Page = 0;  // 0..255
  // On pages 0-3, Fields[k] is the raw field of channel Page + 4k (every field is at most two
  // bytes); other pages carry none, and fields past the page's last channel are 0.
  std::array<std::uint16_t, ChannelsPerPage> Fields{};
};

// The raw numbers of `frameText`, the digits as DecodeFrame reads them.
RawFrame ReadRawFrame(std::string_view frameText);

// The value channel `channel` takes from its raw field `raw`: the raw number itself, or calibrated
// (raw * Factor, then + Offset, two rounded steps) where the channel table says so.
ChannelValue ChannelValueOf(int channel, std::uint32_t raw);

// True when the frame of raw numbers `frame` carries channel `channel`: its page is 0-3 and the
// channel's (index mod 4). Its field then holds the channel's raw number.
constexpr bool CarriesChannel(const RawFrame& frame, int channel) {
  return frame.Page <= 3 && PageOfChannel(channel) == frame.Page;
}

// The value channel `channel` has in a frame of raw numbers `frame`, as DecodeFrame stores it in a
// fresh record: the channel's raw field, calibrated, on the pages that carry it; NotInPage for the
// status channels 20 and 28 on every page but 0; absent otherwise.
ChannelValue RawChannelValue(const RawFrame& frame, int channel);

// What DecodeFrame does with a frame text's raw numbers: BusTime, the page's channels, NotInPage
// in channels 20 and 28 on every page but 0; every other value of `record` stays as it was.
void ApplyRawFrame(const RawFrame& raw, FrameRecord& record);

}  // namespace core
