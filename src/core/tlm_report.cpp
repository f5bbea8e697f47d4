#include "core/tlm_report.h"

#include "core/bus_time_text.h"
#include "core/file_paths.h"
#include "core/printable_name.h"
#include "core/value_text.h"

namespace core {

namespace {

constexpr std::string_view ReportExtension = ".tlm";

constexpr std::size_t HeaderWidth = 60;
constexpr std::string_view Title = "VANTIX Telemetry Decoder";
constexpr std::string_view CreditNotice = "VANTIX ground software";
static_assert(Title.size() + 1 + CreditNotice.size() <= HeaderWidth);

constexpr std::string_view LineEnd = "\r\n";
constexpr std::string_view BusTimeLabel = "BusTime           : ";
constexpr std::string_view SecondsUnit = " sec   [";
constexpr std::string_view ChannelSeparator = " : ";
// A frame's six channels are its page number plus these steps: the page's first six channels.
constexpr int ChannelStep = 4;
constexpr int ChannelsPerBlock = 6;
constexpr std::size_t RuleWidth = 64;  // the rule under a block is wider than the header's

}  // namespace

std::string ReportPathFor(std::string_view logPath) {
  const std::size_t lastSeparator = logPath.rfind(FolderSeparator);
  const std::size_t nameStart = lastSeparator == std::string_view::npos ? 0 : lastSeparator + 1;
  const std::size_t firstDot = logPath.find('.', nameStart);
  std::string path(logPath.substr(0, firstDot));
  path += ReportExtension;
  return path;
}

void AppendTlmHeader(std::string& out) {
  out += Title;
  out.append(HeaderWidth - Title.size() - CreditNotice.size(), ' ');
  out += CreditNotice;
  out += LineEnd;
  out.append(HeaderWidth, '=');
  out += LineEnd;
  out += LineEnd;
}

void AppendTlmFrameTail(std::string& out, const core::FrameRecord& record, int page,
                        std::string_view decimalSeparator) {
  out += BusTimeLabel;
  AppendInteger(out, record.BusTime);
  out += SecondsUnit;
  core::AppendBusTime(out, record);
  out += "]";
  out += LineEnd;
  out += LineEnd;
  // Only the page's first six indices that exist: a page number from 9 up would run past the
  // last channel, so its block lists fewer (or no) channels rather than invented ones.
  for (int step = 0; step < ChannelsPerBlock; ++step) {
    const int index = page + step * ChannelStep;
    if (index < 0 || index >= core::ChannelCount) continue;
    const auto slot = static_cast<std::size_t>(index);
    const core::ChannelInfo& channel = core::Channels[slot];
    out += channel.Name;
    out += ChannelSeparator;
    AppendValueText(out, record.Values[slot], decimalSeparator);
    out += ' ';  // also before an empty unit, so such a line ends with a blank
    out += channel.Unit;
    out += LineEnd;
  }
  out += LineEnd;
  out.append(RuleWidth, '-');
  out += LineEnd;
  out += LineEnd;
}

std::string FramesSavedText(std::int64_t count, std::string_view reportPath) {
  std::string text;
  AppendInteger(text, count);
  text += " frames saved to ";
  text += PrintableName(reportPath);
  return text;
}

}  // namespace core
