#pragma once

// Reading a received-frames log file from disk.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/file_problem.h"
#include "core/frame_lines.h"

namespace core {

// Reads a log file in fixed-size blocks through a LogScanner, so memory stays flat whatever the
// file's size. The file is only read, never changed.
class LogFileReader {
 public:
  LogFileReader();
  ~LogFileReader();

  // Opens the file and reads its first block, so that a file that cannot be read at all (missing,
  // no rights, a folder) is known before anything else happens. An empty file is no problem.
  std::optional<FileProblem> Open(const std::string& path);

  // Reports the frame text of every frame line of the opened file to `sink`, to the end of the
  // file. On a read error the frames before it have reached the sink and the problem is returned.
  // `onBlock`, when given, is told the number of bytes read so far after each block.
  std::optional<FileProblem> ScanInto(FrameTextSink& sink,
                                      const std::function<void(std::uint64_t)>& onBlock = {});

 private:
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::unique_ptr<std::FILE, FileCloser> file_;
  std::string path_;
  std::vector<char> block_;
  std::size_t blockBytes_ = 0;  // bytes of the block in hand; the first is read by Open
  std::uint64_t bytesRead_ = 0;
  bool atEnd_ = false;
};

}  // namespace core
