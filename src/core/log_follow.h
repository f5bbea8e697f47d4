#pragma once

// Following a log that another program keeps appending to, rotates, truncates or writes anew:
// its frames as their lines complete, each exactly once.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_problem.h"
#include "core/frame_lines.h"
#include "core/log_file.h"
#include "core/log_text_decoder.h"

namespace core {

// What happened to a followed log, besides growing. Every front end says it with
// FollowEventText, so the window and the command line word it alike.
enum class FollowEvent : std::uint8_t {
  Gone,         // its name names no file (deleted, or renamed away with nothing in its place)
  Back,         // a file is under its name again after it was gone
  Truncated,    // it is shorter than what was read: cut, maybe written again from its start
  WrittenAnew,  // the bytes read are no longer there, though it is no shorter (`cp new log`)
  Replaced,     // its name names another file (rotated, or saved anew under a new inode)
};

// What a follower says of `event`, after the log's name: "is gone; waiting for it to come back",
// "is back; read from its start", "was truncated; read again from its start", "was written anew;
// read again from its start", "was replaced; the new file read from its start".
std::string_view FollowEventText(FollowEvent event);

// A file on a device, as stat tells it; two paths with the same identity are one file.
struct FileIdentity {
  dev_t Device = 0;
  ino_t Inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of the file at `path` (links followed), or nothing when there is none.
std::optional<FileIdentity> IdentityOfPath(const std::string& path);
// The identity of the file open on `descriptor`, or nothing when it is not open.
std::optional<FileIdentity> IdentityOfDescriptor(int descriptor);

// Follows the log at one path, by its name, as `tail -F` does, with this contract: every line
// that was complete in the log at any moment is handed on exactly once, in the order the log
// holds it; nothing is made up (a line never joins bytes of two versions of the log); nothing is
// lost.
// - Only whole lines are scanned. The last line of a regular file, while its line end has not
//   come, is not held in memory at all: its bytes stay in the file, and once its end comes they
//   are read again from there and handed on in blocks, so memory stays bounded (two blocks)
//   whatever is appended.
// - Rotation (the name names another file, or none): the file already open is read to its end
//   through its descriptor first, its unfinished last line dropped; then the new file is read
//   from its start (Replaced, or Gone and later Back).
// - Truncated or written anew in place: the first and the last bytes read (up to 4 KiB each)
//   are kept and compared with the file at every look, so a text written over the old one is
//   seen even when the file grew meanwhile; the file is then read again from its start and an
//   unfinished last line of the old text is dropped. A log that merely grew by whole lines of
//   the same start is no change.
// - A pipe or FIFO (accepted with Accepting::Pipes) is read as its bytes come, never waiting on
//   a writer in open or read; its end is the end of the log, which ends its last line as a plain
//   reading does. A pipe's unfinished line is held up to MaxKeptPipeLine bytes, then handed on
//   as it comes.
// Frames reach the sink given to Look as a LogScanner reports them, their places counted from
// the start of the current file's text (see TextStartInFile). Not thread-safe; one thread looks.
class LogFollower final : public TextPlaceSource, private FrameTextSink {
 public:
  // The most of an unfinished line of a pipe held before it is handed on piece by piece.
  static constexpr std::size_t MaxKeptPipeLine = 64 * 1024;

  LogFollower() = default;
  ~LogFollower();
  LogFollower(const LogFollower&) = delete;
  LogFollower& operator=(const LogFollower&) = delete;

  // Opens the log at `path` for following, refusing what LogFileReader::Open refuses with the
  // same problems, but never waiting: a FIFO is opened without waiting for its writer.
  std::optional<FileProblem> Open(
      const std::string& path,
      LogFileReader::Accepting accepting = LogFileReader::Accepting::RegularFilesOnly);

  // A file the log must never become while it is followed (the output being written, the limits
  // file), `role` naming it in the problem ("the output o.tlm"). Look then fails as soon as the
  // log's name leads to it, before reading a byte of it.
  void Refuse(FileIdentity file, std::string role);

  // How one Look ended.
  enum class Outcome : std::uint8_t {
    CaughtUp,  // every whole line there is now has been handed on
    Event,     // something happened to the log (Step::Event); nothing of a new text read yet
    Stopped,   // `blockDone` asked to stop; the next Look goes on from there
    Ended,     // a pipe's writer closed it: the log is over, its last line ended
    Failed,    // a read failed, or the log became a refused file (Step::Problem)
  };
  struct Step {
    Outcome Result = Outcome::CaughtUp;
    FollowEvent Event = FollowEvent::Gone;
    std::optional<FileProblem> Problem;
  };

  // Looks at the log once: first for what happened to it (rotation, truncation, a new text; then
  // the Event is returned, and the next Look reads the new text from its start, its frames
  // counted from 0 again), else hands the frames of the whole lines there are to `sink`, in order.
  // `blockDone`, when given, is told the bytes of the current file read so far after each block
  // of whole lines, and while a long line is read again once its end came; when it returns false
  // after a block, the Look stops there, between two lines.
  Step Look(FrameTextSink& sink, const std::function<bool(std::uint64_t)>& blockDone = {});

  // Waits at most `milliseconds` for something new: on a pipe until bytes or its end come, on a
  // file for the time given. A signal whose handler returns ends the wait early.
  void Wait(int milliseconds) const;

  // Where the current file's text starts in it (LogTextDecoder::TextStartInFile).
  std::optional<std::uint64_t> TextStartInFile() const override;
  // The descriptor of the file followed now (-1 while the log is gone).
  int Descriptor() const override { return descriptor_; }
  // The size of the regular file when it was opened (or read again from its start); 0 for a pipe.
  std::uint64_t SizeAtOpen() const { return sizeAtOpen_; }
  // The bytes of the current file read so far.
  std::uint64_t BytesRead() const { return searched_; }
  // LogTextDecoder::LooksLikeUtf16WithoutMark of the current file's lines read so far.
  bool LooksLikeUtf16WithoutMark() const { return decoder_.LooksLikeUtf16WithoutMark(); }
  // The path given to Open.
  const std::string& Path() const { return path_; }

 private:
  void FrameStart(std::uint64_t textOffset) override { target_->FrameStart(textOffset); }
  void FramePiece(std::string_view piece) override { target_->FramePiece(piece); }
  void FrameEnd() override { target_->FrameEnd(); }

  std::optional<FileProblem> OpenDescriptor();
  void CloseDescriptor();
  void StartText();
  std::optional<Step> CheckName();
  std::optional<FollowEvent> CheckText();
  std::optional<Step> RefusedIdentity(const std::optional<FileIdentity>& identity) const;
  Step ReadFile(const std::function<bool(std::uint64_t)>& blockDone);
  Step ReadPipe(const std::function<bool(std::uint64_t)>& blockDone);
  std::size_t LineEndsBefore(std::string_view bytes, std::uint64_t fileOffset) const;
  std::optional<FileProblem> FeedFile(std::uint64_t from, std::uint64_t to);
  void FeedPipeText(std::string_view text);
  void Scan(std::string_view bytes);
  void KeepWhatWasRead();
  std::optional<FileProblem> ReadAt(std::uint64_t offset, std::vector<char>& into,
                                    std::size_t& got) const;

  std::string path_;
  LogFileReader::Accepting accepting_ = LogFileReader::Accepting::RegularFilesOnly;
  int descriptor_ = -1;
  bool regularFile_ = false;
  FileIdentity identity_;
  bool gone_ = false;  // the name named no file at the last look; said once
  std::vector<std::pair<FileIdentity, std::string>> refused_;

  std::uint64_t sizeAtOpen_ = 0;
  std::uint64_t fed_ = 0;              // the file's bytes handed to the scanner: whole lines
  std::uint64_t searched_ = 0;         // the file's bytes read: fed_, then a line without its end
  std::string keptStart_;              // the first bytes read, to compare at each look
  std::string keptEnd_;                // the last bytes read (before searched_)
  LogTextDecoder decoder_;             // the text decoder after fed_
  std::optional<LogScanner> scanner_;  // made anew for every text read from its start
  FrameTextSink* target_ = nullptr;    // the sink of the Look under way
  const std::function<bool(std::uint64_t)>* blockDone_ = nullptr;  // and its blockDone
  std::vector<char> block_;
  std::vector<char> again_;    // the bytes of a line read again once its end came
  std::string pipeLine_;       // a pipe's unfinished line, up to MaxKeptPipeLine
  bool pipeLineOpen_ = false;  // the scanner holds the start of a pipe's unfinished line
};

}  // namespace core
