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
        std::to_chars(digits.Digits.data(), digits.Digits.data() + 15, scaled);
        digits.Count = 15;
        while (digits.Count > 1 &&
               digits.Digits[static_cast<std::size_t>(digits.Count - 1)] == '0') {
          --digits.Count;
        }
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

void AppendDouble(std::string& out, double value, std::string_view decimalSeparator) {
  // Laid out as printf's %.15g: fixed notation unless the exponent is below -4 or at least 15,
  // no trailing zeros, an exponent of at least two digits.
  const DecimalDigits decimal = FifteenDigits(value);
  const std::string_view digits(decimal.Digits.data(), static_cast<std::size_t>(decimal.Count));
  if (decimal.Negative) out.push_back('-');
  const int exponent = decimal.Exponent;
  if (exponent < -4 || exponent >= 15) {
    out.push_back(digits.front());
    if (digits.size() > 1) out.append(decimalSeparator).append(digits.substr(1));
    out.push_back('E');
    out.push_back(exponent < 0 ? '-' : '+');
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 10) out.push_back('0');
    std::array<char, 4> exponentDigits{};
    const auto end = std::to_chars(exponentDigits.data(), exponentDigits.data() + 4, magnitude);
    out.append(exponentDigits.data(), end.ptr);
  } else if (exponent < 0) {
    out.push_back('0');
    out.append(decimalSeparator);
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out.append(digits);
  } else {
    const auto whole = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= whole) {
      out.append(digits);
      out.append(whole - digits.size(), '0');
    } else {
      out.append(digits.substr(0, whole));
      out.append(decimalSeparator);
      out.append(digits.substr(whole));
    }
  }
}

}  // namespace

void AppendInteger(std::string& out, std::int64_t value) {
  std::array<char, 20> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  out.append(digits.data(), result.ptr);
}

void AppendValueText(std::string& out, const core::ChannelValue& value,
                     std::string_view decimalSeparator) {
  if (const auto* integer = std::get_if<std::int32_t>(&value)) {
    AppendInteger(out, *integer);
  } else if (const auto* real = std::get_if<double>(&value)) {
    AppendDouble(out, *real, decimalSeparator);
  }
}

std::string ValueText(const core::ChannelValue& value, std::string_view decimalSeparator) {
  std::string text;
  AppendValueText(text, value, decimalSeparator);
  return text;
}

}  // namespace core
