#include "core/frame_decoder.h"

#include <array>

namespace core {

namespace {

// Digit value of every byte: hex digits in either case, every other byte (a blank included) 0.
constexpr std::array<std::uint8_t, 256> DigitValues = [] {
  std::array<std::uint8_t, 256> table{};
  for (int c = 0; c < 10; ++c)
    table[static_cast<std::size_t>('0' + c)] = static_cast<std::uint8_t>(c);
  for (int c = 0; c < 6; ++c) {
    table[static_cast<std::size_t>('A' + c)] = static_cast<std::uint8_t>(10 + c);
    table[static_cast<std::size_t>('a' + c)] = static_cast<std::uint8_t>(10 + c);
  }
  return table;
}();

constexpr std::uint32_t DigitValue(char c) { return DigitValues[static_cast<unsigned char>(c)]; }

// The number formed by the digits of bytes firstByte..firstByte+byteCount-1, highest byte first,
// read as one hexadecimal number made of the joined byte texts. Missing characters at the end of a
// short frame contribute no digit, so a field is at most 6 digits and always fits.
std::uint32_t FieldValue(std::string_view frameText, int firstByte, int byteCount) {
  std::uint32_t value = 0;
  for (int byte = firstByte + byteCount - 1; byte >= firstByte; --byte) {
    const std::size_t high = FrameMarker.size() + 2 * static_cast<std::size_t>(byte);
    for (std::size_t pos = high; pos < high + 2 && pos < frameText.size(); ++pos) {
      value = value * 16 + DigitValue(frameText[pos]);
    }
  }
  return value;
}

}  // namespace

int DecodeFrame(std::string_view frameText, FrameRecord& record) {
  record.BusTime = static_cast<std::int32_t>(FieldValue(frameText, 0, 3));
  const int page = FramePage(frameText);
  if (page != 0) {
    record.Values[PowerMngmtChannel] = NotInPage;
    record.Values[BatteryChargeChannel] = NotInPage;
  }
  if (page > 3) return page;
  for (int channel = page; channel < ChannelCount; channel += 4) {
    const ChannelInfo& info = Channels[static_cast<std::size_t>(channel)];
    const std::uint32_t raw = FieldValue(frameText, info.FirstByte, info.ByteCount);
    ChannelValue& value = record.Values[static_cast<std::size_t>(channel)];
    if (info.Kind == ValueKind::Calibrated) {
      // Two rounded steps, as the calibration is defined: raw * factor, then + offset.
      const double scaled = static_cast<double>(raw) * info.Factor;
      value = scaled + info.Offset;
    } else {
      value = static_cast<std::int32_t>(raw);
    }
  }
  return page;
}

int FramePage(std::string_view frameText) { return static_cast<int>(FieldValue(frameText, 3, 1)); }

}  // namespace core
