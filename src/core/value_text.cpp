#include "core/value_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace core {

namespace {

// The significant digits of a double and its decimal exponent: value = d1.d2d3...dn x 10^Exponent.
struct DecimalDigits {
  bool Negative = false;
  std::array<char, 24> Digits{};
  int Count = 0;
  int Exponent = 0;
};

// Reads to_chars' scientific form "[-]d[.ddd]e(+|-)xx[x]" into digits and exponent, dropping
// trailing zeros of the mantissa. Runs once per calibrated value of a report: kept to plain loops.
DecimalDigits ParseScientific(const char* first, const char* last) {
  DecimalDigits parsed;
  if (*first == '-') {
    parsed.Negative = true;
    ++first;
  }
  const char* e = last - 1;
  while (*e != 'e') --e;
  int exponent = 0;
  for (const char* c = e + 2; c != last; ++c) exponent = exponent * 10 + (*c - '0');
  parsed.Exponent = e[1] == '-' ? -exponent : exponent;
  parsed.Digits[0] = *first;
  parsed.Count = 1;
  if (first + 1 != e) {  // "d.ddd": the digits after the point
    const auto fraction = static_cast<std::size_t>(e - (first + 2));
    std::memcpy(parsed.Digits.data() + 1, first + 2, fraction);
    parsed.Count += static_cast<int>(fraction);
  }
  while (parsed.Count > 1 && parsed.Digits[static_cast<std::size_t>(parsed.Count - 1)] == '0') {
    --parsed.Count;
  }
  return parsed;
}

// "00" to "99": two digits at a time.
constexpr std::array<char, 200> DigitPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t n = 0; n < 100; ++n) {
    pairs[2 * n] = static_cast<char>('0' + n / 10);
    pairs[2 * n + 1] = static_cast<char>('0' + n % 10);
  }
  return pairs;
}();

// Writes the `count` lowest decimal digits of `value`, zero-padded, to out[0..count).
void WriteDigits(char* out, std::uint64_t value, int count) {
  char* at = out + count;
  while (at - out >= 2) {
    at -= 2;
    std::memcpy(at, &DigitPairs[static_cast<std::size_t>(value % 100) * 2], 2);
    value /= 100;
  }
  if (at != out) *--at = static_cast<char>('0' + value % 10);
}

// 128-bit unsigned integers (a compiler extension of GCC and clang).
__extension__ using Uint128 = unsigned __int128;

constexpr std::uint64_t FifteenDigitFloor = 100'000'000'000'000;  // 10^14
constexpr std::uint64_t FifteenDigitCeiling = 10 * FifteenDigitFloor;

// |value| x 10^power rounded to the nearest integer, an exact tie to the even one, computed
// exactly in integers: |value| = mantissa x 2^exponent, so the product is
// mantissa x 5^power x 2^(exponent + power). `value` is normal and power is 0 to 19, so the
// product of mantissa and 5^power fits in 97 bits and the shift stays below 128.
std::uint64_t RoundedScaled(double value, int power) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const int exponent = static_cast<int>((bits >> 52) & 0x7FF) - 1075;
  static constexpr auto PowersOfFive = [] {
    std::array<std::uint64_t, 20> powers{};
    powers[0] = 1;
    for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 5;
    return powers;
  }();
  const Uint128 product = Uint128{mantissa} * PowersOfFive[static_cast<std::size_t>(power)];
  const int shift = exponent + power;
  if (shift >= 0) return static_cast<std::uint64_t>(product << shift);
  const int right = -shift;
  const Uint128 quotient = product >> right;
  const Uint128 remainder = product - (quotient << right);
  const Uint128 half = Uint128{1} << (right - 1);
  const bool up = remainder > half || (remainder == half && (quotient & 1) != 0);
  return static_cast<std::uint64_t>(quotient) + (up ? 1 : 0);
}

// The digits of `value` rounded to 15 significant digits, as printf's %.15g rounds them.
// Values from 1E-5 to below 1E15, every reading of a calibrated channel among them, are rounded
// exactly in integer arithmetic, which is several times faster than the library's exact
// formatting; all others (zero, tiny, huge, subnormal) go through that formatting.
DecimalDigits FifteenDigits(double value) {
  const double magnitude = std::abs(value);
  if (magnitude >= 1e-5 && magnitude < 1e15) {
    // Guess the decimal exponent from the binary one (78913 / 2^18 is just below log10(2)), then
    // correct it: the rounded digits must number exactly 15.
    const int binaryExponent =
        static_cast<int>((std::bit_cast<std::uint64_t>(value) >> 52) & 0x7FF) - 1023;
    int exponent = std::clamp((binaryExponent * 78913) >> 18, -5, 14);
    for (int attempt = 0; attempt < 3; ++attempt) {
      const std::uint64_t scaled = RoundedScaled(value, 14 - exponent);
      if (scaled >= FifteenDigitCeiling) {
        ++exponent;
      } else if (scaled < FifteenDigitFloor) {
        --exponent;
      } else {
        DecimalDigits digits;
        digits.Negative = value < 0;
        digits.Exponent = exponent;
        // The trailing zeros go before the digits are written; scaled has a leading digit.
        std::uint64_t significant = scaled;
        int count = 15;
        while (significant % 100 == 0) {
          significant /= 100;
          count -= 2;
        }
        if (significant % 10 == 0) {
          significant /= 10;
          --count;
        }
        WriteDigits(digits.Digits.data(), significant, count);
        digits.Count = count;
        return digits;
      }
      if (exponent < -5 || exponent > 14) break;
    }
  }
  std::array<char, 32> text{};
  const auto rounded = std::to_chars(text.data(), text.data() + text.size(), value,
                                     std::chars_format::scientific, 14);
  return ParseScientific(text.data(), rounded.ptr);
}

char* WriteDouble(char* at, double value, std::string_view decimalSeparator) {
  // Laid out as printf's %.15g: fixed notation unless the exponent is below -4 or at least 15,
  // no trailing zeros, an exponent of at least two digits. The longest: a sign, "0", the
  // separator, four zeros and 15 digits, or a sign, 15 digits with the separator, "E-308".
  const DecimalDigits decimal = FifteenDigits(value);
  const std::string_view digits(decimal.Digits.data(), static_cast<std::size_t>(decimal.Count));
  if (decimal.Negative) *at++ = '-';
  const int exponent = decimal.Exponent;
  if (exponent < -4 || exponent >= 15) {
    *at++ = digits.front();
    if (digits.size() > 1) at = WriteText(WriteText(at, decimalSeparator), digits.substr(1));
    *at++ = 'E';
    *at++ = exponent < 0 ? '-' : '+';
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 10) *at++ = '0';
    return std::to_chars(at, at + 3, magnitude).ptr;
  }
  if (exponent < 0) {
    *at++ = '0';
    at = WriteText(at, decimalSeparator);
    const auto zeros = static_cast<std::size_t>(-exponent - 1);
    std::memset(at, '0', zeros);
    return WriteText(at + zeros, digits);
  }
  const auto whole = static_cast<std::size_t>(exponent) + 1;
  if (digits.size() <= whole) {
    at = WriteText(at, digits);
    std::memset(at, '0', whole - digits.size());
    return at + (whole - digits.size());
  }
  at = WriteText(at, digits.substr(0, whole));
  return WriteText(WriteText(at, decimalSeparator), digits.substr(whole));
}

}  // namespace

char* WriteInteger(char* at, std::int64_t value) {
  std::uint64_t magnitude = static_cast<std::uint64_t>(value);
  if (value < 0) {
    *at++ = '-';
    magnitude = ~magnitude + 1;  // also right for the most negative value
  }
  if (magnitude < 100) {  // the usual case in a report: hours, minutes, small readings
    if (magnitude >= 10) *at++ = DigitPairs[magnitude * 2];
    *at++ = DigitPairs[magnitude * 2 + 1];
    return at;
  }
  // The number of digits, from the number of bits (1233 / 4096 is just above log10(2)) and one
  // comparison.
  static constexpr auto PowersOfTen = [] {
    std::array<std::uint64_t, 20> powers{};
    powers[0] = 1;
    for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
    return powers;
  }();
  const int guess = (static_cast<int>(std::bit_width(magnitude)) * 1233) >> 12;
  const int count = guess + (magnitude >= PowersOfTen[static_cast<std::size_t>(guess)] ? 1 : 0);
  WriteDigits(at, magnitude, count);
  return at + count;
}

char* WriteValueText(char* at, const core::ChannelValue& value, std::string_view decimalSeparator) {
  if (const auto* integer = std::get_if<std::int32_t>(&value)) return WriteInteger(at, *integer);
  if (const auto* real = std::get_if<double>(&value)) {
    return WriteDouble(at, *real, decimalSeparator);
  }
  return at;
}

namespace {
constexpr std::size_t TextsPerChannel = 1024;  // a power of two: the raw field's low bits
}

ValueTextWriter::ValueTextWriter(std::string_view decimalSeparator)
    : separator_(decimalSeparator),
      room_(std::max(MaxValueTextLength + separator_.size(), sizeof(Entry::Text))),
      entries_(ChannelCount * TextsPerChannel) {}

char* ValueTextWriter::WriteChannel(char* at, const core::RawFrame& frame, int channel) {
  return Write(at, frame, channel, false);
}

char* ValueTextWriter::WriteReading(char* at, const core::RawFrame& frame, int channel) {
  return Write(at, frame, channel, true);
}

char* ValueTextWriter::Write(char* at, const core::RawFrame& frame, int channel,
                             bool readingsOnly) {
  if (!core::CarriesChannel(frame, channel)) {
    // Absent, or NotInPage: no reading, and nothing to remember.
    return readingsOnly ? at
                        : WriteValueText(at, core::RawChannelValue(frame, channel), separator_);
  }
  const std::uint32_t raw = frame.Fields[static_cast<std::size_t>(channel / 4)];
  // An integer is written as fast as it would be copied.
  if (core::Channels[static_cast<std::size_t>(channel)].Kind == core::ValueKind::Raw) {
    return WriteInteger(at, raw);
  }
  Entry& entry =
      entries_[static_cast<std::size_t>(channel) * TextsPerChannel + (raw & (TextsPerChannel - 1))];
  if (entry.Length != 0 && entry.Raw == raw) {
    std::memcpy(at, entry.Text.data(), entry.Text.size());
    return at + entry.Length;
  }
  const core::ChannelValue value = core::ChannelValueOf(channel, raw);
  // A reading that happened to equal the NotInPage marker would count as none (IsReading); it is
  // not remembered, so a remembered text is always a reading's.
  if (core::IsNotInPage(value)) return readingsOnly ? at : WriteValueText(at, value, separator_);
  char* end = WriteDouble(at, std::get<double>(value), separator_);
  const auto length = static_cast<std::size_t>(end - at);
  if (length < entry.Text.size()) {
    entry.Raw = raw;
    entry.Length = static_cast<std::uint8_t>(length);
    std::memcpy(entry.Text.data(), at, length);
  }
  return end;
}

void AppendInteger(std::string& out, std::int64_t value) {
  AppendWritten(out, MaxValueTextLength, [value](char* at) { return WriteInteger(at, value); });
}

void AppendValueText(std::string& out, const core::ChannelValue& value,
                     std::string_view decimalSeparator) {
  AppendWritten(out, MaxValueTextLength + decimalSeparator.size(),
                [&](char* at) { return WriteValueText(at, value, decimalSeparator); });
}

char* TextBuffer::Reserve(std::size_t room) {
  if (capacity_ - size_ < room) {
    const std::size_t capacity = std::max(2 * capacity_, size_ + room);
    auto data = std::make_unique_for_overwrite<char[]>(capacity);
    if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
    data_ = std::move(data);
    capacity_ = capacity;
  }
  return data_.get() + size_;
}

std::string ValueText(const core::ChannelValue& value, std::string_view decimalSeparator) {
  std::string text;
  AppendValueText(text, value, decimalSeparator);
  return text;
}

}  // namespace core
