/*
 * Keeps frame identities in one flat table with open addressing. SlotOf hashes a key and steps
 * forward slot by slot until it meets that key or an empty slot (id 0), and Find, Add and Rehash
 * all go through it. Add grows the table before it would pass half full, so a probe always reaches
 * an empty slot; Reserve sizes the table ahead for a known count.
 */
#include "archive/frame_keys.h"

#include <algorithm>
#include <cstring>

namespace archive {

namespace {

constexpr std::size_t FirstCapacity = 1024;

// Mixes the 17 bytes into a well-spread 64-bit number: bus times differ mostly in their low
// byte and pages in one byte, so every byte must reach every bit.
std::uint64_t HashOf(const FrameKey& key) {
  std::uint64_t first = 0;
  std::uint64_t second = 0;
  std::memcpy(&first, key.data(), 8);
  std::memcpy(&second, key.data() + 8, 8);
  std::uint64_t hash = (first ^ 0x9E3779B97F4A7C15u) * 0xBF58476D1CE4E5B9u;
  hash ^= (second + static_cast<unsigned char>(key[16])) * 0x94D049BB133111EBu;
  hash ^= hash >> 31;
  hash *= 0xD6E8FEB86659FD93u;
  return hash ^ (hash >> 32);
}

}  // namespace

FrameKey KeyOfBytes(std::string_view bytes) {
  FrameKey key{};
  std::copy_n(bytes.begin(), std::min(bytes.size(), key.size()), key.begin());
  return key;
}

std::size_t FrameKeys::SlotOf(const FrameKey& key) const {
  // The slot count is a power of two, so masking the hash picks a slot: 1024 slots give the mask
  // 1023.
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = static_cast<std::size_t>(HashOf(key)) & mask;
  while (slots_[slot].Id != 0 && slots_[slot].Key != key) slot = (slot + 1) & mask;
  return slot;
}

std::optional<std::int64_t> FrameKeys::Find(const FrameKey& key) const {
  if (slots_.empty()) return std::nullopt;
  const Slot& slot = slots_[SlotOf(key)];
  if (slot.Id == 0) return std::nullopt;
  return slot.Id;
}

void FrameKeys::Add(const FrameKey& key, std::int64_t id) {
  // Counts the new key before probing: with 1024 slots and 512 held, 2 * 513 > 1024, so the table
  // rehashes to 2048.
  if (2 * (size_ + 1) > slots_.size()) Grow();
  Slot& slot = slots_[SlotOf(key)];
  // A key already held keeps the count and only has its id replaced.
  if (slot.Id == 0) ++size_;
  slot = Slot{key, id};
}

void FrameKeys::Clear() {
  slots_.clear();
  size_ = 0;
}

void FrameKeys::Reserve(std::size_t count) {
  std::size_t capacity = std::max(FirstCapacity, slots_.size());
  while (capacity < 2 * count) capacity *= 2;
  if (capacity > slots_.size()) Rehash(capacity);
}

void FrameKeys::Grow() { Rehash(std::max(FirstCapacity, 2 * slots_.size())); }

void FrameKeys::Rehash(std::size_t capacity) {
  // The new, empty table is swapped in, and every occupied slot of the old one is probed into it
  // again.
  std::vector<Slot> old(capacity);
  old.swap(slots_);
  for (const Slot& slot : old) {
    if (slot.Id != 0) slots_[SlotOf(slot.Key)] = slot;
  }
}

}  // namespace archive
