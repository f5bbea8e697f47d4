#include "core/tlm_report.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/bus_time_text.h"
#include "core/file_paths.h"
#include "core/frame_decoder.h"
#include "core/printable_name.h"
#include "core/value_text.h"
#include "core/version.h"

namespace core {

namespace {

constexpr std::string_view ReportExtension = ".tlm";

constexpr std::size_t HeaderWidth = 60;
constexpr std::string_view Title = ProgramTitle;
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

// The most bytes a block's tail takes besides the texts of its six channel values.
constexpr std::size_t TailRoomBesidesValues = [] {
  std::size_t longestChannelLine = 0;
  for (const core::ChannelInfo& channel : core::Channels) {
    longestChannelLine =
        std::max(longestChannelLine, channel.Name.size() + ChannelSeparator.size() + 1 +
                                         channel.Unit.size() + LineEnd.size());
  }
  return BusTimeLabel.size() + MaxValueTextLength + SecondsUnit.size() + MaxBusTimeTextLength + 1 +
         2 * LineEnd.size() + ChannelsPerBlock * longestChannelLine + LineEnd.size() + RuleWidth +
         2 * LineEnd.size();
}();

// The fixed texts of a block's tail for one data page: everything after the bus-time text that
// is not a value, and the channels whose values stand between them.
struct PageTail {
  std::vector<int> Channels;
  std::vector<std::string> Texts;  // Texts[i] comes before the value of Channels[i], the last after
};

// The tails of pages 0 to 28 and, last, the tail of the pages that list no channel.
const std::vector<PageTail>& PageTails() {
  static const std::vector<PageTail> tails = [] {
    std::vector<PageTail> all;
    for (int page = 0; page <= core::ChannelCount; ++page) {
      PageTail tail;
      std::string text = "]";
      text.append(LineEnd).append(LineEnd);
      // Only the page's first six indices that exist: a page number from 9 up would run past the
      // last channel, so its block lists fewer (or no) channels rather than invented ones.
      for (int step = 0; step < ChannelsPerBlock; ++step) {
        const int index = page + step * ChannelStep;
        if (index >= core::ChannelCount) break;
        const core::ChannelInfo& channel = core::Channels[static_cast<std::size_t>(index)];
        text.append(channel.Name).append(ChannelSeparator);
        tail.Channels.push_back(index);
        tail.Texts.push_back(std::exchange(text, {}));
        // A blank also before an empty unit, so such a line ends with a blank.
        text.append(" ").append(channel.Unit).append(LineEnd);
      }
      text.append(LineEnd).append(RuleWidth, '-').append(LineEnd).append(LineEnd);
      tail.Texts.push_back(std::move(text));
      all.push_back(std::move(tail));
    }
    return all;
  }();
  return tails;
}

// The tail of AppendTlmFrameTail for a frame of bus time `busTime` and page `page`, the value of
// each channel `channel` listed written by `writeChannel(at, channel)` into room for `valueRoom`
// bytes. Written in place into room for the longest tail, then cut back: the fixed
// texts between the values come ready-made for the page.
template <typename Out, typename WriteChannel>
void AppendTail(Out& out, std::int64_t busTime, int page, std::size_t valueRoom,
                WriteChannel&& writeChannel) {
  const std::vector<PageTail>& tails = PageTails();
  const PageTail& tail =
      tails[page >= 0 && page < core::ChannelCount ? static_cast<std::size_t>(page)
                                                   : tails.size() - 1];
  const std::size_t room = TailRoomBesidesValues + ChannelsPerBlock * valueRoom;
  core::AppendWritten(out, room, [&](char* at) {
    at = WriteText(at, BusTimeLabel);
    at = WriteInteger(at, busTime);
    at = WriteText(at, SecondsUnit);
    at = core::WriteBusTime(at, busTime);
    for (std::size_t i = 0; i < tail.Channels.size(); ++i) {
      at = WriteText(at, tail.Texts[i]);
      at = writeChannel(at, tail.Channels[i]);
    }
    return WriteText(at, tail.Texts.back());
  });
}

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
  AppendTail(out, record.BusTime, page, MaxValueTextLength + decimalSeparator.size(),
             [&](char* at, int channel) {
               return WriteValueText(at, record.Values[static_cast<std::size_t>(channel)],
                                     decimalSeparator);
             });
}

void AppendTlmFrameTail(core::TextBuffer& out, const core::RawFrame& frame,
                        core::ValueTextWriter& values) {
  AppendTail(out, frame.BusTime, frame.Page, values.Room(),
             [&](char* at, int channel) { return values.WriteChannel(at, frame, channel); });
}

void TlmFrameFormatter::FramePiece(std::string_view piece) {
  if (head_.size() < core::DecodedFrameTextLength) {
    head_.append(piece.substr(0, core::DecodedFrameTextLength - head_.size()));
  }
  out_.Append(piece);
}

void TlmFrameFormatter::FrameEnd() {
  out_.Append(LineEnd);
  AppendTlmFrameTail(out_, core::ReadRawFrame(head_), values_);
  head_.clear();
  ++framesEnded_;
}

void TlmFrameFormatter::Clear() {
  out_.Clear();
  framesEnded_ = 0;
}

std::string FramesSavedText(std::int64_t count, std::string_view reportPath) {
  std::string text;
  AppendInteger(text, count);
  text += " frames saved to ";
  text += PrintableName(reportPath);
  return text;
}

}  // namespace core
