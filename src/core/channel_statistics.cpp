#include "core/channel_statistics.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/channel_names.h"
#include "core/value_text.h"

namespace core {

namespace {

// 128-bit unsigned integers (a compiler extension of GCC and clang).
__extension__ using Uint128 = unsigned __int128;

constexpr int MantissaBits = 53;       // a double's significant bits, the hidden one included
constexpr int LowestExponent = -1074;  // the weight of the last bit of the smallest subnormal

// Adds `value` into `words` from word `index` on, carrying as far as needed.
template <std::size_t Size>
void AddAt(std::array<std::uint64_t, Size>& words, std::size_t index, std::uint64_t value) {
  for (; value != 0 && index < Size; ++index) {
    words[index] += value;
    value = words[index] < value ? 1 : 0;
  }
}

// Bit `bit` (0 the least significant) of the number held in `words`.
template <std::size_t Size>
bool BitAt(const std::array<std::uint64_t, Size>& words, int bit) {
  return ((words[static_cast<std::size_t>(bit / 64)] >> (bit % 64)) & 1) != 0;
}

// True when any bit below `bit` is set.
template <std::size_t Size>
bool AnyBitBelow(const std::array<std::uint64_t, Size>& words, int bit) {
  const auto whole = static_cast<std::size_t>(bit / 64);
  for (std::size_t i = 0; i < whole; ++i) {
    if (words[i] != 0) return true;
  }
  const int part = bit % 64;
  return part != 0 && (words[whole] & ((std::uint64_t{1} << part) - 1)) != 0;
}

// The 64 bits of `words` from bit `bit` up (bits beyond the top read as 0).
template <std::size_t Size>
std::uint64_t BitsFrom(const std::array<std::uint64_t, Size>& words, int bit) {
  const auto index = static_cast<std::size_t>(bit / 64);
  const int part = bit % 64;
  const std::uint64_t low = words[index] >> part;
  if (part == 0 || index + 1 == Size) return low;
  return low | (words[index + 1] << (64 - part));
}

}  // namespace

void ExactSum::Add(double term) {
  const auto bits = std::bit_cast<std::uint64_t>(term);
  const auto biasedExponent = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  // term = mantissa x 2^(shift + LowestExponent): a normal double has the hidden bit, a
  // subnormal one the exponent of the smallest normal one.
  int shift = 0;
  if (biasedExponent != 0) {
    mantissa |= std::uint64_t{1} << 52;
    shift = biasedExponent - 1;
  }
  if (mantissa == 0) return;
  auto& words = (bits >> 63) != 0 ? negative_ : positive_;
  const auto index = static_cast<std::size_t>(shift / 64);
  const int part = shift % 64;
  AddAt(words, index, mantissa << part);
  if (part != 0) AddAt(words, index + 1, mantissa >> (64 - part));
}

void ExactSum::Add(const ExactSum& other) {
  for (std::size_t i = 0; i < Words; ++i) {
    AddAt(positive_, i, other.positive_[i]);
    AddAt(negative_, i, other.negative_[i]);
  }
}

double ExactSum::Quotient(std::int64_t count) const {
  // The magnitude of the sum, positive minus negative, and its sign.
  const bool negative = std::lexicographical_compare(positive_.rbegin(), positive_.rend(),
                                                     negative_.rbegin(), negative_.rend());
  const auto& larger = negative ? negative_ : positive_;
  const auto& smaller = negative ? positive_ : negative_;
  std::array<std::uint64_t, Words> magnitude{};
  std::uint64_t borrow = 0;
  for (std::size_t i = 0; i < Words; ++i) {
    const std::uint64_t subtrahend = smaller[i] + borrow;
    borrow = (subtrahend < borrow || larger[i] < subtrahend) ? 1 : 0;
    magnitude[i] = larger[i] - subtrahend;
  }

  // The whole quotient, word by word from the top, and the remainder.
  const auto divisor = static_cast<std::uint64_t>(count);
  std::array<std::uint64_t, Words> quotient{};
  std::uint64_t remainder = 0;
  for (std::size_t i = Words; i-- > 0;) {
    const Uint128 dividend = (Uint128{remainder} << 64) | magnitude[i];
    quotient[i] = static_cast<std::uint64_t>(dividend / divisor);
    remainder = static_cast<std::uint64_t>(dividend % divisor);
  }

  // Keep the top 53 bits of the quotient (or all of it when shorter: the result is then a
  // subnormal or of the lowest binade, whose last bit weighs 2^-1074) and round on what is cut off.
  int length = 0;
  for (std::size_t i = Words; i-- > 0;) {
    if (quotient[i] != 0) {
      length = static_cast<int>(i) * 64 + 64 - std::countl_zero(quotient[i]);
      break;
    }
  }
  const int cut = std::max(0, length - MantissaBits);
  std::uint64_t kept = BitsFrom(quotient, cut) & ((std::uint64_t{1} << MantissaBits) - 1);
  bool half = false;  // what is cut off is exactly one half of the last kept bit
  bool aboveHalf = false;
  if (cut > 0) {
    const bool rest = AnyBitBelow(quotient, cut - 1) || remainder != 0;
    half = BitAt(quotient, cut - 1) && !rest;
    aboveHalf = BitAt(quotient, cut - 1) && rest;
  } else {
    const Uint128 twice = Uint128{remainder} * 2;
    half = twice == divisor;
    aboveHalf = twice > divisor;
  }
  if (aboveHalf || (half && (kept & 1) != 0)) ++kept;  // 2^53 is still exact
  const double result = std::ldexp(static_cast<double>(kept), cut + LowestExponent);
  return negative ? -result : result;
}

void ChannelStatistics::Add(const ChannelValue& value, std::int64_t frameNumber) {
  if (!IsReading(value)) return;
  const double number = NumericValue(value);
  if (count_ == 0 || number < NumericValue(minimum_) ||
      (number == NumericValue(minimum_) && frameNumber < minimumFrame_)) {
    minimum_ = value;
    minimumFrame_ = frameNumber;
  }
  if (count_ == 0 || number > NumericValue(maximum_) ||
      (number == NumericValue(maximum_) && frameNumber < maximumFrame_)) {
    maximum_ = value;
    maximumFrame_ = frameNumber;
  }
  ++count_;
  sum_.Add(number);  // an integer reading is a double exactly
}

void ChannelStatistics::Merge(const ChannelStatistics& later) {
  if (later.count_ == 0) return;
  // Equal extremes keep the lower frame: this one's, as its frames come first.
  if (count_ == 0 || NumericValue(later.minimum_) < NumericValue(minimum_)) {
    minimum_ = later.minimum_;
    minimumFrame_ = later.minimumFrame_;
  }
  if (count_ == 0 || NumericValue(later.maximum_) > NumericValue(maximum_)) {
    maximum_ = later.maximum_;
    maximumFrame_ = later.maximumFrame_;
  }
  count_ += later.count_;
  sum_.Add(later.sum_);
}

std::optional<double> ChannelStatistics::Mean() const {
  if (count_ == 0) return std::nullopt;
  return sum_.Quotient(count_);
}

void FrameStatistics::AddFrame(const FrameRecord& record, std::int64_t frameNumber) {
  for (std::size_t channel = 0; channel < channels_.size(); ++channel) {
    channels_[channel].Add(record.Values[channel], frameNumber);
  }
}

ChannelStatistics GatherChannelStatistics(const FrameTable& frames, int channel) {
  ChannelStatistics statistics;
  for (int frame = 1; frame <= frames.Count(); ++frame) {
    statistics.Add(frames.Value(frame, channel), frame);
  }
  return statistics;
}

void AppendStatisticsCsv(std::string& out, const FrameStatistics& statistics) {
  out.append("channel,count,min,min_frame,max,max_frame,mean\n");
  for (int channel = 0; channel < ChannelCount; ++channel) {
    const ChannelStatistics& own = statistics.Channel(channel);
    out.append(ChannelColumnName(channel));
    out.push_back(',');
    AppendInteger(out, own.Count());
    if (const std::optional<double> mean = own.Mean()) {
      out.push_back(',');
      AppendValueText(out, own.Minimum(), ".");
      out.push_back(',');
      AppendInteger(out, own.MinimumFrame());
      out.push_back(',');
      AppendValueText(out, own.Maximum(), ".");
      out.push_back(',');
      AppendInteger(out, own.MaximumFrame());
      out.push_back(',');
      AppendValueText(out, *mean, ".");
    } else {
      out.append(",,,,,");
    }
    out.push_back('\n');
  }
}

}  // namespace core
