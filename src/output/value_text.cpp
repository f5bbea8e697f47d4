#include "output/value_text.h"

#include <array>
#include <charconv>

namespace output {

namespace {

void AppendInteger(std::string& out, std::int32_t value) {
  std::array<char, 12> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  out.append(digits.data(), result.ptr);
}

void AppendDouble(std::string& out, double value, std::string_view decimalSeparator) {
  // The "general" format with 15 significant digits is printf's %.15g: fixed notation unless the
  // exponent is below -4 or at least 15, trailing zeros removed, at least two exponent digits.
  std::array<char, 32> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value,
                                    std::chars_format::general, 15);
  for (const char* c = text.data(); c != result.ptr; ++c) {
    if (*c == '.') {
      out.append(decimalSeparator);
    } else {
      out.push_back(*c == 'e' ? 'E' : *c);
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
