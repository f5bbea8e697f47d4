// Decoding any frame text: never crashes, and the results stay within what the frame layout
// allows (a 24-bit bus time, a one-byte page, the page's channels and nothing else). When the six
// bus-time digits are all hex, the bus time is their value, the lowest byte first.

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/frame_decoder.h"

namespace {

// The value of the two hex digits at `at`, or -1 when they are not both hex digits.
int HexByte(std::string_view text, std::size_t at) {
  unsigned value = 0;  // unsigned: a "-" is no digit
  const char* first = text.data() + at;
  const auto result = std::from_chars(first, first + 2, value, 16);
  return result.ec == std::errc{} && result.ptr == first + 2 ? static_cast<int>(value) : -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  core::FrameRecord record;
  const int page = core::DecodeFrame(text, record);
  if (page < 0 || page > 255) std::abort();
  if (record.BusTime < 0 || record.BusTime > 0xFFFFFF) std::abort();
  for (int channel = 0; channel < core::ChannelCount; ++channel) {
    const bool carried = page <= 3 && core::PageOfChannel(channel) == page;
    const bool marked = page != 0 && (channel == 20 || channel == 28);
    const auto& value = record.Values[static_cast<std::size_t>(channel)];
    if (core::IsPresent(value) != (carried || marked)) std::abort();
  }
  const std::size_t busTimeAt = core::FrameMarker.size();
  if (text.size() >= busTimeAt + 6) {
    const int low = HexByte(text, busTimeAt);
    const int middle = HexByte(text, busTimeAt + 2);
    const int high = HexByte(text, busTimeAt + 4);
    if (low >= 0 && middle >= 0 && high >= 0 &&
        record.BusTime != (high << 16 | middle << 8 | low)) {
      std::abort();
    }
  }
  return 0;
}
