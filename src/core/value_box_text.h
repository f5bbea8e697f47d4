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

// The update of the value box of `channel` for `value`:
// - an absent value follows the hold rule: Keep while "Show all Values" (`showAll`) is on, else
//   Clear; this holds for every channel, the status channels 20 and 28 included;
// - channels 20 and 28: NotInPage clears the box; a state with a text (StateText) sets that text;
//   any other number sets its decimal digits;
// - the calibrated channels: the value with exactly two decimals, "0.00" style: at least one digit
//   before `decimalSeparator`, no digit grouping, a minus sign only when the rounded value is not
//   zero (-0.004 gives "0.00"); the exact binary value is rounded to the nearest hundredth;
// - the other channels: the integer's decimal digits.
ValueBoxUpdate ValueBoxUpdateFor(int channel, const core::ChannelValue& value, bool showAll,
                                 std::string_view decimalSeparator);

// The digits after the decimal separator that the value box of `channel` (0..28) shows for a
// number: 2 for a calibrated channel, 0 for the others.
int ValueBoxDecimals(int channel);

// `value` rounded to the nearest number with `decimals` digits (0..17; others are clamped) after
// `decimalSeparator`, as the value boxes write theirs: at least one digit before the separator,
// no digit grouping, no separator for 0 decimals, a minus sign only when the rounded value is not
// zero.
std::string FixedDecimalText(double value, int decimals, std::string_view decimalSeparator);

}  // namespace core
