#pragma once

// The report's text of a channel value, also used for the CSV.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/channels.h"

namespace core {

// Appends the text of `value` to `out`:
// - an integer: its decimal digits, with a minus sign when negative;
// - a double: rounded to 15 significant digits, in fixed notation without trailing zeros and
//   without the separator when no decimal follows ("8.16", "-0.001", "2"); "0" before the
//   separator below 1. Magnitudes below 1E-4 and from 1E15 on are written in exponent form: the
//   mantissa likewise, then "E", a sign and at least two digits ("1E-05", "1.5E+20").
//   `decimalSeparator` stands where the point would (the user's locale in the window, "." in CSV);
// - NoValue: nothing.
// Locale-free: the result never depends on the C locale.
void AppendValueText(std::string& out, const core::ChannelValue& value,
                     std::string_view decimalSeparator);

// Appends the decimal digits of `value`, with a minus sign when negative (no allocation).
void AppendInteger(std::string& out, std::int64_t value);

// The same text as a string of its own.
std::string ValueText(const core::ChannelValue& value, std::string_view decimalSeparator);

}  // namespace core
