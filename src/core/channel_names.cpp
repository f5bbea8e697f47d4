#include "core/channel_names.h"

#include "core/channels.h"

namespace core {

std::string ChannelColumnName(int channel) {
  const ChannelInfo& info = Channels[static_cast<std::size_t>(channel)];
  std::string name(info.Name.substr(0, info.Name.find_last_not_of(' ') + 1));
  if (!info.Unit.empty()) name.append(" [").append(info.Unit).append("]");
  return name;
}

}  // namespace core
