#pragma once

// Reading a received-frames log file from disk.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_problem.h"
#include "core/frame_lines.h"
#include "core/log_text_decoder.h"

namespace core {

// How much of a log file is read at once, by a LogFileReader and by a LogFollower.
inline constexpr std::size_t LogBlockSize = 256 * 1024;

// Reads a log file in fixed-size blocks through a LogTextDecoder and a LogScanner, so memory stays
// flat whatever the file's size. The file is only read, never changed.
class LogFileReader final : public TextPlaceSource {
 public:
  // What Open accepts besides a regular file. A device (/dev/zero never ends, a terminal waits
  // for typing), a socket and a folder are refused either way.
  enum class Accepting : std::uint8_t {
    RegularFilesOnly,  // the window: a pipe could keep it waiting for ever
    Pipes,             // the command line: a pipe or FIFO is read to its end, as Unix tools do
  };

  LogFileReader();
  ~LogFileReader();
  LogFileReader(const LogFileReader&) = delete;
  LogFileReader& operator=(const LogFileReader&) = delete;

  // Opens the file and reads its first block, so that a file that cannot be read at all (missing,
  // no rights, a folder, not a file) is known before anything else happens; the open never waits
  // for a FIFO's writer when pipes are not accepted. An empty file is no problem. Problems: the
  // system's reason ("Is a directory" for a folder), or, of kind NotAFile, "is not a regular
  // file" (RegularFilesOnly) and "is neither a regular file nor a pipe" (Pipes) for anything else
  // that is refused.
  std::optional<FileProblem> Open(const std::string& path,
                                  Accepting accepting = Accepting::RegularFilesOnly);

  // The size of the opened regular file when it was opened; 0 for a pipe.
  std::uint64_t SizeAtOpen() const { return sizeAtOpen_; }

  // Reports the frame text of every frame line of the opened file to `sink`, to the end of the
  // file. On a read error the frames before it have reached the sink and the problem is returned.
  // A regular file that ends before the size it had at Open, or (when it had a size then: files
  // under /proc have none) ends up shorter than what was read, changed under the reader: that is
  // a problem too, of kind Shrank ("became shorter while it was read"), after the frames read.
  // `onBlock`, when given, is told the number of bytes read so far after each block; when it
  // returns false the reading stops there, without ending the last line and without a problem
  // (the caller knows why it asked).
  std::optional<FileProblem> ScanInto(FrameTextSink& sink,
                                      const std::function<bool(std::uint64_t)>& onBlock = {});

  // For readers that cut the text themselves: the next piece of the opened file's text (its bytes
  // through the LogTextDecoder, about one block of the file), valid until the next call. Empty
  // text is the end of the file, together with the problem of a file that became shorter, as
  // ScanInto finds it. A read error gives its problem and empty text before the end.
  std::optional<FileProblem> NextText(std::string_view& text);

  // For a reader that follows a log another program keeps appending to: the next piece of the
  // text that is in the file now, as NextText gives it; empty text when nothing more is there yet.
  // The end of what is there is no end of the file: the text decoder keeps a byte or a character
  // cut by it for the bytes to come. A read error gives its problem and empty text.
  std::optional<FileProblem> NextTextSoFar(std::string_view& text);

  // What the file at the opened path did since it was opened, for a follower.
  enum class Change : std::uint8_t {
    None,       // it is the same file, and no shorter than what was read
    Truncated,  // it is shorter than what was read: written again from its start
    Replaced,   // the path names another file now (a log rotated, or saved anew)
    Gone,       // the path names no file any more
  };
  Change CheckFile() const;

  // The file's bytes read so far.
  std::uint64_t BytesRead() const { return bytesRead_; }
  // True once NextText has given the end of the file's text.
  bool AtEnd() const { return ended_; }
  // Where the file's text starts in the file when it is the file's bytes as they stand
  // (LogTextDecoder::TextStartInFile), once text has been read; nothing for UTF-16.
  std::optional<std::uint64_t> TextStartInFile() const override {
    return decoder_.TextStartInFile();
  }
  // The open file's descriptor (-1 before Open), for a reader of its own to duplicate: a frame
  // table reads the lines of its frames back through it.
  int Descriptor() const override { return descriptor_; }
  // LogTextDecoder::LooksLikeUtf16WithoutMark of the bytes read so far.
  bool LooksLikeUtf16WithoutMark() const { return decoder_.LooksLikeUtf16WithoutMark(); }

 private:
  std::optional<FileProblem> ReadBlock();
  std::optional<FileProblem> CheckNotShorter() const;

  int descriptor_ = -1;
  bool regularFile_ = false;
  std::uint64_t sizeAtOpen_ = 0;  // a regular file's size when it was opened
  std::string path_;
  std::vector<char> block_;
  std::size_t blockBytes_ = 0;  // bytes of the block in hand; the first is read by Open
  bool blockTaken_ = false;     // NextText has decoded the block in hand: the next is read first
  bool ended_ = false;          // NextText has given the end of the file's text
  LogTextDecoder decoder_;
  std::uint64_t bytesRead_ = 0;
};

}  // namespace core
