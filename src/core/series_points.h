#pragma once

// The points of one charted channel, read from the frame table when asked for instead of copied
// out of it, with a min/max envelope that answers for a stretch of points without visiting them:
// a chart of ten million frames keeps four bytes a row and about one byte a point.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/channel_limits.h"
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

// The points of channel `Channel()` in the frames of a FrameTable, point i in row Rows()[...]: a
// random-access sequence of PlotPoint values, each worked out from the table when it is read. The
// table must stay as it is (frames may be added) while the points are in use.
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
  // No points yet of `channel` in the frames of `table`; `limits`, when given, sort the points
  // into levels (LevelOf). Append gives the points, Finish makes them readable.
  SeriesPoints(const FrameTable& table, int channel, std::optional<ChannelLimits> limits);

  // Adds the next point: the value `value` of this channel in the frame of chart row `row`
  // (from 1, after the row of the point before).
  void Append(int row, const ChannelValue& value);
  // Ends the points: `rowFrames` holds the frame number of each chart row, from row 1 on (shared
  // by the series of one chart); the envelope is completed.
  void Finish(std::shared_ptr<const std::vector<int>> rowFrames);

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
  // Of the points [begin, end), begin < end <= size(): the first with the smallest value and the
  // first with the largest.
  PointExtremes Extremes(std::size_t begin, std::size_t end) const;
  // The level of point i under the limits (LimitLevel as a number): Green without limits, and
  // for a value that is no reading (NotInPage).
  std::uint8_t LevelOf(std::size_t i) const;
  // The first of the points [begin, end) whose level is `level`; `end` when none is.
  std::size_t FirstAtLevel(std::size_t begin, std::size_t end, std::uint8_t level) const;

 private:
  // One level of the envelope: block k covers the points [k * 16^n, (k + 1) * 16^n) of level n
  // (from 1), the last block what is left.
  struct EnvelopeLevel {
    std::vector<double> Lowest;
    std::vector<double> Highest;
    std::vector<std::uint8_t> Levels;  // bit 1 << LimitLevel for each level a point has
  };
  static constexpr int BlockBits = 4;  // 16 points, or blocks, to a block of the level above

  int FrameOf(std::size_t i) const;
  std::uint8_t LevelOfValue(const ChannelValue& value) const;
  static void AddToBlock(EnvelopeLevel& level, std::size_t block, bool starts, double lowest,
                         double highest, std::uint8_t levels);
  // The highest envelope level n whose block starting at point i ends at or before `end`; 0 when
  // no block of level 1 does (i is then read point by point).
  int LevelAt(std::size_t i, std::size_t end) const;
  // The first of the points [begin, end) for which pointIs(i) holds, skipping every block for
  // which blockMay(level, block) is false.
  template <class BlockMay, class PointIs>
  std::size_t FirstWhere(std::size_t begin, std::size_t end, BlockMay blockMay,
                         PointIs pointIs) const;

  const FrameTable* table_ = nullptr;
  int channel_ = 0;
  std::shared_ptr<const std::vector<int>> rowFrames_;
  // The row of each point; empty while point i stands in row i + 1, as in a series found in every
  // row.
  std::vector<int> pointRows_;
  std::size_t size_ = 0;
  std::optional<ChannelLimits> limits_;
  std::vector<EnvelopeLevel> envelope_;  // envelope_[n - 1] is level n
};

}  // namespace core
