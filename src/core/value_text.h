#pragma once

// The report's text of a channel value, also used for the CSV.

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/channels.h"
#include "core/frame_decoder.h"

namespace core {

// Appends the text of `value` to `out`:
// - an integer: its decimal digits, with a minus sign when negative;
// - a double: rounded to 15 significant digits, in fixed notation without trailing zeros and
//   without the separator when no decimal follows ("8.16", "-0.001", "2"); "0" before the
//   separator below 1. Magnitudes below 1E-4 and from 1E15 on are written in exponent form: the
//   mantissa likewise, then "E", a sign and at least two digits ("1E-05", "1.5E+20").
//   `decimalSeparator` stands where the point would (the user's locale in the window, "." in CSV);
// - NoValue: nothing.
// Locale-free: the result never depends on the C locale.
void AppendValueText(std::string& out, const core::ChannelValue& value,
                     std::string_view decimalSeparator);

// Appends the decimal digits of `value`, with a minus sign when negative (no allocation).
void AppendInteger(std::string& out, std::int64_t value);

// The most bytes a value text takes besides its decimal separator: 20 for an integer, 21 for a
// double.
inline constexpr std::size_t MaxValueTextLength = 21;

// The same texts written at `at`, for writers that make room for a whole line at once: `at` has
// room for MaxValueTextLength bytes (WriteValueText: plus the separator). Each returns the end of
// what it wrote.
char* WriteValueText(char* at, const core::ChannelValue& value, std::string_view decimalSeparator);
char* WriteInteger(char* at, std::int64_t value);

// Copies `text` to `at` and returns the end of the copy.
inline char* WriteText(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

// Writes the value texts of decoded frames as WriteValueText does with one decimal separator, for
// writers of many frames. It remembers the texts of the readings it wrote last, channel by
// channel and by raw field: a telemetry channel's reading changes slowly, so most readings were
// written a few frames before, and copying a text is several times faster than working it out
// again. A channel's texts are kept by the low bits of the raw field, so the slowly changing
// readings of one channel stay close together in memory. About 600 KB; one per thread.
class ValueTextWriter {
 public:
  explicit ValueTextWriter(std::string_view decimalSeparator);

  // Writes the text of channel `channel`'s value in the frame of raw numbers `frame` (the value
  // RawChannelValue gives) at `at`, which has room for Room() bytes, and returns its end.
  char* WriteChannel(char* at, const core::RawFrame& frame, int channel);
  // The same for readings only (IsReading): nothing for an absent value and for NotInPage.
  char* WriteReading(char* at, const core::RawFrame& frame, int channel);

  // The room WriteChannel needs: MaxValueTextLength and the separator, and at least a remembered
  // text's whole copy.
  std::size_t Room() const { return room_; }
  const std::string& DecimalSeparator() const { return separator_; }

 private:
  // A remembered text, copied whole, spare bytes and all; a Length of 0 is an empty entry.
  struct Entry {
    std::uint32_t Raw = 0;
    std::array<char, 27> Text{};
    std::uint8_t Length = 0;
  };

  char* Write(char* at, const core::RawFrame& frame, int channel, bool readingsOnly);

  std::string separator_;
  std::size_t room_;
  std::vector<Entry> entries_;  // channel c's texts at c * TextsPerChannel + (raw mod that)
};

// Appends what `write(char* at)` writes, given room for at most `room` bytes, returning the end
// of what it wrote. The room is made at the end of `out` and cut back to what was written, so a
// text of many parts costs one string operation instead of one per part.
template <typename Write>
void AppendWritten(std::string& out, std::size_t room, Write&& write) {
  const std::size_t start = out.size();
  out.resize(start + room);
  const char* end = write(out.data() + start);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

// Text that grows at its end, for writers of many long lines: room is made without filling it
// (a string's resize writes every byte of the room first), and only what was written counts.
class TextBuffer {
 public:
  // Makes room for `room` more bytes after the text and returns where they start; Commit then
  // says where what was written there ends.
  char* Reserve(std::size_t room);
  void Commit(const char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }

  void Append(std::string_view text) { Commit(WriteText(Reserve(text.size()), text)); }
  std::string_view View() const { return {data_.get(), size_}; }
  std::size_t Size() const { return size_; }
  // Forgets the text; the room stays for the next.
  void Clear() { size_ = 0; }

 private:
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// AppendWritten for a TextBuffer: the same, without filling the room first.
template <typename Write>
void AppendWritten(TextBuffer& out, std::size_t room, Write&& write) {
  out.Commit(write(out.Reserve(room)));
}

// The same text as a string of its own.
std::string ValueText(const core::ChannelValue& value, std::string_view decimalSeparator);

}  // namespace core
