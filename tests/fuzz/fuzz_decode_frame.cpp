// Decoding any frame text: never crashes, and the results stay within what the frame layout
// allows (a 24-bit bus time, a one-byte page, the page's channels and nothing else).

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/frame_decoder.h"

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
  core::HexToLong(text.substr(0, 12));
  core::HexToLong(text);
  return 0;
}
