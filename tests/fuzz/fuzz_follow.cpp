// The follow engine against a script of file events: the input is read as operations on a log
// in a temporary folder (bytes appended in pieces cut anywhere, truncation, a text written anew
// in place, rotation, deletion, deletion and a new file at once), the follower looking after each
// one. What it hands on must be, version after version of the log, the frames of the lines that
// version held complete, as a plain decoding of it finds them: each once, in order, none made up.

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/frame_lines.h"
#include "core/log_follow.h"

namespace {

struct Collector final : core::FrameTextSink {
  std::vector<std::string> frames;
  std::string current;
  void FramePiece(std::string_view piece) override { current.append(piece); }
  void FrameEnd() override {
    frames.push_back(current);
    current.clear();
  }
};

// Reads the fuzz input byte by byte, 0 once it is used up.
class Script {
 public:
  Script(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Done() const { return at_ >= size_; }
  std::uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }

  // A piece of log text: mostly hex digits, with the marker, blanks, line ends of the three
  // kinds, long runs of digits and a little else, so that frame lines are common and cut
  // anywhere.
  std::string Text() {
    static constexpr std::string_view Hex = "0123456789ABCDEF";
    static constexpr std::string_view Tokens[] = {
        "vantix.sat    ", "\n", "\r\n", "\r", " ", "x", "vantix.sat    87D612006400"};
    std::string text;
    const int length = Next() % 24;
    for (int i = 0; i < length; ++i) {
      const std::uint8_t choice = Next();
      if (choice < 160)
        text += Hex[choice % 16];
      else if (choice == 255)  // a long run, so that the log outgrows the bytes kept to compare
        text.append(3000, 'A');
      else
        text += Tokens[choice % std::size(Tokens)];
    }
    return text;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// The frames of the lines `text` holds complete, as a plain decoding finds them.
void AppendFramesOfCompleteLines(std::string_view text, std::vector<std::string>& into) {
  const std::size_t lastEnd = text.find_last_of("\r\n");
  if (lastEnd == std::string_view::npos) return;
  core::ForEachLine(text.substr(0, lastEnd + 1), [&into](std::string_view line) {
    const std::string_view frame = core::FrameTextOf(line);
    if (!frame.empty()) into.emplace_back(frame);
  });
}

void Write(const std::string& path, std::string_view text, int flags) {
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | flags, 0600);
  if (descriptor < 0) std::abort();
  if (!text.empty() && ::write(descriptor, text.data(), text.size()) != ssize_t(text.size()))
    std::abort();
  ::close(descriptor);
}

// A new text that does not start with `old` (when there is an old text), so that the follower
// can tell it from an append: a text that starts with all that was read is an append to it.
std::string NewTextBeside(const std::string& old, std::string text) {
  if (!old.empty() && (text.empty() ? false : text[0] == old[0]))
    text.insert(0, 1, old[0] == '#' ? '%' : '#');
  return text;
}

// The temporary folder of the logs, made at the first input and removed with its files at exit.
const std::string& Folder() {
  static char name[] = "/tmp/fuzz_follow.XXXXXX";
  static const std::string folder = [] {
    if (::mkdtemp(name) == nullptr) std::abort();
    std::atexit([] {
      const std::string path(name);
      ::unlink((path + "/log").c_str());
      ::unlink((path + "/log.1").c_str());
      ::rmdir(name);
    });
    return std::string(name);
  }();
  return folder;
}

// Looks until the follower has caught up with the log as it is now.
void LookUntilCaughtUp(core::LogFollower& follower, Collector& collector) {
  for (int looks = 0; looks < 8; ++looks) {
    const core::LogFollower::Step step = follower.Look(collector);
    if (step.Result == core::LogFollower::Outcome::CaughtUp) return;
    if (step.Result != core::LogFollower::Outcome::Event) std::abort();  // no read may fail
  }
  std::abort();  // events without end: the follower never catches up
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string log = Folder() + "/log";
  const std::string rotated = Folder() + "/log.1";
  ::unlink(rotated.c_str());
  Script script(data, size);

  std::string text = script.Text();  // the log's text now
  bool exists = true;
  Write(log, text, O_TRUNC);
  std::vector<std::string> expected;
  // The text of the current version is read no further: its complete lines are owed.
  const auto endVersion = [&] { AppendFramesOfCompleteLines(text, expected); };

  core::LogFollower follower;
  if (follower.Open(log)) std::abort();
  Collector collector;
  LookUntilCaughtUp(follower, collector);

  for (int steps = 0; !script.Done() && steps < 64; ++steps) {
    switch (script.Next() % 6) {
      case 0: {  // a piece appended, cut anywhere
        const std::string piece = script.Text();
        if (!exists) endVersion(), text.clear(), exists = true;
        Write(log, piece, O_APPEND);
        text += piece;
        break;
      }
      case 1: {  // truncated
        if (!exists || text.empty()) break;
        const std::size_t length = text.size() * script.Next() / 256;
        if (::truncate(log.c_str(), off_t(length)) != 0) std::abort();
        endVersion();
        text.resize(length);
        break;
      }
      case 2: {  // written anew in place: truncated and written, maybe longer, between two looks
        const std::string newText = NewTextBeside(exists ? text : std::string(), script.Text());
        Write(log, newText, O_TRUNC);
        if (!exists || newText.compare(0, text.size(), text) != 0) endVersion(), text.clear();
        text = newText;
        exists = true;
        break;
      }
      case 3: {  // rotated: a last piece appended, renamed away and a new file put in its place
        if (!exists) break;
        const std::string last = script.Text();
        Write(log, last, O_APPEND);
        text += last;
        if (::rename(log.c_str(), rotated.c_str()) != 0) std::abort();
        endVersion();
        text = script.Text();
        Write(log, text, O_TRUNC | O_EXCL);
        break;
      }
      case 4:  // deleted
        if (!exists) break;
        ::unlink(log.c_str());
        endVersion();
        text.clear();
        exists = false;
        break;
      case 5: {  // deleted and a new file made at once (maybe on the same inode)
        if (exists) ::unlink(log.c_str());
        endVersion();
        text = NewTextBeside(exists ? text : std::string(), script.Text());
        Write(log, text, O_TRUNC);
        exists = true;
        break;
      }
    }
    LookUntilCaughtUp(follower, collector);
  }
  if (exists) endVersion();

  if (collector.frames != expected) {
    std::fprintf(stderr, "followed %zu frames, a plain decoding of the versions %zu\n",
                 collector.frames.size(), expected.size());
    std::abort();
  }
  ::unlink(log.c_str());
  return 0;
}
