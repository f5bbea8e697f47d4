/*
 * Turns the numeric state of the power-management or battery-charge channel into its display text.
 * Any other channel, a negative state or a state beyond its table gives an empty view.
 */
#include "core/status_states.h"

#include <array>
#include <cstddef>
#include <iterator>

#include "core/channels.h"

namespace core {

namespace {

// Indexed by the states' numbers.
constexpr std::array<std::string_view, 4> PowerModeTexts = {"DISABLED", "DUTY CYCLE",
                                                            "REL TIME MODE", "ABS TIME MODE"};
constexpr std::array<std::string_view, 5> BatteryChargeTexts = {
    "CHARGING", "FULL", "DISCHARGING >7.5V", "DISCHARGING 7.7-7.3V", "DISCHARGING <7.3V"};

}  // namespace

std::string_view StateText(int channel, std::int32_t state) {
  // Negative states are rejected before the cast, so the index cannot wrap to a huge value.
  if (state < 0) return {};
  const auto index = static_cast<std::size_t>(state);
  if (channel == PowerMngmtChannel && index < PowerModeTexts.size()) return PowerModeTexts[index];
  if (channel == BatteryChargeChannel && index < BatteryChargeTexts.size()) {
    return BatteryChargeTexts[index];
  }
  return {};
}

}  // namespace core
