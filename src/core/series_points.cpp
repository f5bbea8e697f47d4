#include "core/series_points.h"

#include <algorithm>
#include <utility>

namespace core {

SeriesPoints::SeriesPoints(const FrameTable& table, int channel,
                           std::optional<ChannelLimits> limits)
    : table_(&table), channel_(channel), limits_(std::move(limits)), envelope_(1) {}

void SeriesPoints::AddToBlock(EnvelopeLevel& level, std::size_t block, bool starts, double lowest,
                              double highest, std::uint8_t levels) {
  if (starts) {
    level.Lowest.push_back(lowest);
    level.Highest.push_back(highest);
    level.Levels.push_back(levels);
    return;
  }
  level.Lowest[block] = std::min(level.Lowest[block], lowest);
  level.Highest[block] = std::max(level.Highest[block], highest);
  level.Levels[block] |= levels;
}

void SeriesPoints::Append(int row, const ChannelValue& value) {
  if (pointRows_.empty() && static_cast<std::size_t>(row) != size_ + 1) {
    // The first row without a point: from here on each point's row is kept.
    pointRows_.reserve(size_ + 1);
    for (std::size_t i = 1; i <= size_; ++i) pointRows_.push_back(static_cast<int>(i));
  }
  if (!pointRows_.empty()) pointRows_.push_back(row);
  const double number = NumericValue(value);
  const std::uint8_t levels =
      limits_ ? static_cast<std::uint8_t>(1U << LevelOfValue(value)) : std::uint8_t{0};
  const std::size_t block = size_ >> BlockBits;
  AddToBlock(envelope_.front(), block, (size_ & ((std::size_t{1} << BlockBits) - 1)) == 0, number,
             number, levels);
  ++size_;
}

void SeriesPoints::Finish(std::shared_ptr<const std::vector<int>> rowFrames) {
  rowFrames_ = std::move(rowFrames);
  pointRows_.shrink_to_fit();
  // Each level above from the one below, until one block covers every point.
  envelope_.resize(1);
  while (envelope_.back().Lowest.size() > 1) {
    EnvelopeLevel above;
    const EnvelopeLevel& below = envelope_.back();
    for (std::size_t k = 0; k < below.Lowest.size(); ++k) {
      AddToBlock(above, k >> BlockBits, (k & ((std::size_t{1} << BlockBits) - 1)) == 0,
                 below.Lowest[k], below.Highest[k], below.Levels[k]);
    }
    envelope_.push_back(std::move(above));
  }
}

int SeriesPoints::FrameOf(std::size_t i) const {
  const std::size_t row = pointRows_.empty() ? i : static_cast<std::size_t>(pointRows_[i] - 1);
  return (*rowFrames_)[row];
}

PlotPoint SeriesPoints::operator[](std::size_t i) const {
  const int frame = FrameOf(i);
  const int row = pointRows_.empty() ? static_cast<int>(i) + 1 : pointRows_[i];
  return {row, frame, table_->BusTime(frame), NumericValue(table_->Value(frame, channel_))};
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

int SeriesPoints::LevelAt(std::size_t i, std::size_t end) const {
  int level = 0;
  while (level < static_cast<int>(envelope_.size())) {
    const int bits = BlockBits * (level + 1);
    const std::size_t span = std::size_t{1} << bits;
    if ((i & (span - 1)) != 0 || i + span > end) break;
    ++level;
  }
  return level;
}

template <class BlockMay, class PointIs>
std::size_t SeriesPoints::FirstWhere(std::size_t begin, std::size_t end, BlockMay blockMay,
                                     PointIs pointIs) const {
  std::size_t i = begin;
  while (i < end) {
    // The largest whole block from i on: skipped when nothing in it can be what is looked for,
    // else looked into, one level down at a time.
    int level = LevelAt(i, end);
    while (level > 0 && blockMay(level, i >> (BlockBits * level))) --level;
    if (level > 0) {
      i += std::size_t{1} << (BlockBits * level);
      continue;
    }
    if (pointIs(i)) return i;
    ++i;
  }
  return end;
}

PointExtremes SeriesPoints::Extremes(std::size_t begin, std::size_t end) const {
  // The smallest and largest value over the whole blocks and the loose points of the stretch,
  // then the first point that has each.
  double lowest = ValueAt(begin);
  double highest = lowest;
  for (std::size_t i = begin; i < end;) {
    const int level = LevelAt(i, end);
    if (level == 0) {
      const double value = ValueAt(i);
      lowest = std::min(lowest, value);
      highest = std::max(highest, value);
      ++i;
      continue;
    }
    const EnvelopeLevel& blocks = envelope_[static_cast<std::size_t>(level - 1)];
    const std::size_t block = i >> (BlockBits * level);
    lowest = std::min(lowest, blocks.Lowest[block]);
    highest = std::max(highest, blocks.Highest[block]);
    i += std::size_t{1} << (BlockBits * level);
  }
  const auto lowestAt = FirstWhere(
      begin, end,
      [&](int level, std::size_t block) {
        return envelope_[static_cast<std::size_t>(level - 1)].Lowest[block] <= lowest;
      },
      [&](std::size_t i) { return ValueAt(i) <= lowest; });
  const auto highestAt = FirstWhere(
      begin, end,
      [&](int level, std::size_t block) {
        return envelope_[static_cast<std::size_t>(level - 1)].Highest[block] >= highest;
      },
      [&](std::size_t i) { return ValueAt(i) >= highest; });
  return {lowestAt, highestAt};
}

std::size_t SeriesPoints::FirstAtLevel(std::size_t begin, std::size_t end,
                                       std::uint8_t level) const {
  if (!limits_) return level == static_cast<std::uint8_t>(LimitLevel::Green) ? begin : end;
  const auto bit = static_cast<std::uint8_t>(1U << level);
  return FirstWhere(
      begin, end,
      [&](int envelopeLevel, std::size_t block) {
        return (envelope_[static_cast<std::size_t>(envelopeLevel - 1)].Levels[block] & bit) != 0;
      },
      [&](std::size_t i) { return LevelOf(i) == level; });
}

}  // namespace core
