#include "core/log_file.h"

#include <cerrno>

namespace core {

namespace {
constexpr std::size_t BlockSize = 256 * 1024;
}  // namespace

LogFileReader::LogFileReader() = default;
LogFileReader::~LogFileReader() = default;

std::optional<FileProblem> LogFileReader::Open(const std::string& path) {
  path_ = path;
  errno = 0;
  file_.reset(std::fopen(path.c_str(), "rb"));
  if (!file_) return ProblemFromErrno(path, errno);
  std::setvbuf(file_.get(), nullptr, _IONBF, 0);  // whole blocks are read; no second buffer
  block_.resize(BlockSize);
  errno = 0;
  blockBytes_ = std::fread(block_.data(), 1, block_.size(), file_.get());
  // A folder opens fine on Linux; its first read fails with EISDIR.
  if (std::ferror(file_.get())) return ProblemFromErrno(path, errno);
  atEnd_ = blockBytes_ < block_.size();
  return std::nullopt;
}

std::optional<FileProblem> LogFileReader::ScanInto(
    FrameTextSink& sink, const std::function<void(std::uint64_t)>& onBlock) {
  if (!file_) return ProblemFromErrno(path_, EBADF);
  LogScanner scanner(sink);
  const auto feed = [&] {
    scanner.Feed({block_.data(), blockBytes_});
    bytesRead_ += blockBytes_;
    if (onBlock) onBlock(bytesRead_);
  };
  feed();
  while (!atEnd_) {
    errno = 0;
    blockBytes_ = std::fread(block_.data(), 1, block_.size(), file_.get());
    if (std::ferror(file_.get())) return ProblemFromErrno(path_, errno);
    feed();
    atEnd_ = blockBytes_ < block_.size();
  }
  scanner.Finish();
  return std::nullopt;
}

}  // namespace core
