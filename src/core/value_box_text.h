#pragma once

// What the frame view writes into a channel's value box, decided without touching a widget.

#include <string>
#include <string_view>

#include "core/channels.h"

namespace core {

// The change one ShowFrame makes to a value box.
struct ValueBoxUpdate {
  enum class Action { Set, Clear, Keep };
  Action What = Action::Keep;
  std::string Text;  // for Set

  friend bool operator==(const ValueBoxUpdate&, const ValueBoxUpdate&) = default;
};

// The value with exactly two decimals, "0.00" style: at least one digit before the separator, no
// digit grouping, a minus sign only when the rounded value is not zero (-0.004 gives "0.00").
// Rounding is that of the exact binary value to the nearest hundredth.
std::string TwoDecimalText(double value, std::string_view decimalSeparator);

// The state text of status channel 20 or 28 for `state`, or an empty view when it has none.
// Channel 20: 0 "DISABLED", 1 "DUTY CYCLE", 2 "REL TIME MODE", 3 "ABS TIME MODE".
// Channel 28: 0 "CHARGING", 1 "FULL", 2 "DISCHARGING >7.5V", 3 "DISCHARGING 7.7-7.3V",
// 4 "DISCHARGING <7.3V".
std::string_view StateText(int channel, std::int32_t state);

// The update of the value box of `channel` for `value`:
// - an absent value follows the hold rule: Keep while "Show all Values" (`showAll`) is on, else
//   Clear; this holds for every channel, the status channels 20 and 28 included;
// - channels 20 and 28: NotInPage clears the box; a state with a text sets that text; any other
//   number sets its decimal digits;
// - the calibrated channels: the value with two decimals (TwoDecimalText);
// - the other channels: the integer's decimal digits.
ValueBoxUpdate ValueBoxUpdateFor(int channel, const core::ChannelValue& value, bool showAll,
                                 std::string_view decimalSeparator);

}  // namespace core
