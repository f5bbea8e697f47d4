/*
 * Maps channel indices to the names that files use and back: trimmed names drop the padding
 * blanks, column names add the unit in brackets, and ChannelsNamed matches user text against both
 * forms in any case.
 */
#include "core/channel_names.h"

#include <algorithm>
#include <cctype>

#include "core/channels.h"

namespace core {

std::string_view TrimmedChannelName(int channel) {
  const std::string_view name = Channels[static_cast<std::size_t>(channel)].Name;
  // For a name of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the result
  // is empty.
  return name.substr(0, name.find_last_not_of(' ') + 1);
}

std::string ChannelColumnName(int channel) {
  std::string name(TrimmedChannelName(channel));
  const std::string_view unit = Channels[static_cast<std::size_t>(channel)].Unit;
  if (!unit.empty()) name.append(" [").append(unit).append("]");
  return name;
}

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative
           // values.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::vector<int> ChannelsNamed(std::string_view name) {
  while (!name.empty() && std::isspace(static_cast<unsigned char>(name.front())) != 0) {
    name.remove_prefix(1);
  }
  while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())) != 0) {
    name.remove_suffix(1);
  }
  std::vector<int> named;
  for (int channel = 0; channel < ChannelCount; ++channel) {
    // Both forms are tried because trimmed names repeat across channels, so one name can give
    // several channels.
    if (SameIgnoringCase(name, ChannelColumnName(channel)) ||
        SameIgnoringCase(name, TrimmedChannelName(channel))) {
      named.push_back(channel);
    }
  }
  return named;
}

}  // namespace core
