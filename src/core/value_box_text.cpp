/*
 * Decides the text of a value box. An absent value follows the showAll hold rule. On status
 * channels 20 and 28, a state number becomes its StateText. Every other value becomes its integer
 * digits, or two decimals through FixedDecimalText, which formats with to_chars in fixed notation
 * and then swaps the '.' for the given separator.
 */
#include "core/value_box_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "core/status_states.h"

namespace core {

namespace {

bool IsStatusChannel(int channel) {
  return channel == core::PowerMngmtChannel || channel == core::BatteryChargeChannel;
}

std::string NumberText(const core::ChannelValue& value, std::string_view decimalSeparator) {
  if (const auto* integer = std::get_if<std::int32_t>(&value)) return std::to_string(*integer);
  return FixedDecimalText(std::get<double>(value), 2, decimalSeparator);
}

}  // namespace

ValueBoxUpdate ValueBoxUpdateFor(int channel, const core::ChannelValue& value, bool showAll,
                                 std::string_view decimalSeparator) {
  using Action = ValueBoxUpdate::Action;
  // This test comes first, so an absent value on a status channel also keeps or clears by showAll.
  if (!core::IsPresent(value)) return {showAll ? Action::Keep : Action::Clear, {}};
  if (IsStatusChannel(channel)) {
    if (core::IsNotInPage(value)) return {Action::Clear, {}};
    if (const auto* state = std::get_if<std::int32_t>(&value)) {
      const std::string_view text = StateText(channel, *state);
      // A state with no text, such as 7 on channel 20, falls through and shows its digits.
      if (!text.empty()) return {Action::Set, std::string(text)};
    }
  }
  return {Action::Set, NumberText(value, decimalSeparator)};
}

int ValueBoxDecimals(int channel) {
  return core::Channels[static_cast<std::size_t>(channel)].Kind == ValueKind::Calibrated ? 2 : 0;
}

std::string FixedDecimalText(double value, int decimals, std::string_view decimalSeparator) {
  std::array<char, 420> digits{};  // room for the largest double in fixed notation
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                    std::chars_format::fixed, std::clamp(decimals, 0, 17));
  std::string_view text(digits.data(), static_cast<std::size_t>(result.ptr - digits.data()));
  // A value that rounds to zero is written without its sign: "-0.00" is "0.00".
  if (text.starts_with('-') && text.find_first_not_of("0.", 1) == std::string_view::npos) {
    text.remove_prefix(1);
  }
  const std::size_t point = text.find('.');
  // With 0 decimals there is no point, so the separator is never inserted.
  if (point == std::string_view::npos) return std::string(text);
  std::string out;
  // For 3.14159 with 2 decimals and ",", "3.14" becomes "3,14".
  out.append(text.substr(0, point)).append(decimalSeparator).append(text.substr(point + 1));
  return out;
}

}  // namespace core
