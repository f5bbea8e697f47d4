#include "core/output_file.h"

#include <cerrno>

namespace core {

namespace {
constexpr std::size_t WriteBufferSize = 1 << 20;
}

OutputFile::~OutputFile() { Discard(); }

std::optional<core::FileProblem> OutputFile::Open(const std::string& path) {
  Discard();
  path_ = path;
  // "x": never reuse a file that is already there; try the next name instead.
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath_ = path + ".part" + (attempt == 0 ? "" : std::to_string(attempt));
    errno = 0;
    file_ = std::fopen(tempPath_.c_str(), "wbx");
    if (file_ != nullptr) break;
    if (errno != EEXIST) return core::ProblemFromErrno(path, errno);
  }
  if (file_ == nullptr) return core::ProblemFromErrno(path, EEXIST);
  // Our own buffer gathers the many small writes; the file gets them in large blocks.
  std::setvbuf(file_, nullptr, _IONBF, 0);
  buffer_.reserve(WriteBufferSize);
  error_ = 0;
  return std::nullopt;
}

void OutputFile::Write(std::string_view bytes) {
  if (file_ == nullptr || error_ != 0) return;
  if (buffer_.size() + bytes.size() > WriteBufferSize) {
    Flush();
    if (bytes.size() >= WriteBufferSize) {
      WriteToFile(bytes);
      return;
    }
  }
  buffer_.append(bytes);
}

void OutputFile::Flush() {
  WriteToFile(buffer_);
  buffer_.clear();
}

void OutputFile::WriteToFile(std::string_view bytes) {
  if (error_ != 0 || bytes.empty()) return;
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
    error_ = errno != 0 ? errno : EIO;
  }
}

std::optional<core::FileProblem> OutputFile::Commit() {
  if (file_ == nullptr) return core::ProblemFromErrno(path_, EBADF);
  Flush();
  errno = 0;
  if (std::fflush(file_) != 0 && error_ == 0) error_ = errno != 0 ? errno : EIO;
  errno = 0;
  if (std::fclose(file_) != 0 && error_ == 0) error_ = errno != 0 ? errno : EIO;
  file_ = nullptr;
  if (error_ == 0) {
    errno = 0;
    if (std::rename(tempPath_.c_str(), path_.c_str()) != 0) error_ = errno != 0 ? errno : EIO;
  }
  if (error_ != 0) {
    std::remove(tempPath_.c_str());
    tempPath_.clear();
    return core::ProblemFromErrno(path_, error_);
  }
  tempPath_.clear();
  return std::nullopt;
}

void OutputFile::Discard() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  buffer_.clear();
  if (!tempPath_.empty()) {
    std::remove(tempPath_.c_str());
    tempPath_.clear();
  }
}

}  // namespace core
