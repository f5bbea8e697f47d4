#pragma once

// Following a log that another program keeps appending to: its frames as their lines complete.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/file_problem.h"
#include "core/frame_lines.h"
#include "core/log_file.h"

namespace core {

// Reads a log as it grows: what it holds at first, then what is appended, each time from where
// the last reading stopped, never reading a byte twice. Only whole lines are scanned: a last line
// whose line end has not come yet is not a frame yet, and waits (at most one line is held) until
// its end arrives. Frames reach the sink given to each reading as a LogScanner reports them, their
// places counted from the start of the log's text.
class LogFollower final : private FrameTextSink {
 public:
  LogFollower() = default;
  LogFollower(const LogFollower&) = delete;
  LogFollower& operator=(const LogFollower&) = delete;

  // Opens the log at `path` as LogFileReader::Open does. One follower follows one log: reading it
  // again from its start takes a new follower.
  std::optional<FileProblem> Open(
      const std::string& path,
      LogFileReader::Accepting accepting = LogFileReader::Accepting::RegularFilesOnly);

  // Reads the text that is in the log now and hands the frames of the lines it completes to
  // `sink`, in order. `onBlock`, when given, is told the bytes read so far after each block; when
  // it returns false the reading stops there (the next reading goes on from there). Returns a read
  // problem, the frames before it handed on.
  std::optional<FileProblem> ReadNew(FrameTextSink& sink,
                                     const std::function<bool(std::uint64_t)>& onBlock = {});

  // What the file at the log's path did since it was opened (LogFileReader::CheckFile).
  LogFileReader::Change CheckFile() const { return reader_.CheckFile(); }
  // The reader, for where the text stands in the file (TextStartInFile) and the bytes read.
  const LogFileReader& Reader() const { return reader_; }

 private:
  void FrameStart(std::uint64_t textOffset) override { target_->FrameStart(textOffset); }
  void FramePiece(std::string_view piece) override { target_->FramePiece(piece); }
  void FrameEnd() override { target_->FrameEnd(); }

  LogFileReader reader_;
  LogScanner scanner_{*this};
  FrameTextSink* target_ = nullptr;  // the sink of the reading under way
  std::string carry_;                // the start of a line whose end has not come yet
};

}  // namespace core
