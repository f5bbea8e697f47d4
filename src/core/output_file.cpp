#include "core/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "core/file_paths.h"
#include "core/hidden_names.h"

namespace core {

namespace {

constexpr std::size_t WriteBufferSize = 1 << 20;
// Bytes handed over in pieces at least this large go out as they are: gathering them would only
// copy them once more.
constexpr std::size_t WriteThroughSize = 64 << 10;
// The most bytes one write hands the file, and where its pieces end: at multiples of this size
// counted from the output's start. The kernel takes the pages of a file's cache in blocks as large
// as each write allows (up to 2 MiB). On a virtual machine, large free blocks are often memory the
// host has taken back, and filling them then costs up to ten times the copy: 355 MB written in
// 1 MiB writes took 0.07 to 1.1 s of processor time, in 64 KiB writes 0.08 s every time.
constexpr std::size_t WritePieceSize = 64 << 10;
constexpr int MaxLinkHops = 40;  // as the kernel allows, before ELOOP
constexpr int RoomCheckMilliseconds = 100;

// The program's wish to stop, looked at while a write waits (OutputFile::StopWritingWhen).
std::function<bool()>& StopWanted() {
  static std::function<bool()> stopWanted;
  return stopWanted;
}

// The descriptor a path names outright: "-" and /dev/stdout standard output, /dev/stderr standard
// error, /dev/fd/N and /proc/self/fd/N descriptor N. Written through that descriptor itself, an
// output shares its offset and append mode with the caller's redirection (`>>` keeps appending),
// as opening the name again would not.
std::optional<int> DescriptorNamedBy(std::string_view path) {
  if (path == OutputFile::StandardOutputPath || path == "/dev/stdout") return STDOUT_FILENO;
  if (path == "/dev/stderr") return STDERR_FILENO;
  for (const std::string_view folder : {"/dev/fd/", "/proc/self/fd/"}) {
    if (!path.starts_with(folder)) continue;
    const std::string_view number = path.substr(folder.size());
    int descriptor = -1;
    const auto [end, error] =
        std::from_chars(number.data(), number.data() + number.size(), descriptor);
    if (error == std::errc{} && end == number.data() + number.size() && !number.empty()) {
      return descriptor;
    }
  }
  return std::nullopt;
}

// The folder part of `path` for system calls and messages: "." for a bare name, "/" at the root.
std::string FolderOf(const std::string& path) {
  const std::size_t separator = path.rfind(FolderSeparator);
  if (separator == std::string::npos) return ".";
  return separator == 0 ? std::string(1, FolderSeparator) : path.substr(0, separator);
}

std::string NameOf(const std::string& path) {
  const std::size_t separator = path.rfind(FolderSeparator);
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

// The path a chain of symbolic links starting at `path` ends at (`path` itself when it is no
// link, the first missing path of a dangling one). A relative link is read from its own folder.
std::string FollowLinks(std::string path) {
  for (int hop = 0; hop < MaxLinkHops; ++hop) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length <= 0) return path;
    target.resize(static_cast<std::size_t>(length));
    if (target.front() != FolderSeparator && path.find(FolderSeparator) != std::string::npos) {
      target = path.substr(0, path.rfind(FolderSeparator) + 1) + target;
    }
    path = std::move(target);
  }
  return path;  // a loop: the open that follows reports it
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

bool OutputFile::NamesStandardOutput(std::string_view path) {
  return DescriptorNamedBy(path) == STDOUT_FILENO;
}

bool OutputFile::WritesInto(const std::string& path, const std::string& file) {
  const auto descriptor = DescriptorNamedBy(path);
  if (!descriptor) return IsSameFile(path, file);
  struct stat opened {};
  struct stat named {};
  return ::fstat(*descriptor, &opened) == 0 && ::stat(file.c_str(), &named) == 0 &&
         SameFile(opened, named);
}

std::string OutputFile::ShownPath(const std::string& path) {
  return path == StandardOutputPath ? std::string(StandardOutputName) : path;
}

OutputFile::~OutputFile() { Discard(); }

std::optional<core::FileProblem> OutputFile::Open(const std::string& path) {
  Discard();
  path_ = path;
  error_ = 0;
  written_ = 0;
  if (path.empty()) return Problem(ENOENT);
  if (const auto descriptor = DescriptorNamedBy(path)) {
    if (::fcntl(*descriptor, F_GETFD) < 0) return Problem(errno);
    kind_ = Kind::Straight;
    descriptor_ = *descriptor;
    ownsDescriptor_ = false;
    buffer_.reserve(WriteBufferSize);
    return std::nullopt;
  }
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    if (errno != ENOENT) return Problem(errno);
    // A new file, or a link to a file that is not there yet: the file the link names is made.
    return OpenTemporary(FollowLinks(path));
  }
  if (S_ISDIR(status.st_mode)) return Problem(EISDIR);
  if (S_ISREG(status.st_mode)) {
    // The file the links end at is replaced, so the links stay links. Should the chain not lead
    // to the same file (a link into /proc), the file is written straight through the path.
    const std::string target = FollowLinks(path);
    struct stat targetStatus {};
    if (::stat(target.c_str(), &targetStatus) == 0 && SameFile(status, targetStatus)) {
      auto problem = OpenTemporary(target);
      // The replacement keeps the permissions of the file it replaces: a private file stays
      // private. Should that fail, the new file keeps the mode it was made with.
      if (!problem) static_cast<void>(::fchmod(descriptor_, targetStatus.st_mode & 07777));
      return problem;
    }
  }
  // A device, a FIFO, a socket: written into as it is, never replaced.
  const int truncate = S_ISREG(status.st_mode) ? O_TRUNC : 0;
  descriptor_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | truncate);
  if (descriptor_ < 0) return Problem(errno);
  kind_ = Kind::Straight;
  ownsDescriptor_ = true;
  buffer_.reserve(WriteBufferSize);
  return std::nullopt;
}

std::optional<core::FileProblem> OutputFile::OpenTemporary(const std::string& finalPath) {
  finalPath_ = finalPath;
  const std::string folder = FolderOf(finalPath);
  // What a run killed while it put this file in place (or, without unnamed files, while it wrote
  // it) left under a hidden name goes first.
  RemoveLeftoverHiddenNames(folder, NameOf(finalPath));
  descriptor_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (descriptor_ >= 0) {
    kind_ = Kind::Unnamed;
  } else if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) {
    // The file system has no unnamed files (or the kernel does not know O_TMPFILE).
    int error = 0;
    const auto hidden = CreateUnderHiddenName(
        folder, NameOf(finalPath),
        [this](const std::string& hiddenPath) {
          descriptor_ = ::open(hiddenPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
          return descriptor_ >= 0 ? 0 : errno;
        },
        error);
    if (!hidden) {
      return core::FileProblem{folder,
                               std::string("cannot create a temporary file: ") + strerror(error)};
    }
    hiddenPath_ = *hidden;
    kind_ = Kind::Hidden;
  } else {
    return core::FileProblem{folder,
                             std::string("cannot create a temporary file: ") + strerror(errno)};
  }
  ownsDescriptor_ = true;
  // Its hidden name, given now or when it is linked into place, is no leftover while it is open.
  MarkAsBeingWritten(descriptor_);
  buffer_.reserve(WriteBufferSize);
  return std::nullopt;
}

void OutputFile::Write(std::string_view bytes) {
  if (kind_ == Kind::None || error_ != 0) return;
  if (bytes.size() >= WriteThroughSize || buffer_.size() + bytes.size() > WriteBufferSize) {
    Flush();
    if (bytes.size() >= WriteThroughSize) {
      WriteOut(bytes);
      return;
    }
  }
  buffer_.append(bytes);
}

void OutputFile::Flush() {
  WriteOut(buffer_);
  buffer_.clear();
}

void OutputFile::StopWritingWhen(std::function<bool()> stopWanted) {
  StopWanted() = std::move(stopWanted);
}

// Waits until the descriptor takes more, or a stop is wanted (false).
bool OutputFile::WaitForRoom() const {
  for (;;) {
    if (StopWanted()()) return false;
    struct pollfd ready {
      descriptor_, POLLOUT, 0
    };
    if (::poll(&ready, 1, RoomCheckMilliseconds) > 0) return true;
  }
}

void OutputFile::WriteOut(std::string_view bytes) {
  struct stat status {};
  // A write that may wait for a reader is made in pieces a pipe takes whole (PIPE_BUF bytes,
  // ending at a line end where there is one), so a stop between two pieces leaves whole lines.
  const bool stoppable =
      StopWanted() && ::fstat(descriptor_, &status) == 0 && !S_ISREG(status.st_mode);
  while (error_ == 0 && !stopped_ && !bytes.empty()) {
    std::string_view piece =
        bytes.substr(0, std::min(bytes.size(), WritePieceSize - written_ % WritePieceSize));
    if (stoppable) {
      if (!WaitForRoom()) {
        stopped_ = true;
        return;
      }
      piece = bytes.substr(0, PIPE_BUF);
      const std::size_t lineEnd = piece.find_last_of('\n');
      if (piece.size() < bytes.size() && lineEnd != std::string_view::npos) {
        piece = piece.substr(0, lineEnd + 1);
      }
    }
    const ssize_t written = ::write(descriptor_, piece.data(), piece.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      written_ += static_cast<std::uint64_t>(written);
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // Standard output may have been left non-blocking by another program: wait until it
      // takes more.
      if (stoppable) continue;
      struct pollfd ready {
        descriptor_, POLLOUT, 0
      };
      ::poll(&ready, 1, -1);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else {
      error_ = written < 0 ? errno : EIO;
    }
  }
}

int OutputFile::LinkIntoPlace() {
  const std::string self = "/proc/self/fd/" + std::to_string(descriptor_);
  const auto link = [&self](const std::string& to) {
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0
                                                                                          : errno;
  };
  const int error = link(finalPath_);
  if (error != EEXIST) return error;
  // A link cannot replace a file: the file gets a hidden name first, then is renamed onto the
  // path, which replaces the old file in one step.
  int hiddenError = 0;
  const auto hidden =
      CreateUnderHiddenName(FolderOf(finalPath_), NameOf(finalPath_), link, hiddenError);
  if (!hidden) return hiddenError;
  const int renameError = ::rename(hidden->c_str(), finalPath_.c_str()) == 0 ? 0 : errno;
  if (renameError != 0) ::unlink(hidden->c_str());
  ForgetHiddenName(*hidden);
  return renameError;
}

std::optional<core::FileProblem> OutputFile::PutInPlace() {
  if (kind_ == Kind::None) return Problem(EBADF);
  Flush();
  if (error_ == 0 && kind_ == Kind::Unnamed) error_ = LinkIntoPlace();
  if (error_ == 0 && kind_ == Kind::Hidden) {
    if (::rename(hiddenPath_.c_str(), finalPath_.c_str()) == 0) {
      ForgetHiddenName(hiddenPath_);
      hiddenPath_.clear();
    } else {
      error_ = errno;
    }
  }
  if (error_ != 0) {
    const int error = error_;
    Discard();
    return Problem(error);
  }
  // The descriptor now names the file in place, its offset at the file's end.
  kind_ = Kind::Straight;
  return std::nullopt;
}

std::optional<core::FileProblem> OutputFile::Commit() {
  if (kind_ == Kind::None) return Problem(EBADF);
  Flush();
  if (error_ == 0 && kind_ == Kind::Unnamed) error_ = LinkIntoPlace();
  if (ownsDescriptor_ && ::close(descriptor_) != 0 && error_ == 0) error_ = errno;
  ownsDescriptor_ = false;
  descriptor_ = -1;
  if (error_ == 0 && kind_ == Kind::Hidden) {
    if (::rename(hiddenPath_.c_str(), finalPath_.c_str()) == 0) {
      ForgetHiddenName(hiddenPath_);
      hiddenPath_.clear();
    } else {
      error_ = errno;
    }
  }
  const int error = error_;
  Discard();
  return error != 0 ? Problem(error) : std::nullopt;
}

void OutputFile::Discard() {
  if (ownsDescriptor_) ::close(descriptor_);
  ownsDescriptor_ = false;
  descriptor_ = -1;
  if (!hiddenPath_.empty()) {
    ::unlink(hiddenPath_.c_str());
    ForgetHiddenName(hiddenPath_);
    hiddenPath_.clear();
  }
  kind_ = Kind::None;
  buffer_.clear();
}

std::optional<core::FileProblem> OutputFile::Problem(int errorNumber) const {
  return core::ProblemFromErrno(ShownPath(path_), errorNumber);
}

}  // namespace core
