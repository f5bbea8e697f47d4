#pragma once

// Sample beacon logs for the example file, the benchmarks and speed comparisons: frame lines with
// plausible readings of the satellite, made deterministically from a seed.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/channels.h"

namespace tools {

// What one generated frame was meant to carry: its bus time, its data page and the reading meant
// for every channel, of which only the page's channels are sent. The status channels' readings
// are state numbers (core::PowerMode, core::BatteryCharge).
struct SampleFrame {
  std::uint32_t BusTime = 0;
  int Page = 0;
  std::array<double, core::ChannelCount> Readings{};
};

// Makes the lines of one sample log, as a ground station's receiver would have written them. A
// frame line is "YYYY-MM-DD HH:MM:SS ", the frame marker, the frame's bytes as two upper-case hex
// digits each and CR LF. Its 19 bytes are the 17 decoded ones (bus time, data page, the page's
// channels) and a CRC-16 of those, as the radio link carries it.
//
// The readings follow a simulated orbit: panel currents rise and fall with a slow spin in the sun
// and drop to almost nothing in eclipse, temperatures and the battery voltage lag behind the
// sun/eclipse cycle, supply voltages sit near their nominal values, counters creep up and the
// payload words wander. The status channels say what the decoder shows for that orbit: the
// battery charging (or full) in the sun and discharging in eclipse, in the band of its voltage;
// the payload on a time schedule in the sun, on a duty cycle in eclipse and disabled when the
// battery runs low. Each reading goes into its field through the channel table's calibration
// turned round, rounded to the nearest raw step (and clamped to what the field can hold, which
// the readings are made to stay within).
//
// The same seed gives the same lines, byte for byte, whatever the calls are split into: the
// generator uses its own random numbers, not <random>'s distributions, which differ between
// standard libraries.
class SampleBeacon {
 public:
  explicit SampleBeacon(std::uint64_t seed);

  // Appends `count` frame lines to `out`; nothing for a count of 0 or less. Frames go through data
  // pages 0, 1, 2, 3 in turn, carrying on from the previous call. Between frames both clocks move
  // on by 10 to 30 seconds; the bus time wraps at 2^24 like the 24-bit counter it is. When `meant`
  // is given, what each frame was meant to carry is appended to it, one entry per line.
  void AppendFrameLines(std::string& out, std::int64_t count,
                        std::vector<SampleFrame>* meant = nullptr);

  // Appends a comment line ("# ...") naming the log, its seed and its start, then an empty line.
  void AppendHeaderLines(std::string& out);

  // Appends a time-stamped "signal lost" note, a little after the last frame, and moves both
  // clocks on by 4 to 15 minutes: the gap before the next frame is heard.
  void AppendSignalLostLine(std::string& out);

 private:
  static constexpr int PanelCount = 4;

  double Uniform();  // [0, 1)
  double Noise();    // -1..1, more often near 0
  bool InSun() const;
  // Runs the thermal and battery model on by `seconds`; Advance moves the bus time too.
  void Simulate(std::int64_t seconds);
  void Advance(std::int64_t seconds);
  // Writes the wall-clock time "YYYY-MM-DD HH:MM:SS " (20 characters) and returns its end.
  char* WriteTimestamp(char* out) const;

  std::uint64_t seed_;
  std::uint64_t random_;
  std::int64_t frameIndex_ = 0;
  std::int64_t elapsed_ = 0;  // seconds since the log's start, gaps included
  std::uint32_t busTime_;
  double orbitOffset_;  // seconds into the orbit at the log's start
  std::array<double, PanelCount> panelTemps_{};
  std::array<double, 2> payloadTemps_{};
  double batteryVoltage_ = 7.8;
  int startupCounter_;
  int registerPage_;
  int registerWraps_;
  std::array<int, 2> healthWords_;
  std::array<double, 2> scienceCounts_;
};

// Makes a whole sample log of `frames` frame lines (none for 0 or less) from `seed`. With
// extraLines it also holds lines without a frame: the header lines first and a "signal lost" note
// after half the frames. The log is handed to `write` in order, in pieces of about 1.2 MB
// (16384 frame lines), so a log of any size needs little memory. Stops as soon as `write` returns
// false and returns false then; true once the whole log is written.
bool WriteSampleLog(std::int64_t frames, std::uint64_t seed, bool extraLines,
                    const std::function<bool(std::string_view)>& write);

// The same log appended to `out` in one piece.
void AppendSampleLog(std::string& out, std::int64_t frames, std::uint64_t seed, bool extraLines);

}  // namespace tools
