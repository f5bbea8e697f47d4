#pragma once

// The frames an archive holds, found by their identity, in memory.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "core/frame_decoder.h"

namespace archive {

// The identity of a frame: its first 17 bytes as the decoder reads them (FrameBytesOf), which
// hold its bus time, page and every decoded field.
using FrameKey = std::array<char, core::DecodedFrameBytes>;

// FrameKey of frame bytes (FrameBytesOf always gives at least 17).
FrameKey KeyOfBytes(std::string_view bytes);

// The archive's frames by identity, so that an import asks SQLite nothing to tell a new frame from
// a known one: a table lookup per frame keeps a million frames within a second or two, and the
// archive needs no index beside its rows. Costs about 60 bytes of memory a frame.
class FrameKeys {
 public:
  // The id of the frame with identity `key`, or nothing.
  std::optional<std::int64_t> Find(const FrameKey& key) const;
  void Add(const FrameKey& key, std::int64_t id);
  void Clear() { ids_.clear(); }
  std::size_t Size() const { return ids_.size(); }

 private:
  struct KeyHash {
    std::size_t operator()(const FrameKey& key) const noexcept;
  };
  std::unordered_map<FrameKey, std::int64_t, KeyHash> ids_;
};

}  // namespace archive
