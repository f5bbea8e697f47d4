#include "core/printable_name.h"

namespace core {

namespace {

void AppendHexEscape(std::string& out, unsigned char byte) {
  constexpr std::string_view Digits = "0123456789abcdef";
  out.append("\\x");
  out.push_back(Digits[byte >> 4]);
  out.push_back(Digits[byte & 0x0f]);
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
    } else if (byte == 0xc2 && i + 1 < name.size() &&
               static_cast<unsigned char>(name[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(name[i + 1]) <= 0x9f) {
      // U+0080..U+009F: terminals that read UTF-8 act on these as controls (CSI is U+009B).
      AppendHexEscape(out, byte);
      AppendHexEscape(out, static_cast<unsigned char>(name[++i]));
    } else {
      out.push_back(name[i]);
    }
  }
  return out;
}

}  // namespace core
