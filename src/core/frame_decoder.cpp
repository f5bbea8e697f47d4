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

// Where each page's fields stand: for page p, field k is channel p + 4k, FirstByte[k] its first
// byte and Mask[k] 0xFF for a one-byte field, 0xFFFF for a two-byte one (0 past the page's last
// channel). Read from the channel table once, so that decoding a frame takes no branch per field.
struct PageFields {
  std::array<std::uint8_t, ChannelsPerPage> FirstByte{};
  std::array<std::uint32_t, ChannelsPerPage> Mask{};
};
constexpr std::array<PageFields, 4> FieldsOfPage = [] {
  std::array<PageFields, 4> pages{};
  for (int page = 0; page < 4; ++page) {
    for (int k = 0, channel = page; channel < ChannelCount; ++k, channel += 4) {
      const ChannelInfo& info = Channels[static_cast<std::size_t>(channel)];
      pages[static_cast<std::size_t>(page)].FirstByte[static_cast<std::size_t>(k)] = info.FirstByte;
      pages[static_cast<std::size_t>(page)].Mask[static_cast<std::size_t>(k)] =
          info.ByteCount == 1 ? 0xFF : 0xFFFF;
    }
  }
  return pages;
}();

// The 17 decoded bytes of a frame text that holds all their digits.
std::array<std::uint32_t, DecodedFrameBytes> FullBytes(std::string_view frameText) {
  std::array<std::uint32_t, DecodedFrameBytes> bytes{};
  const char* digits = frameText.data() + FrameMarker.size();
  for (std::size_t byte = 0; byte < bytes.size(); ++byte) {
    bytes[byte] = DigitValue(digits[2 * byte]) * 16 + DigitValue(digits[2 * byte + 1]);
  }
  return bytes;
}

}  // namespace

RawFrame ReadRawFrame(std::string_view frameText) {
  RawFrame raw;
  if (frameText.size() >= DecodedFrameTextLength) {
    // Every digit is there: the fields are the bytes themselves, little-endian. (FieldValue
    // gives the same numbers, digit by digit.)
    const auto bytes = FullBytes(frameText);
    raw.BusTime = static_cast<std::int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16);
    raw.Page = static_cast<int>(bytes[3]);
    if (raw.Page > 3) return raw;
    const PageFields& fields = FieldsOfPage[static_cast<std::size_t>(raw.Page)];
    for (std::size_t k = 0; k < raw.Fields.size(); ++k) {
      // A one-byte field masks off the byte after it, which is always there (bytes 0-16).
      const std::size_t first = fields.FirstByte[k];
      raw.Fields[k] =
          static_cast<std::uint16_t>((bytes[first] | bytes[first + 1] << 8) & fields.Mask[k]);
    }
    return raw;
  }
  raw.BusTime = static_cast<std::int32_t>(FieldValue(frameText, 0, 3));
  raw.Page = static_cast<int>(FieldValue(frameText, 3, 1));
  if (raw.Page > 3) return raw;
  for (int k = 0, channel = raw.Page; channel < ChannelCount; ++k, channel += 4) {
    const ChannelInfo& info = Channels[static_cast<std::size_t>(channel)];
    raw.Fields[static_cast<std::size_t>(k)] =
        static_cast<std::uint16_t>(FieldValue(frameText, info.FirstByte, info.ByteCount));
  }
  return raw;
}

ChannelValue ChannelValueOf(int channel, std::uint32_t raw) {
  const ChannelInfo& info = Channels[static_cast<std::size_t>(channel)];
  if (info.Kind == ValueKind::Raw) return static_cast<std::int32_t>(raw);
  // Two rounded steps, as the calibration is defined: raw * factor, then + offset.
  const double scaled = static_cast<double>(raw) * info.Factor;
  return scaled + info.Offset;
}

ChannelValue RawChannelValue(const RawFrame& frame, int channel) {
  if (frame.Page != 0 && (channel == PowerMngmtChannel || channel == BatteryChargeChannel)) {
    return NotInPage;
  }
  if (!CarriesChannel(frame, channel)) return NoValue{};
  return ChannelValueOf(channel, frame.Fields[static_cast<std::size_t>(channel / 4)]);
}

void ApplyRawFrame(const RawFrame& raw, FrameRecord& record) {
  record.BusTime = raw.BusTime;
  if (raw.Page != 0) {
    record.Values[PowerMngmtChannel] = NotInPage;
    record.Values[BatteryChargeChannel] = NotInPage;
  }
  if (raw.Page > 3) return;
  for (int k = 0, channel = raw.Page; channel < ChannelCount; ++k, channel += 4) {
    record.Values[static_cast<std::size_t>(channel)] =
        ChannelValueOf(channel, raw.Fields[static_cast<std::size_t>(k)]);
  }
}

int DecodeFrame(std::string_view frameText, FrameRecord& record) {
  const RawFrame raw = ReadRawFrame(frameText);
  ApplyRawFrame(raw, record);
  return raw.Page;
}

int FramePage(std::string_view frameText) { return static_cast<int>(FieldValue(frameText, 3, 1)); }

}  // namespace core
