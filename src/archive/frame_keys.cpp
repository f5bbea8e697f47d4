#include "archive/frame_keys.h"

#include <algorithm>
#include <functional>

namespace archive {

FrameKey KeyOfBytes(std::string_view bytes) {
  FrameKey key{};
  std::copy_n(bytes.begin(), std::min(bytes.size(), key.size()), key.begin());
  return key;
}

std::size_t FrameKeys::KeyHash::operator()(const FrameKey& key) const noexcept {
  return std::hash<std::string_view>{}(std::string_view(key.data(), key.size()));
}

std::optional<std::int64_t> FrameKeys::Find(const FrameKey& key) const {
  const auto found = ids_.find(key);
  if (found == ids_.end()) return std::nullopt;
  return found->second;
}

void FrameKeys::Add(const FrameKey& key, std::int64_t id) { ids_.emplace(key, id); }

}  // namespace archive
