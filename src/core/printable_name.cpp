#include "core/printable_name.h"

namespace core {

namespace {

void AppendHexEscape(std::string& out, unsigned char byte) {
  constexpr std::string_view Digits = "0123456789abcdef";
  out.append("\\x");
  out.push_back(Digits[byte >> 4]);
  out.push_back(Digits[byte & 0x0f]);
}

unsigned char ByteAt(std::string_view text, std::size_t at) {
  return at < text.size() ? static_cast<unsigned char>(text[at]) : 0;
}

// The length of the UTF-8 character at the start of `text` when it is one that is shown
// escaped: a C1 control (U+0080..U+009F: terminals that read UTF-8 act on these, CSI is U+009B),
// or an invisible character that could make a name look like another or reorder the text
// around it (zero-width characters and direction marks U+200B..U+200F, the line and paragraph
// separators and direction embeddings U+2028..U+202E, the word joiner and invisible operators
// U+2060..U+2064, direction isolates U+2066..U+206F, the byte-order mark U+FEFF). 0 for others.
std::size_t EscapedCharacterLength(std::string_view text) {
  const unsigned char first = ByteAt(text, 0);
  const unsigned char second = ByteAt(text, 1);
  const unsigned char third = ByteAt(text, 2);
  if (first == 0xc2 && second >= 0x80 && second <= 0x9f) return 2;
  if (first == 0xe2 && second == 0x80 &&
      ((third >= 0x8b && third <= 0x8f) || (third >= 0xa8 && third <= 0xae))) {
    return 3;
  }
  if (first == 0xe2 && second == 0x81 &&
      ((third >= 0xa0 && third <= 0xa4) || (third >= 0xa6 && third <= 0xaf))) {
    return 3;
  }
  if (first == 0xef && second == 0xbb && third == 0xbf) return 3;
  return 0;
}

}  // namespace

std::string PrintableName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    if (byte == '\n') {
      out.append("\\n");
    } else if (byte == '\r') {
      out.append("\\r");
    } else if (byte == '\t') {
      out.append("\\t");
    } else if (byte < 0x20 || byte == 0x7f) {
      AppendHexEscape(out, byte);
    } else if (const std::size_t length = EscapedCharacterLength(name.substr(i)); length > 0) {
      for (std::size_t k = 0; k < length; ++k) AppendHexEscape(out, ByteAt(name, i + k));
      i += length - 1;
    } else {
      out.push_back(name[i]);
    }
  }
  return out;
}

}  // namespace core
