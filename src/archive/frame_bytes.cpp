#include "archive/frame_bytes.h"

#include "core/frame_decoder.h"

namespace archive {

namespace {

constexpr std::string_view UpperDigits = "0123456789ABCDEF";

// The digit's value, or -1 for a character that is no hex digit.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// As the decoder counts a character: a hex digit's value, anything else 0.
int DecodedDigit(char c) {
  const int digit = HexDigit(c);
  return digit < 0 ? 0 : digit;
}

}  // namespace

std::string FrameBytesOf(std::string_view frameText) {
  const std::string_view digits = frameText.size() > core::FrameMarker.size()
                                      ? frameText.substr(core::FrameMarker.size())
                                      : std::string_view();
  std::string bytes;
  bytes.reserve(core::DecodedFrameBytes + digits.size() / 2);
  for (std::size_t byte = 0; byte < core::DecodedFrameBytes; ++byte) {
    const std::size_t high = 2 * byte;
    int value = 0;
    if (high + 1 < digits.size()) {
      value = DecodedDigit(digits[high]) * 16 + DecodedDigit(digits[high + 1]);
    } else if (high < digits.size()) {
      // The decoder joins a cut byte's one digit to the field's text as it stands, which reads
      // as the byte holding that digit's value.
      value = DecodedDigit(digits[high]);
    }
    bytes.push_back(static_cast<char>(value));
  }
  for (std::size_t high = 2 * core::DecodedFrameBytes; high + 1 < digits.size(); high += 2) {
    const int upper = HexDigit(digits[high]);
    const int lower = HexDigit(digits[high + 1]);
    if (upper < 0 || lower < 0) break;
    bytes.push_back(static_cast<char>(upper * 16 + lower));
  }
  return bytes;
}

std::string FrameTextOfBytes(std::string_view bytes) {
  std::string text(core::FrameMarker);
  text.reserve(text.size() + 2 * bytes.size());
  for (const char byte : bytes) {
    const auto value = static_cast<unsigned char>(byte);
    text.push_back(UpperDigits[value >> 4]);
    text.push_back(UpperDigits[value & 0x0F]);
  }
  return text;
}

bool BytesGiveBackText(std::string_view frameText, std::string_view bytes) {
  if (frameText.size() != core::FrameMarker.size() + 2 * bytes.size()) return false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto value = static_cast<unsigned char>(bytes[i]);
    const std::size_t at = core::FrameMarker.size() + 2 * i;
    if (frameText[at] != UpperDigits[value >> 4] ||
        frameText[at + 1] != UpperDigits[value & 0x0F]) {
      return false;
    }
  }
  return true;
}

}  // namespace archive
