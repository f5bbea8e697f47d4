#include "core/series_points.h"

#include <algorithm>
#include <utility>

namespace core {

SeriesPoints::SeriesPoints(const FrameTable& table, int channel,
                           std::shared_ptr<const std::vector<int>> rowFrames,
                           std::vector<int> pointRows, std::optional<ChannelLimits> limits)
    : table_(&table),
      channel_(channel),
      rowFrames_(std::move(rowFrames)),
      pointRows_(std::move(pointRows)),
      size_(pointRows_.empty() ? rowFrames_->size() : pointRows_.size()),
      limits_(std::move(limits)) {
  BuildEnvelope();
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

void SeriesPoints::BuildEnvelope() {
  envelope_.clear();
  if (size_ <= 1) return;
  // Level 1 from the points, in one pass over the table.
  const std::size_t blocks = ((size_ - 1) >> BlockBits) + 1;
  EnvelopeLevel first;
  first.Lowest.resize(blocks);
  first.Highest.resize(blocks);
  first.Levels.assign(blocks, 0);
  for (std::size_t i = 0; i < size_; ++i) {
    const ChannelValue value = table_->Value(FrameOf(i), channel_);
    const double number = NumericValue(value);
    const std::size_t block = i >> BlockBits;
    if ((i & ((std::size_t{1} << BlockBits) - 1)) == 0) {
      first.Lowest[block] = number;
      first.Highest[block] = number;
    } else {
      first.Lowest[block] = std::min(first.Lowest[block], number);
      first.Highest[block] = std::max(first.Highest[block], number);
    }
    if (limits_) first.Levels[block] |= static_cast<std::uint8_t>(1U << LevelOfValue(value));
  }
  envelope_.push_back(std::move(first));
  // Each level above from the one below, until one block covers every point.
  while (envelope_.back().Lowest.size() > 1) {
    const EnvelopeLevel& below = envelope_.back();
    const std::size_t count = ((below.Lowest.size() - 1) >> BlockBits) + 1;
    EnvelopeLevel above;
    above.Lowest.resize(count);
    above.Highest.resize(count);
    above.Levels.assign(count, 0);
    for (std::size_t k = 0; k < below.Lowest.size(); ++k) {
      const std::size_t block = k >> BlockBits;
      const bool starts = (k & ((std::size_t{1} << BlockBits) - 1)) == 0;
      above.Lowest[block] =
          starts ? below.Lowest[k] : std::min(above.Lowest[block], below.Lowest[k]);
      above.Highest[block] =
          starts ? below.Highest[k] : std::max(above.Highest[block], below.Highest[k]);
      above.Levels[block] |= below.Levels[k];
    }
    envelope_.push_back(std::move(above));
  }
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
