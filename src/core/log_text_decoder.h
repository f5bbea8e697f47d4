#pragma once

// The text encodings a log file may come in, turned into the bytes the line scanner reads.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// Turns the bytes of a log file, fed in blocks of any size, into the bytes the line scanner
// reads, deciding by the file's first bytes:
// - UTF-16 with a byte-order mark (FF FE little-endian, FE FF big-endian), as Windows editors save
//   "Unicode" text: the mark is dropped and the text carried as UTF-8, so frame lines (ASCII)
//   read exactly as in an 8-bit file. A surrogate pair gives its one character; a lone surrogate,
//   and an odd byte left at the end of the file, give U+FFFD.
// - A UTF-8 byte-order mark (EF BB BF) is dropped.
// - Anything else passes through unchanged, byte for byte.
// Memory stays bounded: one block's text is held at a time.
class LogTextDecoder {
 public:
  // The text of the next block of the file, valid until the next call. A block that leaves the
  // encoding undecided (fewer bytes so far than a byte-order mark) gives no text yet.
  std::string_view Decode(std::string_view block);

  // The text still held at the end of the file: the first bytes of a file too short to hold a
  // byte-order mark as they stand, or U+FFFD for an odd byte or a surrogate left open. Valid
  // until the next call.
  std::string_view Finish();

  // Once the encoding is decided, where the text starts in the file when it is the file's bytes
  // as they stand, so that byte n of the text is byte n + TextStartInFile() of the file: 0, or 3
  // after a UTF-8 mark. Nothing for UTF-16, and nothing while undecided.
  std::optional<std::uint64_t> TextStartInFile() const;

  // True when the bytes read so far, two or more, are not UTF-16 with a mark but every other one
  // of them is 0, while the others are not all 0: the look of UTF-16 text saved without its
  // byte-order mark, whose frame lines cannot be found. Said to the user beside "no frame line"
  // (Utf16WithoutMarkHint). Costs nothing on other files: the look-out ends at their first bytes.
  bool LooksLikeUtf16WithoutMark() const;

  enum class Encoding : std::uint8_t { Undecided, Bytes, Utf16LittleEndian, Utf16BigEndian };
  // The encoding the first bytes decided (Undecided until they do).
  Encoding Decided() const { return encoding_; }

 private:
  // Appends the UTF-8 of UTF-16 `bytes`, joining a unit or a surrogate pair cut by a block's end.
  void AppendUtf16(std::string_view bytes);
  void AppendUnit(char16_t unit);
  void AppendCodePoint(char32_t codePoint);
  void LookForUtf16WithoutMark(std::string_view block);

  Encoding encoding_ = Encoding::Undecided;
  bool utf8Mark_ = false;       // the file starts with a UTF-8 mark, dropped
  std::string start_;           // the file's first bytes while the encoding is undecided
  std::string text_;            // the text handed out last
  int oddByte_ = -1;            // the first byte of a UTF-16 unit cut by a block's end
  char16_t highSurrogate_ = 0;  // the first half of a surrogate pair, waiting for the second
  // Whether every byte at an even (odd) place of the file so far is 0, and how many were looked
  // at; once both are false, the file is surely no UTF-16 without a mark and the count stops.
  bool zeroAtEven_ = true;
  bool zeroAtOdd_ = true;
  std::uint64_t bytesLookedAt_ = 0;
};

// The byte-order marks that start a UTF-16 text.
inline constexpr std::string_view Utf16LittleEndianMark = "\xFF\xFE";
inline constexpr std::string_view Utf16BigEndianMark = "\xFE\xFF";

// What a log that LooksLikeUtf16WithoutMark is said to be, beside "no frame line".
inline constexpr std::string_view Utf16WithoutMarkHint =
    "it looks like UTF-16 without a byte-order mark";

}  // namespace core
