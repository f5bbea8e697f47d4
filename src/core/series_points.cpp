/*
 * Builds the points of charted channels from a frame table and answers questions about them
 * without copying values out of the table. GatherSeriesPoints reads every frame once, splitting
 * the frames among threads into parts that start on 16-frame blocks. Each part records which
 * frames carry each channel and, with several channels, which carry any of them, and it fills its
 * first-level envelope blocks. The parts' frame lists are then joined and the upper envelope
 * levels are folded up from the first. SeriesPoints reads each point back through FrameOf, while
 * Extremes and FirstAtLevel walk the envelope through FirstWhere and LevelAt to skip blocks that
 * cannot hold the answer.
 */
#include "core/series_points.h"

#include <algorithm>
#include <array>
#include <limits>
#include <thread>
#include <utility>

#include "core/frame_decoder.h"

namespace core {

namespace {

// This is the start value of an empty block's Lowest, and negated of its Highest, so that any min
// or max with a real value replaces it.
constexpr double Infinity = std::numeric_limits<double>::infinity();

// The frames one thread of GatherSeriesPoints reads: a whole number of first-level blocks.
struct Part {
  // First = 1 with Last = 0 is an empty range until GatherSeriesPoints sets both.
  int First = 1;
  int Last = 0;
  // Of each series: how many frames from First on carry its channel, each of them, while listed;
  // a series whose frames so far are every frame from First on lists none (Count alone says it).
  struct Frames {
    std::vector<int> Listed;
    std::size_t Count = 0;
    bool Listing = false;

    // Frames must arrive in rising order. While they run first, first + 1, and so on, nothing is
    // stored. The first gap turns listing on and writes out the run so far. With first 1, adding
    // 1, 2 and 3 keeps Count 3 and no list; adding 5 then lists 1, 2, 3, 5 with Count 4.
    void Add(int frame, int first) {
      if (!Listing && frame - first != static_cast<int>(Count)) {
        Listing = true;
        Listed.reserve(Count + 1);
        for (int f = first; f < first + static_cast<int>(Count); ++f) Listed.push_back(f);
      }
      if (Listing) Listed.push_back(frame);
      ++Count;
    }
    // Appends either the list or, while not listing, the run first .. first + Count - 1.
    void AppendTo(std::vector<int>& all, int first) const {
      if (Listing) {
        all.insert(all.end(), Listed.begin(), Listed.end());
      } else {
        for (int f = first; f < first + static_cast<int>(Count); ++f) all.push_back(f);
      }
    }
  };
  std::vector<Frames> Series;
  Frames Rows;
  ChannelStatistics Statistics;
};

// The frames of every part, in order, as one list, where framesOf(part) gives a part's; none
// when that is every frame of the table.
template <class FramesOf>
std::shared_ptr<const std::vector<int>> JoinFrames(const std::vector<Part>& parts, int count,
                                                   FramesOf framesOf) {
  std::size_t total = 0;
  for (const Part& part : parts) total += framesOf(part).Count;
  // Parts hold distinct frames of 1..count, so a total equal to count means every frame is
  // present. The list would then be 1, 2, ..., count, and null stands for it.
  if (total == static_cast<std::size_t>(count)) return nullptr;
  auto all = std::make_shared<std::vector<int>>();
  all->reserve(total);
  for (const Part& part : parts) framesOf(part).AppendTo(*all, part.First);
  return all;
}

}  // namespace

int SeriesPoints::FrameOf(std::size_t i) const {
  // Without a list, point i is frame i + 1.
  return frames_ ? (*frames_)[i] : static_cast<int>(i) + 1;
}

std::size_t SeriesPoints::PointOfFrame(int frame) const {
  // The joined list is rising because parts are joined in order, so lower_bound gives the exact
  // index of a frame that carries the channel.
  if (!frames_) return static_cast<std::size_t>(frame - 1);
  return static_cast<std::size_t>(std::lower_bound(frames_->begin(), frames_->end(), frame) -
                                  frames_->begin());
}

int SeriesPoints::RowOf(std::size_t i, int frame) const {
  // When the series has a point in every row, the row is just the point number from 1.
  if (rowsArePoints_) return static_cast<int>(i) + 1;
  // No row list means every frame is a row, so the row number is the frame number.
  if (!rowFrames_) return frame;
  // Otherwise the row is the frame's place in the shared row list, counted from 1.
  return static_cast<int>(std::lower_bound(rowFrames_->begin(), rowFrames_->end(), frame) -
                          rowFrames_->begin()) +
         1;
}

PlotPoint SeriesPoints::operator[](std::size_t i) const {
  const int frame = FrameOf(i);
  return {RowOf(i, frame), frame, table_->BusTime(frame),
          NumericValue(table_->Value(frame, channel_))};
}

double SeriesPoints::XAt(std::size_t i, bool alongBusTime) const {
  const int frame = FrameOf(i);
  return alongBusTime ? static_cast<double>(table_->BusTime(frame))
                      : static_cast<double>(RowOf(i, frame));
}

double SeriesPoints::ValueAt(std::size_t i) const {
  return NumericValue(table_->Value(FrameOf(i), channel_));
}

std::uint8_t SeriesPoints::LevelOfValue(const ChannelValue& value) const {
  if (!limits_ || !IsReading(value)) return static_cast<std::uint8_t>(LimitLevel::Green);
  return static_cast<std::uint8_t>(Classify(*limits_, value).Level);
}

std::uint8_t SeriesPoints::LevelOf(std::size_t i) const {
  return LevelOfValue(table_->Value(FrameOf(i), channel_));
}

// The level climbs while the next level's block starting at this frame is aligned (frame - 1 is a
// multiple of its span) and ends by `last`, never above the levels built. With frame 257 and last
// 1000, start 256 fits a 16-block (ending at 272) and a 256-block (ending at 512). It is not a
// multiple of 4096, so the level is 2: frames 257..512.
int SeriesPoints::LevelAt(int frame, int last) const {
  const auto start = static_cast<std::size_t>(frame - 1);
  int level = 0;
  while (level < static_cast<int>(envelope_.size())) {
    const std::size_t span = std::size_t{1} << (BlockBits * (level + 1));
    if ((start & (span - 1)) != 0 || start + span > static_cast<std::size_t>(last)) break;
    ++level;
  }
  return level;
}

template <class BlockMay, class FrameIs>
int SeriesPoints::FirstWhere(int first, int last, BlockMay blockMay, FrameIs frameIs) const {
  int frame = first;
  while (frame <= last) {
    // The largest whole block from this frame on: skipped when nothing in it can be what is
    // looked for, else looked into, one level down at a time.
    int level = LevelAt(frame, last);
    // The loop descends while the block may hold a match. A smaller block at the same start is
    // also aligned and within `last`, so each level tried is a whole block.
    while (level > 0 && blockMay(level, static_cast<std::size_t>(frame - 1) >> (BlockBits * level)))
      --level;
    // blockMay ruled this block out, so all 16^level of its frames are jumped; the next turn
    // recomputes the largest block from there.
    if (level > 0) {
      frame += 1 << (BlockBits * level);
      continue;
    }
    // At level 0 the frame is tested alone, so frameIs itself must reject frames that do not carry
    // the channel.
    if (frameIs(frame)) return frame;
    ++frame;
  }
  return 0;
}

PointExtremes SeriesPoints::Extremes(std::size_t begin, std::size_t end) const {
  // The smallest and largest value over the whole blocks and the loose frames of the stretch,
  // then the first point that has each.
  const int first = FrameOf(begin);
  // end - 1 is the last point, so begin < end is required. Frames between first and last that lack
  // the channel fail IsPresent, or hold ±infinity in the envelope.
  const int last = FrameOf(end - 1);
  double lowest = Infinity;
  double highest = -Infinity;
  // The first pass finds only the extreme values, from whole blocks where one fits and from single
  // frames elsewhere.
  for (int frame = first; frame <= last;) {
    const int level = LevelAt(frame, last);
    if (level == 0) {
      const ChannelValue value = table_->Value(frame, channel_);
      if (IsPresent(value)) {
        lowest = std::min(lowest, NumericValue(value));
        highest = std::max(highest, NumericValue(value));
      }
      ++frame;
      continue;
    }
    const EnvelopeLevel& blocks = envelope_[static_cast<std::size_t>(level - 1)];
    const std::size_t block = static_cast<std::size_t>(frame - 1) >> (BlockBits * level);
    lowest = std::min(lowest, blocks.Lowest[block]);
    highest = std::max(highest, blocks.Highest[block]);
    frame += 1 << (BlockBits * level);
  }
  const auto valueIs = [&](int frame, auto holds) {
    const ChannelValue value = table_->Value(frame, channel_);
    return IsPresent(value) && holds(NumericValue(value));
  };
  // The second pass finds the first frame holding the minimum, entering only blocks whose Lowest
  // reaches it, since no other block can contain such a frame.
  const int lowestFrame = FirstWhere(
      first, last,
      [&](int level, std::size_t block) {
        return envelope_[static_cast<std::size_t>(level - 1)].Lowest[block] <= lowest;
      },
      [&](int frame) { return valueIs(frame, [&](double v) { return v <= lowest; }); });
  // The same search for the maximum enters only blocks whose Highest reaches the found highest.
  const int highestFrame = FirstWhere(
      first, last,
      [&](int level, std::size_t block) {
        return envelope_[static_cast<std::size_t>(level - 1)].Highest[block] >= highest;
      },
      [&](int frame) { return valueIs(frame, [&](double v) { return v >= highest; }); });
  return {PointOfFrame(lowestFrame), PointOfFrame(highestFrame)};
}

std::size_t SeriesPoints::FirstAtLevel(std::size_t begin, std::size_t end,
                                       std::uint8_t level) const {
  if (begin >= end) return end;
  // Without limits every point is green, so the first point answers for Green and there is none
  // for any other level.
  if (!limits_) return level == static_cast<std::uint8_t>(LimitLevel::Green) ? begin : end;
  // Each block's Levels byte sets this bit when any of its points has the level; blocks without
  // the bit are skipped.
  const auto bit = static_cast<std::uint8_t>(1U << level);
  const int found = FirstWhere(
      FrameOf(begin), FrameOf(end - 1),
      [&](int envelopeLevel, std::size_t block) {
        return (envelope_[static_cast<std::size_t>(envelopeLevel - 1)].Levels[block] & bit) != 0;
      },
      [&](int frame) {
        const ChannelValue value = table_->Value(frame, channel_);
        return IsPresent(value) && LevelOfValue(value) == level;
      });
  // FirstWhere returns 0 when no frame matched.
  return found == 0 ? end : PointOfFrame(found);
}

std::vector<SeriesPoints> GatherSeriesPoints(const FrameTable& table, std::span<const int> channels,
                                             std::span<const std::optional<ChannelLimits>> limits,
                                             ChannelStatistics* firstStatistics, int threads) {
  const int count = table.Count();
  const std::size_t blocks =
      count > 0 ? (static_cast<std::size_t>(count - 1) >> SeriesPoints::BlockBits) + 1 : 0;
  std::vector<SeriesPoints> series(channels.size());
  for (std::size_t s = 0; s < channels.size(); ++s) {
    SeriesPoints& one = series[s];
    one.table_ = &table;
    one.channel_ = channels[s];
    if (s < limits.size()) one.limits_ = limits[s];
    // Level 1 is sized here, before the threads start, so the threads only write disjoint entries
    // of it and never resize it.
    one.envelope_.resize(1);
    one.envelope_[0].Lowest.assign(blocks, Infinity);
    one.envelope_[0].Highest.assign(blocks, -Infinity);
    one.envelope_[0].Levels.assign(blocks, 0);
  }

  // The frames shared out among the threads, a whole number of first-level blocks each; a small
  // table is read on this thread alone.
  constexpr int FramesPerThreadAtLeast = 1 << 18;
  // There is one part per 2^18 frames, at least one part and at most `threads`.
  const int partCount = std::clamp(count / FramesPerThreadAtLeast, 1, std::max(threads, 1));
  std::vector<Part> parts(static_cast<std::size_t>(partCount));
  const int blockFrames = 1 << SeriesPoints::BlockBits;
  // The share is rounded up to a multiple of 16 so that every part starts on a first-level block
  // and no two threads fill the same block. With 1,000,000 frames and 8 threads there are 3 parts,
  // and 333333 rounds to 333344: frames 1..333344, 333345..666688 and 666689..1000000.
  const int share = (count / partCount + blockFrames - 1) / blockFrames * blockFrames;
  for (int p = 0; p < partCount; ++p) {
    Part& part = parts[static_cast<std::size_t>(p)];
    part.First = p * share + 1;
    // The last part takes whatever remains up to count.
    part.Last = p + 1 == partCount ? count : std::min(count, (p + 1) * share);
    part.Series.resize(channels.size());
  }
  // What a frame of each data page holds of each channel: the page alone says whether it carries
  // the channel, and whether it holds the NotInPage marker whatever its fields. Such frames are
  // passed over, or counted, without working out a value.
  enum class OnPage : std::uint8_t { Absent, NoReading, Read };
  std::vector<std::array<OnPage, 256>> onPage(series.size());
  for (std::size_t s = 0; s < series.size(); ++s) {
    for (int page = 0; page < 256; ++page) {
      // Only the page is set, so RawChannelValue answers from the page alone; the table is looked
      // up below by table.Page(frame).
      RawFrame frame;
      frame.Page = page;
      const ChannelValue value = RawChannelValue(frame, series[s].channel_);
      onPage[s][static_cast<std::size_t>(page)] = !IsPresent(value)    ? OnPage::Absent
                                                  : IsNotInPage(value) ? OnPage::NoReading
                                                                       : OnPage::Read;
    }
  }
  const auto read = [&](Part& part) {
    // Each first-level block's extremes gathered here, and stored once the block is read.
    struct Extremes {
      double Lowest;
      double Highest;
      std::uint8_t Levels;
    };
    std::vector<Extremes> open(series.size());
    // Blocks are read one at a time, 16 frames each, and a part's last block may be shorter.
    for (int start = part.First; start <= part.Last; start += blockFrames) {
      std::fill(open.begin(), open.end(), Extremes{Infinity, -Infinity, 0});
      for (int frame = start; frame <= std::min(part.Last, start + blockFrames - 1); ++frame) {
        // This records whether any of the channels is on this frame, which makes the frame a chart
        // row.
        bool carried = false;
        const auto page = static_cast<std::size_t>(table.Page(frame));
        for (std::size_t s = 0; s < series.size(); ++s) {
          const OnPage holds = onPage[s][page];
          if (holds == OnPage::Absent) continue;
          carried = true;
          part.Series[s].Add(frame, part.First);
          const SeriesPoints& one = series[s];
          if (holds == OnPage::NoReading) {
            // A point that is no reading: green, and left out of the statistics.
            open[s].Lowest = std::min(open[s].Lowest, NotInPage);
            open[s].Highest = std::max(open[s].Highest, NotInPage);
            if (one.limits_) open[s].Levels |= 1U << static_cast<unsigned>(LimitLevel::Green);
            continue;
          }
          // The table's cheap reads: a frame's values are worked out without its line.
          const ChannelValue value = table.Value(frame, one.channel_);
          const double number = NumericValue(value);
          open[s].Lowest = std::min(open[s].Lowest, number);
          open[s].Highest = std::max(open[s].Highest, number);
          if (one.limits_)
            open[s].Levels |= static_cast<std::uint8_t>(1U << one.LevelOfValue(value));
          // Only the first series feeds the statistics, each part into its own object, and the
          // objects are merged once the threads end.
          if (s == 0 && firstStatistics != nullptr) part.Statistics.Add(value, frame);
        }
        // A single series keeps no rows, because its rows are its points.
        if (carried && series.size() > 1) part.Rows.Add(frame, part.First);
      }
      // start - 1 is a multiple of 16, so this is the block's index in level 1.
      const std::size_t block = static_cast<std::size_t>(start - 1) >> SeriesPoints::BlockBits;
      for (std::size_t s = 0; s < series.size(); ++s) {
        SeriesPoints::EnvelopeLevel& first = series[s].envelope_[0];
        first.Lowest[block] = open[s].Lowest;
        first.Highest[block] = open[s].Highest;
        first.Levels[block] = open[s].Levels;
      }
    }
  };
  {
    std::vector<std::jthread> helpers;
    // Part 0 is read on this thread. Leaving the block joins every jthread, so all parts are
    // complete before anything below reads them.
    for (std::size_t p = 1; p < parts.size(); ++p) helpers.emplace_back(read, std::ref(parts[p]));
    read(parts[0]);
  }

  if (firstStatistics != nullptr) {
    for (const Part& part : parts) firstStatistics->Merge(part.Statistics);
  }
  const std::shared_ptr<const std::vector<int>> rows =
      series.size() > 1
          ? JoinFrames(parts, count,
                       [](const Part& part) -> const Part::Frames& { return part.Rows; })
          : nullptr;
  std::size_t rowCount = 0;
  // This is zero with a single series, where Rows is never added to.
  for (const Part& part : parts) rowCount += part.Rows.Count;
  for (std::size_t s = 0; s < series.size(); ++s) {
    SeriesPoints& one = series[s];
    one.frames_ = JoinFrames(
        parts, count, [s](const Part& part) -> const Part::Frames& { return part.Series[s]; });
    for (const Part& part : parts) one.size_ += part.Series[s].Count;
    // With one series, its own frames serve as its rows.
    one.rowFrames_ = series.size() > 1 ? rows : one.frames_;
    // A series' frames are a subset of the rows, so an equal count means it has a point in every
    // row.
    one.rowsArePoints_ = series.size() == 1 || one.size_ == rowCount;
    // Each level above from the one below, until one block covers every frame.
    while (one.envelope_.back().Lowest.size() > 1) {
      const SeriesPoints::EnvelopeLevel& below = one.envelope_.back();
      SeriesPoints::EnvelopeLevel above;
      // There is one block above per 16 below, rounded up, and folding stops at a single block. An
      // empty table leaves level 1 with no blocks and builds no further level.
      const std::size_t size = ((below.Lowest.size() - 1) >> SeriesPoints::BlockBits) + 1;
      above.Lowest.assign(size, Infinity);
      above.Highest.assign(size, -Infinity);
      above.Levels.assign(size, 0);
      for (std::size_t k = 0; k < below.Lowest.size(); ++k) {
        const std::size_t block = k >> SeriesPoints::BlockBits;
        above.Lowest[block] = std::min(above.Lowest[block], below.Lowest[k]);
        above.Highest[block] = std::max(above.Highest[block], below.Highest[k]);
        above.Levels[block] |= below.Levels[k];
      }
      one.envelope_.push_back(std::move(above));
    }
  }
  return series;
}

}  // namespace core
