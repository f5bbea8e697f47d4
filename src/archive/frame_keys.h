#pragma once

// The frames an archive holds, found by their identity, in memory.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/frame_decoder.h"

namespace archive {

// The identity of a frame: its first 17 bytes as the decoder reads them (FrameBytesOf), which
// hold its bus time, page and every decoded field.
using FrameKey = std::array<char, core::DecodedFrameBytes>;

// FrameKey of frame bytes (FrameBytesOf always gives at least 17).
FrameKey KeyOfBytes(std::string_view bytes);

// The archive's frames by identity, so that an import asks SQLite nothing to tell a new frame from
// a known one, and the archive needs no index beside its rows (an index on 17 bytes would make it
// half as large again). One flat table with open addressing: a lookup is about one cache miss,
// where a node-based map costs several and an allocation per frame. About 64 bytes a frame.
class FrameKeys {
 public:
  // The id (1 or more) of the frame with identity `key`, or nothing.
  std::optional<std::int64_t> Find(const FrameKey& key) const;
  // Adds a frame the table does not hold yet; `id` is 1 or more.
  void Add(const FrameKey& key, std::int64_t id);
  // Makes room for `count` frames in all, so that adding them rehashes nothing.
  void Reserve(std::size_t count);
  void Clear();
  std::size_t Size() const { return size_; }

 private:
  struct Slot {
    FrameKey Key{};
    std::int64_t Id = 0;  // 0: empty
  };
  std::size_t SlotOf(const FrameKey& key) const;
  void Grow();
  void Rehash(std::size_t capacity);

  std::vector<Slot> slots_;  // a power of two of them, at most half full
  std::size_t size_ = 0;
};

}  // namespace archive
