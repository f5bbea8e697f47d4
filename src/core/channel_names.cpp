#include "core/channel_names.h"

#include "core/channels.h"

namespace core {

std::string_view TrimmedChannelName(int channel) {
  const std::string_view name = Channels[static_cast<std::size_t>(channel)].Name;
  return name.substr(0, name.find_last_not_of(' ') + 1);
}

std::string ChannelColumnName(int channel) {
  std::string name(TrimmedChannelName(channel));
  const std::string_view unit = Channels[static_cast<std::size_t>(channel)].Unit;
  if (!unit.empty()) name.append(" [").append(unit).append("]");
  return name;
}

}  // namespace core
