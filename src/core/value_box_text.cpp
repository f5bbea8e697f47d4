#include "core/value_box_text.h"

#include <array>
#include <charconv>
#include <cmath>

#include "core/status_states.h"

namespace core {

namespace {

bool IsStatusChannel(int channel) {
  return channel == core::PowerMngmtChannel || channel == core::BatteryChargeChannel;
}

std::string TwoDecimalText(double value, std::string_view decimalSeparator) {
  std::array<char, 400> digits{};  // room for the largest double in fixed notation
  auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                              std::chars_format::fixed, 2);
  std::string_view text(digits.data(), static_cast<std::size_t>(result.ptr - digits.data()));
  if (text == "-0.00") text.remove_prefix(1);
  std::string out;
  const std::size_t point = text.find('.');
  out.append(text.substr(0, point)).append(decimalSeparator).append(text.substr(point + 1));
  return out;
}

std::string NumberText(const core::ChannelValue& value, std::string_view decimalSeparator) {
  if (const auto* integer = std::get_if<std::int32_t>(&value)) return std::to_string(*integer);
  return TwoDecimalText(std::get<double>(value), decimalSeparator);
}

}  // namespace

ValueBoxUpdate ValueBoxUpdateFor(int channel, const core::ChannelValue& value, bool showAll,
                                 std::string_view decimalSeparator) {
  using Action = ValueBoxUpdate::Action;
  if (!core::IsPresent(value)) return {showAll ? Action::Keep : Action::Clear, {}};
  if (IsStatusChannel(channel)) {
    if (core::IsNotInPage(value)) return {Action::Clear, {}};
    if (const auto* state = std::get_if<std::int32_t>(&value)) {
      const std::string_view text = StateText(channel, *state);
      if (!text.empty()) return {Action::Set, std::string(text)};
    }
  }
  return {Action::Set, NumberText(value, decimalSeparator)};
}

}  // namespace core
