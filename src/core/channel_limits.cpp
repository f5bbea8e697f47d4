#include "core/channel_limits.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>

#include "core/channel_names.h"
#include "core/file_problem.h"
#include "core/frame_lines.h"
#include "core/log_text_decoder.h"
#include "core/printable_name.h"

namespace core {

namespace {

// -1, 0 or 1 as `reading` compares with `bound`: the decoded number itself, an integer exactly and
// a double as it was calibrated, not as rounded for its text.
int CompareWithBound(const ChannelValue& reading, double bound) {
  const double value = NumericValue(reading);
  return value < bound ? -1 : (value > bound ? 1 : 0);
}

constexpr std::string_view Blanks = " \t";

std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(Blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

bool StartsWithWordChannel(std::string_view text) {
  constexpr std::string_view Word = "channel";
  if (text.size() < Word.size()) return false;
  for (std::size_t i = 0; i < Word.size(); ++i) {
    const char c = text[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != Word[i]) return false;
  }
  return true;
}

// A cell as a message shows it: in quotes, with control characters escaped so that no cell can
// break a message line or drive a terminal.
std::string Quoted(std::string_view cell) {
  std::string quoted(1, '"');
  quoted.append(PrintableName(cell)).push_back('"');
  return quoted;
}

// Splits `line` into cells at commas, each without the blanks around it; a cell that starts with
// a quote runs to its closing quote, "" standing for one quote inside. Returns the reason when a
// quoted cell is not closed, or is followed by more than blanks before the next comma.
std::optional<std::string> SplitCells(std::string_view line, std::vector<std::string>& cells) {
  cells.clear();
  for (;;) {
    std::string_view rest = line.substr(std::min(line.find_first_not_of(Blanks), line.size()));
    std::string cell;
    if (!rest.empty() && rest.front() == '"') {
      rest.remove_prefix(1);
      for (;;) {
        const std::size_t quote = rest.find('"');
        if (quote == std::string_view::npos) {
          return "cell " + std::to_string(cells.size() + 1) + " has no closing quote";
        }
        cell.append(rest.substr(0, quote));
        rest.remove_prefix(quote + 1);
        if (rest.empty() || rest.front() != '"') break;
        cell.push_back('"');
        rest.remove_prefix(1);
      }
      rest = rest.substr(std::min(rest.find_first_not_of(Blanks), rest.size()));
      if (!rest.empty() && rest.front() != ',') {
        return "cell " + std::to_string(cells.size() + 1) + " goes on after its closing quote";
      }
      cells.emplace_back(Trim(cell));
    } else {
      const std::size_t comma = rest.find(',');
      cells.emplace_back(Trim(rest.substr(0, comma)));
      rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma);
    }
    if (rest.empty()) return std::nullopt;
    line = rest.substr(1);  // after the comma
  }
}

constexpr std::array<std::string_view, 4> BoundHeadings = {"RED_LOW", "AMBER_LOW", "AMBER_HIGH",
                                                           "RED_HIGH"};

// True when `number`, a decimal that from_chars found beyond a double (digits with an optional
// point and exponent, no sign), is too small rather than too large: its leading digit stands after
// the units (and so, being out of range, far after them), where the nearest double is zero.
bool BelowEveryDouble(std::string_view number) {
  const std::size_t mark = std::min(number.find_first_of("eE"), number.size());
  const std::string_view mantissa = number.substr(0, mark);
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const std::size_t first = mantissa.find_first_not_of("0.");
  if (first == std::string_view::npos) return true;  // all zeros: zero itself
  // The power of ten of the leading digit in the mantissa, then with the exponent added.
  long long power = first < point ? static_cast<long long>(point - first) - 1
                                  : -static_cast<long long>(first - point);
  std::string_view exponent = number.substr(std::min(mark + 1, number.size()));
  const bool negativeExponent = !exponent.empty() && exponent.front() == '-';
  if (!exponent.empty() && (exponent.front() == '-' || exponent.front() == '+')) {
    exponent.remove_prefix(1);
  }
  // The exponent saturates far beyond any double's (and beyond the digits of any text the
  // mantissa can have), so that adding it can neither overflow nor change which side it lands on:
  // "10e9223372036854775807" is too large, "0.01e-9223372036854775807" too small.
  constexpr long long FarBeyondAnyDouble = 1LL << 50;
  long long shift = 0;
  const auto [end, error] =
      std::from_chars(exponent.data(), exponent.data() + exponent.size(), shift);
  if (error != std::errc() || end != exponent.data() + exponent.size()) shift = FarBeyondAnyDouble;
  shift = std::min(shift, FarBeyondAnyDouble);
  power += negativeExponent ? -shift : shift;
  return power < 0;
}

// A bound cell as a number: a decimal with "." and an optional exponent, a leading "+" allowed.
// A number too small for a double is 0, its nearest double. Returns the reason when it is none.
std::optional<std::string> ParseBound(std::string_view cell, std::string_view heading,
                                      double& bound) {
  std::string_view digits = cell;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);  // from_chars takes no +
  const auto notANumber = [&] {
    return std::string(heading) + " " + Quoted(cell) + " is not a number";
  };
  if (digits.empty() || digits.front() == '+' || (digits.front() == '-' && cell.front() == '+')) {
    return notANumber();
  }
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), bound);
  if (error == std::errc::result_out_of_range && end == digits.data() + digits.size()) {
    const std::string_view magnitude = digits.substr(digits.front() == '-' ? 1 : 0);
    if (!BelowEveryDouble(magnitude)) {
      return std::string(heading) + " " + Quoted(cell) + " is out of range";
    }
    bound = 0;
    return std::nullopt;
  }
  if (error != std::errc() || end != digits.data() + digits.size()) return notANumber();
  if (!std::isfinite(bound)) {
    return std::string(heading) + " " + Quoted(cell) + " is not a finite number";
  }
  return std::nullopt;
}

// The index of the channel whose column name is `name`, or -1.
int ChannelNamed(const std::array<std::string, ChannelCount>& names, std::string_view name) {
  for (int channel = 0; channel < ChannelCount; ++channel) {
    if (names[static_cast<std::size_t>(channel)] == name) return channel;
  }
  return -1;
}

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// "unknown channel ...", with the names the user may have meant: those equal to `name` but for
// letter case, or whose name without the unit is `name` ("Solar Panel 1" has two).
std::string UnknownChannelReason(const std::array<std::string, ChannelCount>& names,
                                 std::string_view name) {
  std::string reason = name.empty() ? "no channel name" : "unknown channel " + Quoted(name);
  const std::string wanted = LowerCase(name);
  std::vector<std::string_view> meant;
  for (const std::string& column : names) {
    const std::string lower = LowerCase(column);
    if (!wanted.empty() && (lower == wanted || lower.substr(0, lower.find(" [")) == wanted)) {
      meant.push_back(column);
    }
  }
  for (std::size_t i = 0; i < meant.size(); ++i) {
    reason.append(i == 0 ? "; did you mean " : " or ").append(Quoted(meant[i]));
  }
  if (!meant.empty()) reason.push_back('?');
  return reason;
}

}  // namespace

LimitVerdict Classify(const ChannelLimits& limits, const ChannelValue& reading) {
  if (limits.RedLow && CompareWithBound(reading, *limits.RedLow) < 0) {
    return {LimitLevel::Red, LimitBound::RedLow};
  }
  if (limits.RedHigh && CompareWithBound(reading, *limits.RedHigh) > 0) {
    return {LimitLevel::Red, LimitBound::RedHigh};
  }
  if (limits.AmberLow && CompareWithBound(reading, *limits.AmberLow) < 0) {
    return {LimitLevel::Amber, LimitBound::AmberLow};
  }
  if (limits.AmberHigh && CompareWithBound(reading, *limits.AmberHigh) > 0) {
    return {LimitLevel::Amber, LimitBound::AmberHigh};
  }
  return {};
}

std::optional<LimitVerdict> ClassifyValue(const LimitTable& limits, int channel,
                                          const ChannelValue& value) {
  const std::optional<ChannelLimits>& own = limits[static_cast<std::size_t>(channel)];
  if (!own || !IsReading(value)) return std::nullopt;
  return Classify(*own, value);
}

std::string_view LevelName(LimitLevel level) {
  switch (level) {
    case LimitLevel::Green:
      return "green";
    case LimitLevel::Amber:
      return "amber";
    case LimitLevel::Red:
      return "red";
  }
  return {};
}

std::string_view BoundName(LimitBound bound) {
  switch (bound) {
    case LimitBound::None:
      return {};
    case LimitBound::RedLow:
      return "red_low";
    case LimitBound::AmberLow:
      return "amber_low";
    case LimitBound::AmberHigh:
      return "amber_high";
    case LimitBound::RedHigh:
      return "red_high";
  }
  return {};
}

std::string Describe(const LimitsProblem& problem) {
  const std::string path = PrintableName(problem.Path);
  if (problem.Line == 0) return path + ": " + problem.Reason;
  return path + ":" + std::to_string(problem.Line) + ": " + problem.Reason;
}

LimitsResult ParseLimits(std::string_view bytes, const std::string& path) {
  // Read as a log is: a UTF-8 mark dropped, UTF-16 with a mark (a Windows editor's "Unicode")
  // turned into UTF-8.
  LogTextDecoder decoder;
  std::string text(decoder.Decode(bytes));
  text.append(decoder.Finish());
  std::array<std::string, ChannelCount> names;
  for (int channel = 0; channel < ChannelCount; ++channel) {
    names[static_cast<std::size_t>(channel)] = ChannelColumnName(channel);
  }

  LimitsResult result;
  std::array<int, ChannelCount> listedOnLine{};  // 0: not listed yet
  bool firstEntry = true;
  std::vector<std::string> cells;
  int number = 0;
  ForEachLine(text, [&](std::string_view line) {
    ++number;
    // A problem beyond the kept ones is only counted: its reason, never shown, is not made (a
    // wrong file given as limits has a problem on each of its lines).
    const auto refuse = [&](LimitsProblemKind kind, const auto& reason) {
      if (++result.ProblemCount <= LimitsProblemsKept) {
        result.Problems.push_back({kind, path, number, reason()});
      }
    };
    line = Trim(line);
    if (line.empty() || line.front() == '#') return;
    const std::optional<std::string> badCells = SplitCells(line, cells);
    // A heading is known by its first cell, quoted or not ("CHANNEL" as a spreadsheet writes it).
    if (std::exchange(firstEntry, false) && StartsWithWordChannel(badCells ? line : cells[0])) {
      return;
    }
    if (badCells) return refuse(LimitsProblemKind::BadCells, [&] { return *badCells; });
    if (cells.size() > 5) {
      return refuse(LimitsProblemKind::BadCells, [&] {
        return std::to_string(cells.size()) +
               " cells; a line holds at most 5: CHANNEL,RED_LOW,AMBER_LOW,AMBER_HIGH,RED_HIGH";
      });
    }
    const int channel = ChannelNamed(names, cells[0]);
    if (channel < 0) {
      return refuse(LimitsProblemKind::UnknownChannel,
                    [&] { return UnknownChannelReason(names, cells[0]); });
    }

    std::array<std::optional<double>, 4> bounds;
    for (std::size_t i = 0; i + 1 < cells.size(); ++i) {
      if (cells[i + 1].empty()) continue;
      double bound = 0;
      if (auto reason = ParseBound(cells[i + 1], BoundHeadings[i], bound)) {
        return refuse(LimitsProblemKind::BadNumber, [&] { return *reason; });
      }
      bounds[i] = bound;
    }
    // Given bounds must rise; checking each against the next given one covers every pair.
    std::optional<std::size_t> previous;
    for (std::size_t i = 0; i < bounds.size(); ++i) {
      if (!bounds[i]) continue;
      if (previous && *bounds[*previous] > *bounds[i]) {
        return refuse(LimitsProblemKind::OutOfOrder, [&] {
          return std::string(BoundHeadings[*previous]) + " " + cells[*previous + 1] + " is above " +
                 std::string(BoundHeadings[i]) + " " + cells[i + 1] +
                 "; bounds must rise: RED_LOW <= AMBER_LOW <= AMBER_HIGH <= RED_HIGH";
        });
      }
      previous = i;
    }

    int& listed = listedOnLine[static_cast<std::size_t>(channel)];
    if (listed != 0) {
      return refuse(LimitsProblemKind::ListedTwice, [&] {
        return Quoted(cells[0]) + " is listed twice (first on line " + std::to_string(listed) + ")";
      });
    }
    listed = number;
    result.Limits[static_cast<std::size_t>(channel)] =
        ChannelLimits{bounds[0], bounds[1], bounds[2], bounds[3]};
  });
  if (!result.Problems.empty()) result.Limits = {};
  return result;
}

LimitsResult ReadLimitsFile(const std::string& path, LogFileReader::Accepting accepting) {
  const auto unreadable = [&path](std::string reason) {
    LimitsResult result;
    result.Problems.push_back({LimitsProblemKind::Unreadable, path, 0, std::move(reason)});
    result.ProblemCount = 1;
    return result;
  };
  const bool pipes = accepting == LogFileReader::Accepting::Pipes;
  // A folder is let through to its read, which says "Is a directory".
  const auto taken = [pipes](mode_t mode) {
    return S_ISREG(mode) || S_ISDIR(mode) || (pipes && S_ISFIFO(mode));
  };
  const std::string refused = pipes ? "neither a regular file nor a pipe" : "not a regular file";
  // Looked at before it is opened: opening a FIFO waits for a writer, opening some devices already
  // does something.
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0 && !taken(status.st_mode)) return unreadable(refused);
  // Without pipes, O_NONBLOCK: a FIFO put in the file's place since cannot keep the open waiting.
  const int descriptor =
      ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | (pipes ? 0 : O_NONBLOCK));
  if (descriptor < 0) return unreadable(ProblemFromErrno(path, errno).Reason);
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  const std::unique_ptr<std::FILE, FileCloser> file(::fdopen(descriptor, "rb"));
  if (!file) {
    const int error = errno;
    ::close(descriptor);
    return unreadable(ProblemFromErrno(path, error).Reason);
  }
  if (::fstat(descriptor, &status) != 0) return unreadable(ProblemFromErrno(path, errno).Reason);
  if (!taken(status.st_mode)) return unreadable(refused);
  // One byte more than the largest file allowed shows whether the file is longer.
  std::string text(MaxLimitsFileBytes + 1, '\0');
  errno = 0;
  const std::size_t bytes = std::fread(text.data(), 1, text.size(), file.get());
  // A folder opens fine on Linux; its first read fails with EISDIR.
  if (std::ferror(file.get())) return unreadable(ProblemFromErrno(path, errno).Reason);
  if (bytes > MaxLimitsFileBytes) {
    return unreadable("longer than " + std::to_string(MaxLimitsFileBytes / 1024) +
                      " KiB, too long for a limits file");
  }
  text.resize(bytes);
  return ParseLimits(text, path);
}

}  // namespace core
