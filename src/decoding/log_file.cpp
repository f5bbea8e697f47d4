#include "decoding/log_file.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

namespace decoding {

namespace {
constexpr std::size_t BlockSize = 256 * 1024;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
}  // namespace

std::optional<FileProblem> ScanLogFile(const std::string& path, FrameTextSink& sink) {
  errno = 0;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return ProblemFromErrno(path, errno);
  std::setvbuf(file.get(), nullptr, _IONBF, 0);  // we read whole blocks; no second buffer

  LogScanner scanner(sink);
  std::vector<char> block(BlockSize);
  for (;;) {
    errno = 0;
    const std::size_t count = std::fread(block.data(), 1, block.size(), file.get());
    // A folder opens fine on Linux; its first read fails with EISDIR.
    if (std::ferror(file.get())) return ProblemFromErrno(path, errno);
    scanner.Feed({block.data(), count});
    if (count < block.size()) break;
  }
  scanner.Finish();
  return std::nullopt;
}

}  // namespace decoding
