#include "tools/sample_log.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

#include "core/channels.h"
#include "core/frame_decoder.h"
#include "core/status_states.h"

namespace tools {

namespace {

using core::ChannelCount;
using core::Channels;

// 17 decoded bytes and the two CRC bytes after them.
constexpr int FrameBytes = core::DecodedFrameBytes + 2;
// "YYYY-MM-DD HH:MM:SS ", the marker, the hex digits and CR LF.
constexpr std::size_t TimestampLength = 20;
constexpr std::size_t FrameLineLength =
    TimestampLength + core::FrameMarker.size() + 2 * FrameBytes + 2;

// A low orbit: about 96 minutes, 62 % of it in the sun.
constexpr double OrbitPeriod = 5790;
constexpr double SunlitPart = 0.62;
constexpr double SpinPeriod = 600;
// Frame lines per piece that WriteSampleLog hands on: about 1.2 MB of text.
constexpr std::int64_t FramesPerPiece = 16384;
// The register file's pages; the wrap counter counts the turns through them.
constexpr int RegisterPages = 512;
constexpr std::int64_t SimulationStep = 30;  // seconds; fine enough for lags of many minutes

constexpr std::chrono::sys_seconds LogStart =
    std::chrono::sys_days{std::chrono::year{2013} / std::chrono::September / 19} +
    std::chrono::hours{14} + std::chrono::minutes{3} + std::chrono::seconds{7};

// Moves `value` towards `target` as a first-order lag with time constant `tau` over `step` seconds.
void Lag(double& value, double target, double tau, std::int64_t step) {
  value = target + (value - target) * std::exp(-static_cast<double>(step) / tau);
}

// The payload's power management: a schedule relative to the last command in the sun; in eclipse
// a duty cycle, and none at all once the battery runs low.
core::PowerMode PowerModeIn(bool sun, double battery) {
  if (sun) return core::PowerMode::RelativeTime;
  return battery < 7.4 ? core::PowerMode::Disabled : core::PowerMode::DutyCycle;
}

// The battery's charge state for the voltage the battery channel shows: charging in the sun until
// nearly full, discharging in eclipse in the band that holds its voltage.
core::BatteryCharge ChargeIn(bool sun, double battery) {
  if (sun) return battery >= 8.0 ? core::BatteryCharge::Full : core::BatteryCharge::Charging;
  if (battery >= 7.7) return core::BatteryCharge::DischargingAbove7_5V;
  if (battery >= 7.3) return core::BatteryCharge::Discharging7_7To7_3V;
  return core::BatteryCharge::DischargingBelow7_3V;
}

// The largest raw number the channel's field holds.
double MaxRaw(const core::ChannelInfo& info) { return std::ldexp(1.0, 8 * info.ByteCount) - 1; }

// What a sensor shows of `value`: nothing below its reading at raw 0 (a panel in the dark shows
// the current sensor's zero, not less) nor above its full scale.
double SensorReading(const core::ChannelInfo& info, double value) {
  if (info.Kind == core::ValueKind::Raw) return std::clamp(value, 0.0, MaxRaw(info));
  return std::clamp(value, info.Offset, MaxRaw(info) * info.Factor + info.Offset);
}

// The raw field that decodes to the reading nearest `reading`, a reading the field can hold: the
// channel's calibration (raw * Factor + Offset) turned round.
std::uint32_t RawOf(const core::ChannelInfo& info, double reading) {
  const double raw =
      info.Kind == core::ValueKind::Calibrated ? (reading - info.Offset) / info.Factor : reading;
  return static_cast<std::uint32_t>(std::round(raw));
}

// CRC-16/CCITT (polynomial 0x1021, start 0xFFFF), the check word a frame travels with.
std::uint16_t Crc16(const std::uint8_t* bytes, std::size_t count) {
  std::uint32_t crc = 0xFFFF;
  for (std::size_t i = 0; i < count; ++i) {
    crc ^= static_cast<std::uint32_t>(bytes[i]) << 8;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1;
    crc &= 0xFFFF;
  }
  return static_cast<std::uint16_t>(crc);
}

// Writes `value` as `width` decimal digits, zero-padded, and returns the end.
char* WriteDigits(char* out, long long value, int width) {
  for (int i = width - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return out + width;
}

}  // namespace

SampleBeacon::SampleBeacon(std::uint64_t seed) : seed_(seed), random_(seed) {
  busTime_ = 1'000'000 + static_cast<std::uint32_t>(Uniform() * 3'000'000);
  orbitOffset_ = Uniform() * OrbitPeriod;
  startupCounter_ = 10 + static_cast<int>(Uniform() * 40);
  registerPage_ = static_cast<int>(Uniform() * RegisterPages);
  registerWraps_ = 2 + static_cast<int>(Uniform() * 20);
  healthWords_ = {0x5A00, 0x6C00};
  scienceCounts_ = {4000 + Uniform() * 20000, 4000 + Uniform() * 20000};
  panelTemps_.fill(10);
  payloadTemps_.fill(18);
  // Run two orbits before the first frame so the lags start settled, not from a guess.
  elapsed_ = -2 * static_cast<std::int64_t>(OrbitPeriod);
  Simulate(-elapsed_);
}

double SampleBeacon::Uniform() {
  // SplitMix64: small, fast and the same everywhere.
  std::uint64_t z = (random_ += 0x9E3779B97F4A7C15u);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  z ^= z >> 31;
  return static_cast<double>(z >> 11) * 0x1.0p-53;
}

double SampleBeacon::Noise() { return Uniform() + Uniform() - 1; }

bool SampleBeacon::InSun() const {
  const double orbitTime = std::fmod(orbitOffset_ + static_cast<double>(elapsed_), OrbitPeriod);
  return (orbitTime < 0 ? orbitTime + OrbitPeriod : orbitTime) < SunlitPart * OrbitPeriod;
}

void SampleBeacon::Simulate(std::int64_t seconds) {
  // In steps, so that a long gap still turns from sun to eclipse at the right time.
  while (seconds > 0) {
    const std::int64_t step = std::min(seconds, SimulationStep);
    seconds -= step;
    elapsed_ += step;
    const bool sun = InSun();
    // Each panel runs a little warmer or colder than the others. Eclipse cools them towards
    // -14 C only: the temperature fields cannot go below about -15 C. The payloads sit inside and
    // follow more slowly and within a narrower range.
    constexpr std::array<double, PanelCount> PanelBias{0.0, 1.5, -1.0, 0.5};
    for (int i = 0; i < PanelCount; ++i) {
      const std::size_t panel = static_cast<std::size_t>(i);
      Lag(panelTemps_[panel], (sun ? 37.0 : -14.0) + PanelBias[panel], 900, step);
    }
    Lag(payloadTemps_[0], sun ? 31.0 : 3.0, 2000, step);
    Lag(payloadTemps_[1], sun ? 29.5 : 4.0, 2300, step);
    Lag(batteryVoltage_, sun ? 8.18 : 7.25, 2500, step);
  }
}

void SampleBeacon::Advance(std::int64_t seconds) {
  Simulate(seconds);
  busTime_ = (busTime_ + static_cast<std::uint32_t>(seconds)) & 0xFFFFFFu;
}

char* SampleBeacon::WriteTimestamp(char* out) const {
  const std::chrono::sys_seconds now = LogStart + std::chrono::seconds{elapsed_};
  const std::chrono::sys_days day = std::chrono::floor<std::chrono::days>(now);
  const std::chrono::year_month_day date{day};
  const std::chrono::hh_mm_ss time{now - day};
  out = WriteDigits(out, static_cast<int>(date.year()), 4);
  *out++ = '-';
  out = WriteDigits(out, static_cast<unsigned>(date.month()), 2);
  *out++ = '-';
  out = WriteDigits(out, static_cast<unsigned>(date.day()), 2);
  *out++ = ' ';
  out = WriteDigits(out, time.hours().count(), 2);
  *out++ = ':';
  out = WriteDigits(out, time.minutes().count(), 2);
  *out++ = ':';
  out = WriteDigits(out, time.seconds().count(), 2);
  *out++ = ' ';
  return out;
}

void SampleBeacon::AppendFrameLines(std::string& out, std::int64_t count,
                                    std::vector<SampleFrame>* meant) {
  static constexpr char HexDigits[] = "0123456789ABCDEF";
  out.reserve(out.size() +
              static_cast<std::size_t>(std::max<std::int64_t>(count, 0)) * FrameLineLength);
  for (std::int64_t n = 0; n < count; ++n) {
    if (frameIndex_ > 0) Advance(10 + static_cast<std::int64_t>(Uniform() * 21));
    const int page = static_cast<int>(frameIndex_ % 4);
    ++frameIndex_;

    // Counters and payload words move on with every frame, whichever page is sent.
    if (Uniform() < 1.0 / 600) ++startupCounter_;
    if (++registerPage_ == RegisterPages) {
      registerPage_ = 0;
      ++registerWraps_;
    }
    for (std::size_t p = 0; p < 2; ++p) {
      if (Uniform() < 0.02) healthWords_[p] ^= 1 << static_cast<int>(Uniform() * 4);
      double& counts = scienceCounts_[p];
      counts += Noise() * 900;
      if (counts < 0) counts = -counts;
      if (counts > 65535) counts = 2 * 65535 - counts;
    }

    const bool sun = InSun();
    const double spin =
        2 * std::numbers::pi * std::fmod(static_cast<double>(elapsed_), SpinPeriod) / SpinPeriod;
    const double battery = batteryVoltage_;
    const int currentPhase = static_cast<int>((elapsed_ / 120) % 8);

    std::array<double, ChannelCount> reading{};
    for (int i = 0; i < PanelCount; ++i) {
      const std::size_t panel = static_cast<std::size_t>(i);
      // A panel gives current while it faces the sun as the satellite spins; in eclipse only the
      // converters' leakage remains.
      const double facing = std::max(0.0, std::cos(spin - i * std::numbers::pi / 2));
      reading[panel] = sun ? 395 * facing * (1 + 0.02 * Noise()) + 4 * Uniform() : 2 * Uniform();
      reading[4 + panel] = panelTemps_[panel] + 0.3 * Noise();
    }
    reading[8] = sun ? 0x3F : 0x37;  // the payload port is switched off in eclipse
    reading[9] = startupCounter_ & 0xFF;
    reading[10] = 0x4B;
    reading[11] = currentPhase;
    reading[12] = payloadTemps_[0] + 0.2 * Noise();
    reading[13] = payloadTemps_[1] + 0.2 * Noise();
    reading[14] = 410 + 15 * Noise();
    reading[15] = 5.0 + 0.03 * Noise();
    reading[16] = battery + 0.01 * Noise();
    reading[17] = 3.3 + 0.02 * Noise();
    reading[18] = 5.0 + 0.02 * Noise();
    reading[19] = 7.5 + 0.25 * (battery - 7.8) + 0.02 * Noise();
    reading[core::PowerMngmtChannel] = static_cast<double>(PowerModeIn(sun, battery));
    reading[21] = sun ? 3 + 1.2 * currentPhase + 0.4 * Noise() : 0.1 * Uniform();
    reading[22] = registerPage_;
    reading[23] = registerWraps_;
    reading[24] = healthWords_[0];
    reading[25] = scienceCounts_[0];
    reading[26] = healthWords_[1];
    reading[27] = scienceCounts_[1];
    reading[core::BatteryChargeChannel] = static_cast<double>(ChargeIn(sun, battery));
    for (int channel = 0; channel < ChannelCount; ++channel) {
      const auto index = static_cast<std::size_t>(channel);
      reading[index] = SensorReading(Channels[index], reading[index]);
    }
    if (meant != nullptr) meant->push_back({busTime_, page, reading});

    // Bytes 0-2 the bus time and byte 3 the page, then each channel of the page in its own
    // little-endian bytes, as the channel table places it.
    std::array<std::uint8_t, FrameBytes> bytes{};
    bytes[0] = static_cast<std::uint8_t>(busTime_);
    bytes[1] = static_cast<std::uint8_t>(busTime_ >> 8);
    bytes[2] = static_cast<std::uint8_t>(busTime_ >> 16);
    bytes[3] = static_cast<std::uint8_t>(page);
    for (int channel = 0; channel < ChannelCount; ++channel) {
      if (core::PageOfChannel(channel) != page) continue;
      const core::ChannelInfo& info = Channels[static_cast<std::size_t>(channel)];
      const std::uint32_t raw = RawOf(info, reading[static_cast<std::size_t>(channel)]);
      for (int b = 0; b < info.ByteCount; ++b) {
        bytes[static_cast<std::size_t>(info.FirstByte + b)] =
            static_cast<std::uint8_t>(raw >> (8 * b));
      }
    }
    const std::uint16_t crc = Crc16(bytes.data(), core::DecodedFrameBytes);
    bytes[FrameBytes - 2] = static_cast<std::uint8_t>(crc >> 8);
    bytes[FrameBytes - 1] = static_cast<std::uint8_t>(crc);

    std::array<char, FrameLineLength> line{};
    char* pos = WriteTimestamp(line.data());
    pos = std::copy(core::FrameMarker.begin(), core::FrameMarker.end(), pos);
    for (const std::uint8_t byte : bytes) {
      *pos++ = HexDigits[byte >> 4];
      *pos++ = HexDigits[byte & 0xF];
    }
    *pos++ = '\r';
    *pos++ = '\n';
    out.append(line.data(), pos);
  }
}

void SampleBeacon::AppendHeaderLines(std::string& out) {
  std::array<char, TimestampLength> start{};
  WriteTimestamp(start.data());
  out.append("# VANTIX beacon log (sample data, seed ");
  out.append(std::to_string(seed_));
  out.append("), receiver started ");
  out.append(start.data(), start.size() - 1);  // without the blank after the time
  out.append("\r\n\r\n");
}

void SampleBeacon::AppendSignalLostLine(std::string& out) {
  Advance(15 + static_cast<std::int64_t>(Uniform() * 20));  // the receiver gives up a little later
  std::array<char, TimestampLength> stamp{};
  WriteTimestamp(stamp.data());
  out.append(stamp.data(), stamp.size());
  out.append("-- signal lost --\r\n");
  Advance(240 + static_cast<std::int64_t>(Uniform() * 660));
}

bool WriteSampleLog(std::int64_t frames, std::uint64_t seed, bool extraLines,
                    const std::function<bool(std::string_view)>& write) {
  SampleBeacon beacon(seed);
  std::string piece;
  // Hands on the pending lines with every FramesPerPiece frame lines made.
  const auto writeFrames = [&](std::int64_t count) {
    while (count > 0) {
      const std::int64_t made = std::min(count, FramesPerPiece);
      beacon.AppendFrameLines(piece, made);
      count -= made;
      if (!write(piece)) return false;
      piece.clear();
    }
    return true;
  };
  const std::int64_t total = std::max<std::int64_t>(frames, 0);
  const std::int64_t beforeNote = extraLines ? total / 2 : total;
  if (extraLines) beacon.AppendHeaderLines(piece);
  if (!writeFrames(beforeNote)) return false;
  if (extraLines) beacon.AppendSignalLostLine(piece);
  if (!writeFrames(total - beforeNote)) return false;
  return piece.empty() || write(piece);
}

void AppendSampleLog(std::string& out, std::int64_t frames, std::uint64_t seed, bool extraLines) {
  WriteSampleLog(frames, seed, extraLines, [&out](std::string_view piece) {
    out.append(piece);
    return true;
  });
}

}  // namespace tools
