#pragma once

// The points of one charted channel, read from the frame table when asked for instead of copied
// out of it, with a min/max envelope that answers for a stretch of points without visiting them:
// a chart of ten million frames keeps four bytes a row and about one byte a point.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "core/channel_limits.h"
#include "core/channel_statistics.h"
#include "core/frame_table.h"

namespace core {

// One charted value and where it came from.
struct PlotPoint {
  int Row;               // the chart row, from 1; the same row means the same frame in every series
  int Frame;             // the frame number the value came from
  std::int32_t BusTime;  // that frame's bus time in seconds
  double Value;          // the channel's value as a double
};

// Of a stretch of points, the first with the smallest value and the first with the largest.
struct PointExtremes {
  std::size_t Lowest;
  std::size_t Highest;
};

// The points of one channel in the frames of a FrameTable, in frame order: a random-access
// sequence of PlotPoint values, each worked out from the table when it is read. What is kept is
// the frames the points come from (nothing while that is every frame), the chart's rows, and an
// envelope of the values over blocks of 16, 256, 4096, ... frames. The table must stay as it is
// (frames may be added) while the points are in use. Made by GatherSeriesPoints.
class SeriesPoints {
 public:
  // Reads point i of a SeriesPoints; what begin() and end() give.
  class Iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = PlotPoint;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = PlotPoint;

    Iterator() = default;
    Iterator(const SeriesPoints* points, std::size_t index) : points_(points), index_(index) {}
    PlotPoint operator*() const { return (*points_)[index_]; }
    PlotPoint operator[](difference_type n) const { return *(*this + n); }
    Iterator& operator++() { return *this += 1; }
    Iterator operator++(int) { return std::exchange(*this, *this + 1); }
    Iterator& operator--() { return *this -= 1; }
    Iterator operator--(int) { return std::exchange(*this, *this - 1); }
    Iterator& operator+=(difference_type n) {
      index_ = static_cast<std::size_t>(static_cast<difference_type>(index_) + n);
      return *this;
    }
    Iterator& operator-=(difference_type n) { return *this += -n; }
    friend Iterator operator+(Iterator it, difference_type n) { return it += n; }
    friend Iterator operator+(difference_type n, Iterator it) { return it += n; }
    friend Iterator operator-(Iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const Iterator& a, const Iterator& b) {
      return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
    }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.index_ == b.index_; }
    friend auto operator<=>(const Iterator& a, const Iterator& b) { return a.index_ <=> b.index_; }

   private:
    const SeriesPoints* points_ = nullptr;
    std::size_t index_ = 0;
  };

  SeriesPoints() = default;

  int Channel() const { return channel_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  PlotPoint operator[](std::size_t i) const;
  PlotPoint front() const { return (*this)[0]; }
  PlotPoint back() const { return (*this)[size_ - 1]; }
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, size_}; }

  // The value of point i, without the rest of the point.
  double ValueAt(std::size_t i) const;
  // Where point i stands along a chart's horizontal axis, without the rest of the point: its row,
  // or its bus time when `alongBusTime`.
  double XAt(std::size_t i, bool alongBusTime) const;
  // Of the points [begin, end), begin < end <= size(): the first with the smallest value and the
  // first with the largest.
  PointExtremes Extremes(std::size_t begin, std::size_t end) const;
  // The level of point i under the series' limits (LimitLevel as a number): Green without limits,
  // and for a value that is no reading (NotInPage).
  std::uint8_t LevelOf(std::size_t i) const;
  // The first of the points [begin, end) whose level is `level`; `end` when none is.
  std::size_t FirstAtLevel(std::size_t begin, std::size_t end, std::uint8_t level) const;

  // One level of the envelope: block k of level n (from 1) covers the frames [k * 16^n + 1,
  // (k + 1) * 16^n]; a block without a point has Lowest +infinity and Highest -infinity.
  struct EnvelopeLevel {
    std::vector<double> Lowest;
    std::vector<double> Highest;
    std::vector<std::uint8_t> Levels;  // bit 1 << LimitLevel for each level a point has
  };
  static constexpr int BlockBits = 4;  // 16 frames, or blocks, to a block of the level above

 private:
  friend std::vector<SeriesPoints> GatherSeriesPoints(
      const FrameTable& table, std::span<const int> channels,
      std::span<const std::optional<ChannelLimits>> limits, ChannelStatistics* firstStatistics,
      int threads);

  int FrameOf(std::size_t i) const;
  // The row of point i, the point of frame `frame`.
  int RowOf(std::size_t i, int frame) const;
  // The point of frame `frame`, a frame that carries the channel.
  std::size_t PointOfFrame(int frame) const;
  std::uint8_t LevelOfValue(const ChannelValue& value) const;
  // The highest envelope level n whose block starting after frame `frame` - 1 ends at or before
  // frame `last`; 0 when no block of level 1 does (the frame is then read alone).
  int LevelAt(int frame, int last) const;
  // The first of the frames [first, last] that carries the channel and for which
  // frameIs(frame) holds, skipping every block for which blockMay(level, block) is false; 0 for
  // none.
  template <class BlockMay, class FrameIs>
  int FirstWhere(int first, int last, BlockMay blockMay, FrameIs frameIs) const;

  const FrameTable* table_ = nullptr;
  int channel_ = 0;
  std::size_t size_ = 0;
  // The frame of each point; none while each frame 1..size() carries a point.
  std::shared_ptr<const std::vector<int>> frames_;
  // The frame of each chart row, shared by the series of one chart; none while row r is frame r.
  std::shared_ptr<const std::vector<int>> rowFrames_;
  bool rowsArePoints_ = true;  // point i stands in row i + 1
  std::optional<ChannelLimits> limits_;
  std::vector<EnvelopeLevel> envelope_;  // envelope_[n - 1] is level n
};

// The points of `channels` over the frames of `table`, one series per channel in the order
// given, each with the limits at the same place in `limits` (none where it is shorter); the
// chart's rows are the frames that carry at least one of the channels. With `firstStatistics`,
// the statistics of the first channel over every frame are gathered into it on the way
// (GatherChannelStatistics). The frames are read once, shared out among `threads` threads.
std::vector<SeriesPoints> GatherSeriesPoints(const FrameTable& table, std::span<const int> channels,
                                             std::span<const std::optional<ChannelLimits>> limits,
                                             ChannelStatistics* firstStatistics, int threads);

}  // namespace core
