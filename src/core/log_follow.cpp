#include "core/log_follow.h"

#include <limits>

namespace core {

std::optional<FileProblem> LogFollower::Open(const std::string& path,
                                             LogFileReader::Accepting accepting) {
  carry_.clear();
  return reader_.Open(path, accepting);
}

std::optional<FileProblem> LogFollower::ReadNew(FrameTextSink& sink,
                                                const std::function<bool(std::uint64_t)>& onBlock) {
  target_ = &sink;
  for (;;) {
    std::string_view text;
    if (auto problem = reader_.NextTextSoFar(text)) return problem;
    if (text.empty()) return std::nullopt;
    // Every whole line of the text: the last line's start waits in carry_ for its end.
    const std::size_t whole = WholeLinesLength(text, std::numeric_limits<std::size_t>::max());
    if (whole == 0) {
      carry_.append(text);
    } else if (carry_.empty()) {
      scanner_.Feed(text.substr(0, whole));
      carry_.assign(text.substr(whole));
    } else {
      carry_.append(text.substr(0, whole));
      scanner_.Feed(carry_);
      carry_.assign(text.substr(whole));
    }
    if (onBlock && !onBlock(reader_.BytesRead())) return std::nullopt;
  }
}

}  // namespace core
