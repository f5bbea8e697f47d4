#include "output/value_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace output {

namespace {

void AppendInteger(std::string& out, std::int32_t value) {
  std::array<char, 12> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  out.append(digits.data(), result.ptr);
}

// The significant digits of a double and its decimal exponent: value = d1.d2d3...dn x 10^Exponent.
struct DecimalDigits {
  bool Negative = false;
  std::array<char, 24> Digits{};
  int Count = 0;
  int Exponent = 0;
};

// Reads to_chars' scientific form "[-]d[.ddd]e(+|-)xx" into digits and exponent, dropping
// trailing zeros of the mantissa.
DecimalDigits ParseScientific(const char* first, const char* last) {
  DecimalDigits parsed;
  if (*first == '-') {
    parsed.Negative = true;
    ++first;
  }
  for (; first != last && *first != 'e'; ++first) {
    if (*first != '.') parsed.Digits[static_cast<std::size_t>(parsed.Count++)] = *first;
  }
  std::from_chars(first + 1 + (first[1] == '+' ? 1 : 0), last, parsed.Exponent);
  while (parsed.Count > 1 && parsed.Digits[static_cast<std::size_t>(parsed.Count - 1)] == '0') {
    --parsed.Count;
  }
  return parsed;
}

// The digits of `value` rounded to 15 significant digits. The shortest digits that read back as
// `value` are found first: when there are at most 15 of them they are the 15-digit rounding too,
// since a double lies within half a unit in its 16th significant digit of its shortest form.
// That holds for normal doubles; subnormals are less precise. Longer forms and subnormals take
// the slower exact rounding to 15 digits.
DecimalDigits FifteenDigits(double value) {
  std::array<char, 32> text{};
  char* const first = text.data();
  char* const last = text.data() + text.size();
  if (value == 0.0 || std::abs(value) >= std::numeric_limits<double>::min()) {
    const auto shortest = std::to_chars(first, last, value, std::chars_format::scientific);
    DecimalDigits digits = ParseScientific(first, shortest.ptr);
    if (digits.Count <= 15) return digits;
  }
  const auto rounded = std::to_chars(first, last, value, std::chars_format::scientific, 14);
  return ParseScientific(first, rounded.ptr);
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

void AppendValueText(std::string& out, const decoding::ChannelValue& value,
                     std::string_view decimalSeparator) {
  if (const auto* integer = std::get_if<std::int32_t>(&value)) {
    AppendInteger(out, *integer);
  } else if (const auto* real = std::get_if<double>(&value)) {
    AppendDouble(out, *real, decimalSeparator);
  }
}

std::string ValueText(const decoding::ChannelValue& value, std::string_view decimalSeparator) {
  std::string text;
  AppendValueText(text, value, decimalSeparator);
  return text;
}

}  // namespace output
