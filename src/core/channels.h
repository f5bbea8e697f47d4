#pragma once

// The channel table, the value type and the decoded frame that every other part of the program
// reads. Pure standard C++: the window and the command-line tool both build on it.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace core {

// How a channel's field turns into a value: the raw number as an integer, or the raw number
// calibrated linearly into a double (raw * Factor + Offset).
enum class ValueKind : std::uint8_t { Raw, Calibrated };

// One telemetry channel. Name is the label text exactly as shown and reported, trailing blanks
// included; Unit is "mA", "C", "V" or empty. The remaining fields say where the channel sits in
// its frame: it is carried by data page (index mod 4), in ByteCount little-endian bytes from
// FirstByte on (bytes counted after the frame marker).
struct ChannelInfo {
  std::string_view Name;
  std::string_view Unit;
  std::uint8_t FirstByte;
  std::uint8_t ByteCount;
  ValueKind Kind;
  double Factor;
  double Offset;
};

inline constexpr int ChannelCount = 29;

// The 29 channels, index 0 to 28. Channels 4-7 repeat the names of 0-3: currents first, then the
// temperatures of the same four panels. Channel 20's name is the one of 12 characters.
inline constexpr std::array<ChannelInfo, ChannelCount> Channels{{
    {"Solar Panel 1    ", "mA", 4, 2, ValueKind::Calibrated, 0.9508, -1.76},
    {"Solar Panel 2    ", "mA", 4, 2, ValueKind::Calibrated, 0.9412, 0.16},
    {"Solar Panel 3    ", "mA", 4, 2, ValueKind::Calibrated, 0.9538, 3.35},
    {"Solar Panel 4    ", "mA", 4, 2, ValueKind::Calibrated, 0.9565, 3.57},
    {"Solar Panel 1    ", "C", 6, 2, ValueKind::Calibrated, 0.0554, -14.92415718},
    {"Solar Panel 2    ", "C", 6, 2, ValueKind::Calibrated, 0.0553, -15.27293825},
    {"Solar Panel 3    ", "C", 6, 2, ValueKind::Calibrated, 0.0555, -15.16150451},
    {"Solar Panel 4    ", "C", 6, 2, ValueKind::Calibrated, 0.0554, -14.77917504},
    {"Bus Pow Port Stat", "", 8, 1, ValueKind::Raw, 0, 0},
    {"Startup Counter  ", "", 8, 1, ValueKind::Raw, 0, 0},
    {"SC to Ground ID  ", "", 8, 1, ValueKind::Raw, 0, 0},
    {"PL1 CurrentPhase ", "", 8, 1, ValueKind::Raw, 0, 0},
    // Byte 8 is a single byte, so the words after it start at odd bytes: 9-10, then 11-12.
    {"PL1 Temp         ", "C", 9, 2, ValueKind::Calibrated, 0.0555, -15.0241073},
    {"PL2 Temp         ", "C", 9, 2, ValueKind::Calibrated, 0.0557, -15.2895076},
    {"MHX Current      ", "mA", 9, 2, ValueKind::Calibrated, 4.332, 2.54},
    {"MHX Voltage      ", "V", 9, 2, ValueKind::Calibrated, 0.0136, -0.7},
    {"Battery Voltage  ", "V", 11, 2, ValueKind::Calibrated, 0.0117, -0.03},
    {"COMM Voltage     ", "V", 11, 2, ValueKind::Calibrated, 0.0136, -0.7},
    {"Sensors Voltage  ", "V", 11, 2, ValueKind::Calibrated, 0.0121, -0.07},
    {"Bus Voltage      ", "V", 11, 2, ValueKind::Calibrated, 0.0059, 0.0},
    // On page 0, bytes 13 and 14 are two status bytes; on pages 1-3 they form one word.
    {"Power Mngmt ", "", 14, 1, ValueKind::Raw, 0, 0},
    {"Payload Curr     ", "mA", 13, 2, ValueKind::Calibrated, 0.0033, 0.06},
    {"Bus Data Page    ", "", 13, 2, ValueKind::Raw, 0, 0},
    {"RegFile Wrap Cnt ", "", 13, 2, ValueKind::Raw, 0, 0},
    {"PL1 Health Data  ", "", 15, 2, ValueKind::Raw, 0, 0},
    {"PL1 Science Data ", "", 15, 2, ValueKind::Raw, 0, 0},
    {"PL2 Health Data  ", "", 15, 2, ValueKind::Raw, 0, 0},
    {"PL2 Science Data ", "", 15, 2, ValueKind::Raw, 0, 0},
    {"Battery Charge   ", "", 13, 1, ValueKind::Raw, 0, 0},
}};

// The two status channels: their readings are states with texts of their own
// (core/status_states.h), and on pages 1-3 they hold NotInPage.
inline constexpr int PowerMngmtChannel = 20;
inline constexpr int BatteryChargeChannel = 28;

// The data page that carries channel `channel`.
constexpr int PageOfChannel(int channel) { return channel % 4; }

// "No value decoded into this channel since the last reset". A state of its own, distinct from
// every reading: a raw reading of 1 or a calibrated 1.0 is a value like any other.
struct NoValue {
  friend bool operator==(NoValue, NoValue) = default;
};

// A channel value: absent, a raw 32-bit integer or a calibrated double.
using ChannelValue = std::variant<NoValue, std::int32_t, double>;

// The status channels 20 and 28 of a frame whose data page is not 0 hold this double.
inline constexpr double NotInPage = -0.001;

// True for every decoded number, 1 and NotInPage included; false only for NoValue.
inline bool IsPresent(const ChannelValue& value) { return !std::holds_alternative<NoValue>(value); }

// True when `value` is the NotInPage marker (the double -0.001).
inline bool IsNotInPage(const ChannelValue& value) {
  const double* real = std::get_if<double>(&value);
  return real != nullptr && *real == NotInPage;
}

// True for a value that stands for a reading: present and not the NotInPage marker. These are
// the values the CSV writes (it leaves NoValue and NotInPage empty), and the only ones that limits
// and statistics consider.
inline bool IsReading(const ChannelValue& value) { return IsPresent(value) && !IsNotInPage(value); }

// The value as a double for plotting; NoValue gives 0 (callers skip absent values first).
inline double NumericValue(const ChannelValue& value) {
  if (const auto* integer = std::get_if<std::int32_t>(&value)) return *integer;
  if (const auto* real = std::get_if<double>(&value)) return *real;
  return 0.0;
}

// One decoded frame. Line is the frame's raw text from the first character of the marker to the
// end of its line, byte for byte (in the frame table, at most its start: see LineCut).
struct FrameRecord {
  std::int32_t BusTime = 0;
  std::string Line;
  // True when Line holds only the start of a longer frame text: the frame table keeps no more
  // than its first MaxKeptLineLength bytes (core/frame_table.h).
  bool LineCut = false;
  std::array<ChannelValue, ChannelCount> Values{};
};

// Marks every value of `record` absent; BusTime and Line stay as they are.
void ClearFrameValues(FrameRecord& record);

}  // namespace core
