#pragma once

// The name that stands for a channel in files: CSV headings and the limits file.

#include <string>
#include <string_view>
#include <vector>

namespace core {

// The name of channel `channel` (0..ChannelCount-1) without the blanks that pad it to the report's
// column: "Solar Panel 1", "Startup Counter".
std::string_view TrimmedChannelName(int channel);

// The column name of channel `channel` (0..ChannelCount-1): its trimmed name, followed for a
// channel with a unit by a blank and the unit in square brackets
// ("Solar Panel 1 [mA]", "Solar Panel 1 [C]", "Startup Counter"). The 29 names differ from each
// other and hold no comma, quote or line end.
std::string ChannelColumnName(int channel);

// The channels that `name` names: those whose column name (ChannelColumnName), or trimmed name
// without the unit (TrimmedChannelName), equals `name` in any case, blanks around it ignored.
// "battery voltage" and "Battery Voltage [V]" give channel 16; "Solar Panel 1" gives both
// channels of that name (0 and 4); an unknown name gives none.
std::vector<int> ChannelsNamed(std::string_view name);

}  // namespace core
