#pragma once

// Channel limits: the limits file that the window and the command line share, and the colour of
// a reading against its channel's limits.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/channels.h"
#include "core/log_file.h"

namespace core {

// The four bounds of one channel; a bound that is not given does not limit its side. When given,
// RedLow <= AmberLow <= AmberHigh <= RedHigh.
struct ChannelLimits {
  std::optional<double> RedLow;
  std::optional<double> AmberLow;
  std::optional<double> AmberHigh;
  std::optional<double> RedHigh;
};

// The limits of each channel by index. A channel that the limits file does not list has none and
// its readings get no colour; a channel listed without any bound has every reading green.
using LimitTable = std::array<std::optional<ChannelLimits>, ChannelCount>;

enum class LimitLevel : std::uint8_t { Green, Amber, Red };

// The bound that a reading crossed; None for a green reading.
enum class LimitBound : std::uint8_t { None, RedLow, AmberLow, AmberHigh, RedHigh };

struct LimitVerdict {
  LimitLevel Level = LimitLevel::Green;
  LimitBound Bound = LimitBound::None;
  friend bool operator==(const LimitVerdict&, const LimitVerdict&) = default;
};

// The level of `reading` (an integer or a double, not NoValue) against `limits`: red when it is
// below RedLow or above RedHigh, else amber when it is below AmberLow or above AmberHigh, else
// green; the bound named is the outermost one crossed. A bound equal to the reading is not
// crossed. The decoded number is compared, not its 15-digit text: a calibrated reading that is a
// hair under a bound (651 x 0.0117 - 0.03 is 7.58669999999999996) is below it, even though its
// text shows the bound's digits ("7.5867").
LimitVerdict Classify(const ChannelLimits& limits, const ChannelValue& reading);

// The level of `value` of channel `channel`, or nothing when it has no colour: the channel has no
// limits, or the value is not a reading (NoValue, or NotInPage: see IsReading).
std::optional<LimitVerdict> ClassifyValue(const LimitTable& limits, int channel,
                                          const ChannelValue& value);

// "green", "amber", "red".
std::string_view LevelName(LimitLevel level);

// "red_low", "amber_low", "amber_high", "red_high"; empty for None.
std::string_view BoundName(LimitBound bound);

// What is wrong with a limits file.
enum class LimitsProblemKind : std::uint8_t {
  Unreadable,      // the file cannot be read, or is too large to be a limits file
  BadCells,        // more than five cells, or a quoted cell that is not closed properly
  UnknownChannel,  // the first cell is no channel's column name
  BadNumber,       // a bound that is not a finite decimal number
  OutOfOrder,      // bounds that do not rise from RED_LOW to RED_HIGH
  ListedTwice,     // a channel on a second line
};

// One refused line of a limits file (Line from 1), or the file as a whole (Line 0).
struct LimitsProblem {
  LimitsProblemKind Kind;
  std::string Path;
  int Line = 0;
  std::string Reason;
};

// "<path>:<line>: <reason>", or "<path>: <reason>" for the file as a whole; the path with its
// control characters escaped (PrintableName).
std::string Describe(const LimitsProblem& problem);

// The most problems a LimitsResult keeps: a file given by mistake (a log, a picture) has a
// problem on every line, and a few of them say enough.
inline constexpr std::size_t LimitsProblemsKept = 10;

// What reading a limits file gave: the limits, or the problems that refused the file. A file with
// any problem gives no limits at all, never some of them. Problems holds the first
// LimitsProblemsKept problems in line order and ProblemCount counts them all, so the memory taken
// stays small however many lines are wrong.
struct LimitsResult {
  LimitTable Limits{};
  std::vector<LimitsProblem> Problems;
  std::size_t ProblemCount = 0;
};

// Parses the bytes of a limits file, naming `path` in its problems. The format:
// - one channel a line: CHANNEL,RED_LOW,AMBER_LOW,AMBER_HIGH,RED_HIGH, where CHANNEL is the
//   channel's column name (ChannelColumnName, "Battery Voltage [V]"), matched exactly;
// - UTF-8 text, its byte-order mark skipped; UTF-16 with a byte-order mark is read as the same
//   text (LogTextDecoder); lines end at CR LF, a lone CR or a lone LF (ForEachLine);
// - empty and blank lines, and lines whose first non-blank character is "#", are skipped;
// - cells are split at commas; blanks (spaces, tabs) around a cell are dropped; a cell may be
//   quoted as spreadsheets write it (RFC 4180: "...", with "" for a quote inside, commas inside
//   kept), headings too; a quoted cell ends on its own line;
// - the first other line is a heading, and skipped, when its first cell starts with "channel" in
//   any case (CHANNEL,RED_LOW,... or "CHANNEL","RED_LOW",...);
// - a bound is a decimal number with "." as the separator and an optional exponent ("-12",
//   "7.25", "1e3"), whatever the locale, taken as its nearest double (0 for one too small for any
//   other, such as "1e-400"); an empty cell gives no bound on that side, and so do
//   cells missing at the end of a line ("Startup Counter,,,200" has no RED_HIGH).
// Each line with something wrong is one problem (see LimitsProblemKind), numbered as the lines are
// counted, empty and comment lines included: more than five cells, an unknown channel, a bound
// that does not parse or is infinite or NaN, bounds out of order (given ones must satisfy
// RED_LOW <= AMBER_LOW <= AMBER_HIGH <= RED_HIGH), a channel listed on an earlier line; the
// first LimitsProblemsKept are kept, all are counted. Cells shown in a reason have their control
// characters escaped (PrintableName). Empty bytes give no limits and no problem. An exponent of
// any size is read: "1e9223372036854775807" is out of range, "1e-9223372036854775807" is 0.
LimitsResult ParseLimits(std::string_view bytes, const std::string& path);

// The largest limits file read; anything longer is refused unread.
inline constexpr std::size_t MaxLimitsFileBytes = 1 << 20;

// Reads and parses the limits file at `path`. A file that cannot be read (missing, no rights, a
// folder) or is longer than MaxLimitsFileBytes gives one Unreadable problem naming the reason.
// Besides regular files it reads what `accepting` says: with RegularFilesOnly (the window) a
// FIFO, a device or a socket is refused unread, "not a regular file", and the open never waits on
// a FIFO; with Pipes (the command line, `--limits <(...)`) a pipe is read to its end, waiting for
// its writer as Unix tools do, and anything else refused, "neither a regular file nor a pipe".
LimitsResult ReadLimitsFile(
    const std::string& path,
    LogFileReader::Accepting accepting = LogFileReader::Accepting::RegularFilesOnly);

}  // namespace core
