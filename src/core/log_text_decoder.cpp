/*
 * Decodes a log's bytes block by block. While the encoding is undecided, the first bytes collect
 * in start_ until they show a UTF-16 mark, can no longer become any mark, or the file ends
 * (Finish). UTF-16 becomes UTF-8 through AppendUtf16, AppendUnit and AppendCodePoint, which carry
 * an odd byte and a high surrogate across blocks; other text passes through with a leading UTF-8
 * mark dropped. Alongside, LookForUtf16WithoutMark tracks zero bytes at even and odd places.
 */
#include "core/log_text_decoder.h"

#include <algorithm>

namespace core {

namespace {

constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
constexpr char32_t ReplacementCharacter = 0xFFFD;

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// True while `start` could still grow into `mark`.
bool CouldBecome(std::string_view start, std::string_view mark) {
  // A start as long as the mark returns false, so a complete mark is caught by starts_with in
  // Decode, not here.
  return start.size() < mark.size() && mark.substr(0, start.size()) == start;
}

}  // namespace

std::string_view LogTextDecoder::Decode(std::string_view block) {
  // Marked UTF-16 is never looked at, so its zero bytes never make it look unmarked.
  if (encoding_ == Encoding::Undecided || encoding_ == Encoding::Bytes) {
    LookForUtf16WithoutMark(block);
  }
  switch (encoding_) {
    case Encoding::Bytes:
      return block;
    case Encoding::Utf16LittleEndian:
    case Encoding::Utf16BigEndian:
      text_.clear();
      AppendUtf16(block);
      return text_;
    case Encoding::Undecided:
      break;
  }
  // The first bytes decide; until there are enough of them to tell, they wait in start_.
  const std::size_t taken = std::min(block.size(), Utf8Mark.size() - start_.size());
  start_.append(block.substr(0, taken));
  block.remove_prefix(taken);
  const std::string_view start = start_;
  text_.clear();
  if (start.starts_with(Utf16LittleEndianMark) || start.starts_with(Utf16BigEndianMark)) {
    encoding_ = start.starts_with(Utf16LittleEndianMark) ? Encoding::Utf16LittleEndian
                                                         : Encoding::Utf16BigEndian;
    // Both UTF-16 marks are two bytes, so this drops either; a third byte already held is text,
    // and when block is empty it waits in oddByte_.
    AppendUtf16(start.substr(Utf16LittleEndianMark.size()));  // a third byte is text already
    AppendUtf16(block);
  } else if (block.empty() &&
             (CouldBecome(start, Utf8Mark) || CouldBecome(start, Utf16LittleEndianMark) ||
              CouldBecome(start, Utf16BigEndianMark))) {
    // The bytes wait in start_ and no text is given yet; this can only happen while start_ holds
    // fewer than three bytes.
    return {};
  } else {
    encoding_ = Encoding::Bytes;
    utf8Mark_ = start.starts_with(Utf8Mark);
    // With a UTF-8 mark, start_ is exactly the three mark bytes, none of them text.
    if (!utf8Mark_) text_.assign(start);
    text_.append(block);
  }
  start_.clear();
  return text_;
}

std::optional<std::uint64_t> LogTextDecoder::TextStartInFile() const {
  if (encoding_ != Encoding::Bytes) return std::nullopt;
  return utf8Mark_ ? Utf8Mark.size() : 0;
}

std::string_view LogTextDecoder::Finish() {
  text_.clear();
  if (encoding_ == Encoding::Undecided) {
    // Too short for a mark: an 8-bit file of one or two bytes. A lone UTF-8 mark is dropped.
    if (start_ != Utf8Mark) text_.assign(start_);
    start_.clear();
  } else if (oddByte_ >= 0 || highSurrogate_ != 0) {
    AppendCodePoint(ReplacementCharacter);
  }
  oddByte_ = -1;
  highSurrogate_ = 0;
  return text_;
}

bool LogTextDecoder::LooksLikeUtf16WithoutMark() const {
  const bool marked =
      encoding_ == Encoding::Utf16LittleEndian || encoding_ == Encoding::Utf16BigEndian;
  // Exactly one kind of place, even or odd, must be all zero.
  return !marked && bytesLookedAt_ >= 2 && zeroAtEven_ != zeroAtOdd_;
}

void LogTextDecoder::LookForUtf16WithoutMark(std::string_view block) {
  for (const char byte : block) {
    // Once both places have shown a nonzero byte, the count stops for good.
    if (!zeroAtEven_ && !zeroAtOdd_) return;
    if (byte != 0) (bytesLookedAt_ % 2 == 0 ? zeroAtEven_ : zeroAtOdd_) = false;
    ++bytesLookedAt_;
  }
}

void LogTextDecoder::AppendUtf16(std::string_view bytes) {
  const bool littleEndian = encoding_ == Encoding::Utf16LittleEndian;
  const auto unitOf = [littleEndian](unsigned char first, unsigned char second) {
    // Little-endian bytes 0x41 0x00 give the unit 0x0041.
    return static_cast<char16_t>(littleEndian ? first | second << 8 : first << 8 | second);
  };
  std::size_t at = 0;
  if (oddByte_ >= 0 && !bytes.empty()) {
    AppendUnit(unitOf(static_cast<unsigned char>(oddByte_), static_cast<unsigned char>(bytes[0])));
    oddByte_ = -1;
    at = 1;
  }
  for (; at + 1 < bytes.size(); at += 2) {
    AppendUnit(
        unitOf(static_cast<unsigned char>(bytes[at]), static_cast<unsigned char>(bytes[at + 1])));
  }
  if (at < bytes.size()) oddByte_ = static_cast<unsigned char>(bytes[at]);
}

void LogTextDecoder::AppendUnit(char16_t unit) {
  if (highSurrogate_ != 0) {
    const char32_t high = highSurrogate_;
    highSurrogate_ = 0;
    if (IsLowSurrogate(unit)) {
      // D83D then DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      AppendCodePoint(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
      return;
    }
    // The unpaired high half becomes U+FFFD, and the current unit is then handled on its own.
    AppendCodePoint(ReplacementCharacter);
  }
  if (IsHighSurrogate(unit)) {
    highSurrogate_ = unit;
  } else if (IsLowSurrogate(unit)) {
    AppendCodePoint(ReplacementCharacter);
  } else {
    AppendCodePoint(unit);
  }
}

void LogTextDecoder::AppendCodePoint(char32_t codePoint) {
  // UTF-8 takes one to four bytes by range: U+FFFD takes three.
  if (codePoint < 0x80) {
    text_.push_back(static_cast<char>(codePoint));
  } else if (codePoint < 0x800) {
    text_.push_back(static_cast<char>(0xC0 | codePoint >> 6));
    text_.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else if (codePoint < 0x10000) {
    text_.push_back(static_cast<char>(0xE0 | codePoint >> 12));
    text_.push_back(static_cast<char>(0x80 | (codePoint >> 6 & 0x3F)));
    text_.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else {
    text_.push_back(static_cast<char>(0xF0 | codePoint >> 18));
    text_.push_back(static_cast<char>(0x80 | (codePoint >> 12 & 0x3F)));
    text_.push_back(static_cast<char>(0x80 | (codePoint >> 6 & 0x3F)));
    text_.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  }
}

}  // namespace core
