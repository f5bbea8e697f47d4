#pragma once

// The states of the two status channels: what each number means and the text that shows it.

#include <cstdint>
#include <string_view>

namespace core {

// The payload power management mode, channel PowerMngmtChannel (20).
enum class PowerMode : std::int32_t {
  Disabled = 0,      // "DISABLED"
  DutyCycle = 1,     // "DUTY CYCLE"
  RelativeTime = 2,  // "REL TIME MODE"
  AbsoluteTime = 3,  // "ABS TIME MODE"
};

// The battery's charge state, channel BatteryChargeChannel (28).
enum class BatteryCharge : std::int32_t {
  Charging = 0,              // "CHARGING"
  Full = 1,                  // "FULL"
  DischargingAbove7_5V = 2,  // "DISCHARGING >7.5V"
  Discharging7_7To7_3V = 3,  // "DISCHARGING 7.7-7.3V"
  DischargingBelow7_3V = 4,  // "DISCHARGING <7.3V"
};

// The state text of status channel 20 or 28 for `state`, as the comments above give them, or an
// empty view for any other channel and for a number that is no state of the channel.
std::string_view StateText(int channel, std::int32_t state);

}  // namespace core
