#include "core/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace core {

namespace {

constexpr std::string_view ShrankReason = "became shorter while it was read";

}  // namespace

LogFileReader::LogFileReader() = default;

LogFileReader::~LogFileReader() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

std::optional<FileProblem> LogFileReader::Open(const std::string& path, Accepting accepting) {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
  path_ = path;
  bytesRead_ = 0;
  blockBytes_ = 0;
  blockTaken_ = false;
  ended_ = false;
  decoder_ = LogTextDecoder();
  const std::string_view refused = accepting == Accepting::Pipes
                                       ? "is neither a regular file nor a pipe"
                                       : "is not a regular file";
  // Looked at before it is opened: opening some devices already does something (a tape rewinds).
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode) &&
      !(S_ISFIFO(status.st_mode) && accepting == Accepting::Pipes)) {
    return FileProblem{path, std::string(refused), ProblemKind::NotAFile};
  }
  // O_NONBLOCK: opening a FIFO would otherwise wait for a writer before anything can be checked.
  descriptor_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (descriptor_ < 0) return ProblemFromErrno(path, errno);
  if (::fstat(descriptor_, &status) != 0) return ProblemFromErrno(path, errno);
  regularFile_ = S_ISREG(status.st_mode);
  if (S_ISDIR(status.st_mode)) return ProblemFromErrno(path, EISDIR);
  if (S_ISFIFO(status.st_mode) && accepting == Accepting::Pipes) {
    // Opened again, blocking this time: the reads then wait for the writer, who may come later.
    const std::string self = "/proc/self/fd/" + std::to_string(descriptor_);
    const int blocking = ::open(self.c_str(), O_RDONLY | O_CLOEXEC);
    if (blocking < 0) return ProblemFromErrno(path, errno);
    ::close(descriptor_);
    descriptor_ = blocking;
  } else if (!regularFile_) {
    return FileProblem{path, std::string(refused), ProblemKind::NotAFile};
  }
  sizeAtOpen_ = regularFile_ ? static_cast<std::uint64_t>(status.st_size) : 0;
  block_.resize(LogBlockSize);
  return ReadBlock();
}

std::optional<FileProblem> LogFileReader::ReadBlock() {
  for (;;) {
    const ssize_t got = ::read(descriptor_, block_.data(), block_.size());
    if (got >= 0) {
      blockBytes_ = static_cast<std::size_t>(got);
      return std::nullopt;
    }
    if (errno != EINTR) {
      blockBytes_ = 0;
      return ProblemFromErrno(path_, errno);
    }
  }
}

std::optional<FileProblem> LogFileReader::CheckNotShorter() const {
  if (!regularFile_) return std::nullopt;
  struct stat status {};
  if (::fstat(descriptor_, &status) != 0) return ProblemFromErrno(path_, errno);
  // A file that had no size at the start (as those under /proc report) is not held to one.
  const auto size = static_cast<std::uint64_t>(status.st_size);
  if (bytesRead_ < sizeAtOpen_ || (sizeAtOpen_ > 0 && size < bytesRead_)) {
    return FileProblem{path_, std::string(ShrankReason), ProblemKind::Shrank};
  }
  return std::nullopt;
}

std::optional<FileProblem> LogFileReader::ScanInto(
    FrameTextSink& sink, const std::function<bool(std::uint64_t)>& onBlock) {
  LogScanner scanner(sink);
  for (;;) {
    std::string_view text;
    const auto problem = NextText(text);
    if (!text.empty()) {
      scanner.Feed(text);
      if (onBlock && !onBlock(bytesRead_)) return std::nullopt;
      continue;
    }
    // A read error stops the reading where it is; the end ends the last line first.
    if (problem && !AtEnd()) return problem;
    scanner.Finish();
    return problem;
  }
}

std::optional<FileProblem> LogFileReader::NextText(std::string_view& text) {
  text = {};
  if (descriptor_ < 0) return ProblemFromErrno(path_, EBADF);
  if (ended_) return CheckNotShorter();
  for (;;) {
    if (blockTaken_) {
      if (auto problem = ReadBlock()) return problem;
      blockTaken_ = false;
    }
    // A read of 0 bytes is the end of the file; the first block came with Open.
    if (blockBytes_ == 0) {
      ended_ = true;
      text = decoder_.Finish();
      return text.empty() ? CheckNotShorter() : std::nullopt;
    }
    text = decoder_.Decode({block_.data(), blockBytes_});
    bytesRead_ += blockBytes_;
    blockTaken_ = true;
    if (!text.empty()) return std::nullopt;  // else the encoding is not known yet: read on
  }
}

std::optional<FileProblem> LogFileReader::NextTextSoFar(std::string_view& text) {
  text = {};
  if (descriptor_ < 0) return ProblemFromErrno(path_, EBADF);
  for (;;) {
    if (blockTaken_) {
      if (auto problem = ReadBlock()) return problem;
      blockTaken_ = false;
    }
    if (blockBytes_ == 0) {
      blockTaken_ = true;  // nothing there yet: read again at the next call
      return std::nullopt;
    }
    text = decoder_.Decode({block_.data(), blockBytes_});
    bytesRead_ += blockBytes_;
    blockTaken_ = true;
    if (!text.empty()) return std::nullopt;  // else the encoding is not known yet: read on
  }
}

LogFileReader::Change LogFileReader::CheckFile() const {
  struct stat atPath {};
  if (::stat(path_.c_str(), &atPath) != 0) return Change::Gone;
  struct stat opened {};
  if (descriptor_ < 0 || ::fstat(descriptor_, &opened) != 0) return Change::Gone;
  if (atPath.st_dev != opened.st_dev || atPath.st_ino != opened.st_ino) return Change::Replaced;
  if (regularFile_ && static_cast<std::uint64_t>(opened.st_size) < bytesRead_) {
    return Change::Truncated;
  }
  return Change::None;
}

}  // namespace core
