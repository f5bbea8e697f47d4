#include "core/log_follow.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

namespace core {

namespace {

// How much of the start and of the end of what was read is kept to tell a new text from the old.
constexpr std::size_t KeptBytes = 4096;

FileIdentity IdentityOf(const struct stat& status) { return {status.st_dev, status.st_ino}; }

}  // namespace

std::string_view FollowEventText(FollowEvent event) {
  switch (event) {
    case FollowEvent::Gone:
      return "is gone; waiting for it to come back";
    case FollowEvent::Back:
      return "is back; read from its start";
    case FollowEvent::Truncated:
      return "was truncated; read again from its start";
    case FollowEvent::WrittenAnew:
      return "was written anew; read again from its start";
    case FollowEvent::Replaced:
      return "was replaced; the new file read from its start";
  }
  return {};
}

std::optional<FileIdentity> IdentityOfPath(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return IdentityOf(status);
}

std::optional<FileIdentity> IdentityOfDescriptor(int descriptor) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) return std::nullopt;
  return IdentityOf(status);
}

LogFollower::~LogFollower() { CloseDescriptor(); }

std::optional<FileProblem> LogFollower::Open(const std::string& path,
                                             LogFileReader::Accepting accepting) {
  path_ = path;
  accepting_ = accepting;
  gone_ = false;
  block_.resize(LogBlockSize);
  return OpenDescriptor();
}

void LogFollower::Refuse(FileIdentity file, std::string role) {
  refused_.emplace_back(file, std::move(role));
}

std::optional<FileProblem> LogFollower::OpenDescriptor() {
  CloseDescriptor();
  const bool pipes = accepting_ == LogFileReader::Accepting::Pipes;
  const FileProblem refused{
      path_, pipes ? "is neither a regular file nor a pipe" : "is not a regular file",
      ProblemKind::NotAFile};
  // Looked at before it is opened: opening some devices already does something (a tape rewinds).
  struct stat status {};
  if (::stat(path_.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode) &&
      !(S_ISFIFO(status.st_mode) && pipes)) {
    return refused;
  }
  // O_NONBLOCK, and it stays: a FIFO without a writer would otherwise keep open and read waiting
  // where no signal can end the wait cleanly. Reads of a pipe are made when poll says so (Wait).
  const int descriptor = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (descriptor < 0) return ProblemFromErrno(path_, errno);
  if (::fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode)) {
    const int error = S_ISDIR(status.st_mode) ? EISDIR : errno;
    ::close(descriptor);
    return ProblemFromErrno(path_, error);
  }
  if (!S_ISREG(status.st_mode) && !(S_ISFIFO(status.st_mode) && pipes)) {
    ::close(descriptor);
    return refused;
  }
  descriptor_ = descriptor;
  regularFile_ = S_ISREG(status.st_mode);
  identity_ = IdentityOf(status);
  StartText();
  sizeAtOpen_ = regularFile_ ? static_cast<std::uint64_t>(status.st_size) : 0;
  return std::nullopt;
}

void LogFollower::CloseDescriptor() {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
}

void LogFollower::StartText() {
  fed_ = 0;
  searched_ = 0;
  keptStart_.clear();
  keptEnd_.clear();
  decoder_ = LogTextDecoder();
  scanner_.emplace(static_cast<FrameTextSink&>(*this));
  pipeLine_.clear();
  pipeLineOpen_ = false;
}

std::optional<std::uint64_t> LogFollower::TextStartInFile() const {
  return decoder_.TextStartInFile();
}

std::optional<LogFollower::Step> LogFollower::RefusedIdentity(
    const std::optional<FileIdentity>& identity) const {
  if (!identity) return std::nullopt;
  for (const auto& [file, role] : refused_) {
    if (file != *identity) continue;
    return Step{
        Outcome::Failed, FollowEvent::Gone,
        FileProblem{path_, "is now " + role + ", which would feed itself", ProblemKind::IsAnInput}};
  }
  return std::nullopt;
}

LogFollower::Step LogFollower::Look(FrameTextSink& sink,
                                    const std::function<bool(std::uint64_t)>& blockDone) {
  target_ = &sink;
  blockDone_ = &blockDone;
  if (auto step = CheckName()) return *step;
  if (descriptor_ < 0) return {};  // still gone
  if (!regularFile_) return ReadPipe(blockDone);
  if (const auto event = CheckText()) {
    StartText();
    struct stat status {};
    sizeAtOpen_ =
        ::fstat(descriptor_, &status) == 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
    return Step{Outcome::Event, *event, std::nullopt};
  }
  return ReadFile(blockDone);
}

std::optional<LogFollower::Step> LogFollower::CheckName() {
  const std::optional<FileIdentity> atName = IdentityOfPath(path_);
  if (auto refused = RefusedIdentity(atName)) return refused;
  if (descriptor_ >= 0 && atName == identity_) return std::nullopt;
  if (descriptor_ >= 0) {
    // Rotated or deleted: what was appended to the old file before is read through the
    // descriptor still open (a text written anew in place first cannot be told from new lines).
    if (!regularFile_ || !CheckText()) {
      const Step drained = regularFile_ ? ReadFile({}) : ReadPipe({});
      if (drained.Result == Outcome::Failed) return drained;
    }
    CloseDescriptor();
  }
  if (!atName || OpenDescriptor()) {
    // Nothing there, or nothing to read yet (being made, not a kind of file taken): looked for
    // again at the next look.
    CloseDescriptor();
    if (gone_) return std::nullopt;
    gone_ = true;
    return Step{Outcome::Event, FollowEvent::Gone, std::nullopt};
  }
  if (auto refused = RefusedIdentity(identity_)) {
    CloseDescriptor();
    return refused;
  }
  const FollowEvent event = gone_ ? FollowEvent::Back : FollowEvent::Replaced;
  gone_ = false;
  return Step{Outcome::Event, event, std::nullopt};
}

std::optional<FollowEvent> LogFollower::CheckText() {
  struct stat status {};
  if (::fstat(descriptor_, &status) != 0) return std::nullopt;  // the read will tell
  if (static_cast<std::uint64_t>(status.st_size) < searched_) return FollowEvent::Truncated;
  std::vector<char> now;
  std::size_t got = 0;
  const auto differs = [&](std::uint64_t offset, const std::string& kept) {
    if (kept.empty()) return false;
    now.resize(kept.size());
    if (ReadAt(offset, now, got)) return false;
    return got != kept.size() || std::string_view(now.data(), got) != kept;
  };
  if (differs(0, keptStart_) || differs(searched_ - keptEnd_.size(), keptEnd_)) {
    return FollowEvent::WrittenAnew;
  }
  return std::nullopt;
}

std::optional<FileProblem> LogFollower::ReadAt(std::uint64_t offset, std::vector<char>& into,
                                               std::size_t& got) const {
  got = 0;
  while (got < into.size()) {
    const ssize_t read = ::pread(descriptor_, into.data() + got, into.size() - got,
                                 static_cast<off_t>(offset + got));
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) return ProblemFromErrno(path_, errno);
    if (read == 0) break;
    got += static_cast<std::size_t>(read);
  }
  return std::nullopt;
}

LogFollower::Step LogFollower::ReadFile(const std::function<bool(std::uint64_t)>& blockDone) {
  for (;;) {
    std::size_t got = 0;
    if (auto problem = ReadAt(searched_, block_, got)) {
      return Step{Outcome::Failed, FollowEvent::Gone, std::move(problem)};
    }
    if (got == 0) return {};
    const std::string_view bytes(block_.data(), got);
    const std::size_t whole = LineEndsBefore(bytes, searched_);
    if (whole > 0) {
      // The start of the line the block ends is read again from the file, its end having come.
      if (fed_ < searched_) {
        if (auto problem = FeedFile(fed_, searched_)) {
          return Step{Outcome::Failed, FollowEvent::Gone, std::move(problem)};
        }
      }
      Scan(bytes.substr(0, whole));
      fed_ = searched_ + whole;
    }
    // What is kept to tell a new text: the first bytes of the file, the last bytes read.
    if (searched_ < KeptBytes && keptStart_.size() == searched_) {
      keptStart_.append(bytes.substr(0, KeptBytes - keptStart_.size()));
    }
    keptEnd_.append(bytes.substr(got - std::min(got, KeptBytes)));
    if (keptEnd_.size() > KeptBytes) keptEnd_.erase(0, keptEnd_.size() - KeptBytes);
    searched_ += got;
    if (whole > 0 && blockDone && !blockDone(searched_))
      return Step{Outcome::Stopped, FollowEvent::Gone, std::nullopt};
  }
}

std::optional<FileProblem> LogFollower::FeedFile(std::uint64_t from, std::uint64_t to) {
  again_.resize(LogBlockSize);
  while (from < to) {
    again_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(LogBlockSize, to - from)));
    std::size_t got = 0;
    if (auto problem = ReadAt(from, again_, got)) return problem;
    if (got == 0) break;  // cut meanwhile: the next look finds it truncated
    Scan({again_.data(), got});
    from += got;
    // A long line's pieces are passed on as they are read, not gathered (the answer waits for
    // the line's end: a stop comes between two lines).
    if (blockDone_ && *blockDone_) (*blockDone_)(searched_);
  }
  return std::nullopt;
}

void LogFollower::Scan(std::string_view bytes) {
  const std::string_view text = decoder_.Decode(bytes);
  if (!text.empty()) scanner_->Feed(text);
}

std::size_t LogFollower::LineEndsBefore(std::string_view bytes, std::uint64_t fileOffset) const {
  using Encoding = LogTextDecoder::Encoding;
  Encoding encoding = decoder_.Decided();
  if (encoding == Encoding::Undecided) {
    // Nothing fed yet: the file's first two bytes tell a UTF-16 text.
    std::vector<char> start(2);
    std::size_t got = 0;
    ReadAt(0, start, got);
    const std::string_view mark(start.data(), got);
    encoding = mark == Utf16LittleEndianMark ? Encoding::Utf16LittleEndian
               : mark == Utf16BigEndianMark  ? Encoding::Utf16BigEndian
                                             : Encoding::Bytes;
  }
  if (encoding != Encoding::Utf16LittleEndian && encoding != Encoding::Utf16BigEndian) {
    const std::size_t last = bytes.find_last_of("\r\n");
    return last == std::string_view::npos ? 0 : last + 1;
  }
  // UTF-16: a unit starts at an even place of the file (the mark is two bytes); a CR or LF unit
  // is never part of a surrogate pair, so the text cut after it decodes whole.
  const bool little = encoding == Encoding::Utf16LittleEndian;
  std::size_t unit = fileOffset % 2 == 0 ? 0 : 1;
  std::size_t found = 0;
  for (; unit + 1 < bytes.size(); unit += 2) {
    const auto low = static_cast<unsigned char>(bytes[little ? unit : unit + 1]);
    const auto high = static_cast<unsigned char>(bytes[little ? unit + 1 : unit]);
    if (high == 0 && (low == '\r' || low == '\n')) found = unit + 2;
  }
  return found;
}

LogFollower::Step LogFollower::ReadPipe(const std::function<bool(std::uint64_t)>& blockDone) {
  for (;;) {
    const ssize_t got = ::read(descriptor_, block_.data(), block_.size());
    if (got > 0) {
      searched_ += static_cast<std::uint64_t>(got);
      FeedPipeText(decoder_.Decode({block_.data(), static_cast<std::size_t>(got)}));
      if (blockDone && !blockDone(searched_))
        return Step{Outcome::Stopped, FollowEvent::Gone, std::nullopt};
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return {};
    if (got < 0) return Step{Outcome::Failed, FollowEvent::Gone, ProblemFromErrno(path_, errno)};
    // A read of 0 is the end only once a writer has come and gone (poll says so); a FIFO that
    // no writer has opened yet reads 0 too.
    struct pollfd ready {
      descriptor_, POLLIN, 0
    };
    if (::poll(&ready, 1, 0) <= 0 || (ready.revents & POLLHUP) == 0) return {};
    if (!pipeLine_.empty()) scanner_->Feed(pipeLine_);
    pipeLine_.clear();
    const std::string_view rest = decoder_.Finish();
    if (!rest.empty()) scanner_->Feed(rest);
    scanner_->Finish();
    return Step{Outcome::Ended, FollowEvent::Gone, std::nullopt};
  }
}

void LogFollower::FeedPipeText(std::string_view text) {
  while (!text.empty()) {
    if (pipeLineOpen_) {
      // The line's start is in the scanner already: its pieces go on as they come.
      const std::size_t end = WholeLinesLength(text, 1);
      scanner_->Feed(text.substr(0, end == 0 ? text.size() : end));
      if (end == 0) return;
      pipeLineOpen_ = false;
      text.remove_prefix(end);
      continue;
    }
    const std::size_t whole = WholeLinesLength(text, std::numeric_limits<std::size_t>::max());
    if (whole > 0) {
      if (!pipeLine_.empty()) scanner_->Feed(pipeLine_);
      pipeLine_.clear();
      scanner_->Feed(text.substr(0, whole));
      text.remove_prefix(whole);
    }
    pipeLine_.append(text);
    if (pipeLine_.size() > MaxKeptPipeLine) {
      scanner_->Feed(pipeLine_);
      pipeLine_.clear();
      pipeLineOpen_ = true;
    }
    return;
  }
}

void LogFollower::Wait(int milliseconds) const {
  if (descriptor_ >= 0 && !regularFile_) {
    struct pollfd ready {
      descriptor_, POLLIN, 0
    };
    ::poll(&ready, 1, milliseconds);
  } else {
    ::poll(nullptr, 0, milliseconds);
  }
}

}  // namespace core
