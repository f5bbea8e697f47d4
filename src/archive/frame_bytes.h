#pragma once

// A frame text as the archive keeps it: its bytes, and its text given back from them.

#include <string>
#include <string_view>

namespace archive {

// The bytes of `frameText` (a text that starts with the frame marker): bytes 0-16 as the decoder
// reads them, always all 17 (a character that is no hex digit counts as the digit 0, a byte cut
// after one digit is that digit, a missing byte is 0), then every byte after them written as two
// hex digits, up to the first pair that is not. Two frame texts that decode alike, whatever their
// letter case or length, have the same first 17 bytes; those are the frame's identity.
std::string FrameBytesOf(std::string_view frameText);

// The frame text that `bytes` stand for: the frame marker and two upper-case hex digits a byte.
std::string FrameTextOfBytes(std::string_view bytes);

// True when FrameTextOfBytes(FrameBytesOf(frameText)) is `frameText` exactly, which holds for a
// frame text of upper-case hex pairs with nothing after them and at least the 17 decoded bytes.
// Only the frame texts for which it is false need keeping beside their bytes.
bool BytesGiveBackText(std::string_view frameText, std::string_view bytes);

}  // namespace archive
