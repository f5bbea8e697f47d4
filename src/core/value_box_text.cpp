#include "core/value_box_text.h"

#include <array>
#include <charconv>
#include <cmath>

namespace core {

namespace {

constexpr std::array<std::string_view, 4> PowerStates = {"DISABLED", "DUTY CYCLE", "REL TIME MODE",
                                                         "ABS TIME MODE"};
constexpr std::array<std::string_view, 5> ChargeStates = {
    "CHARGING", "FULL", "DISCHARGING >7.5V", "DISCHARGING 7.7-7.3V", "DISCHARGING <7.3V"};

bool IsStatusChannel(int channel) { return channel == 20 || channel == 28; }

std::string NumberText(const core::ChannelValue& value, std::string_view decimalSeparator) {
  if (const auto* integer = std::get_if<std::int32_t>(&value)) return std::to_string(*integer);
  return TwoDecimalText(std::get<double>(value), decimalSeparator);
}

}  // namespace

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

std::string_view StateText(int channel, std::int32_t state) {
  if (channel == 20 && state >= 0 && state < std::ssize(PowerStates))
    return PowerStates[std::size_t(state)];
  if (channel == 28 && state >= 0 && state < std::ssize(ChargeStates))
    return ChargeStates[std::size_t(state)];
  return {};
}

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
