#pragma once

// Turns one frame text (a line cut to begin at the frame marker) into a decoded frame.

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

}  // namespace core
