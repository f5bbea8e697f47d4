#pragma once

// Finding frame lines: cutting log-file bytes and pasted text into lines, and the marker search.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// The position of the first FrameMarker in `line`, or npos. Any position of a line of any length.
std::size_t FindFrameMarker(std::string_view line);

// The frame text of `line` (from its first marker to its end), or an empty view when the line
// holds no marker. A second marker in the line is merely part of the frame text.
std::string_view FrameTextOf(std::string_view line);

// Finds the line ends of a text from left to right. A line ends at CR LF, at a lone CR or at a
// lone LF: logs written by Unix tools end their lines in LF, the receiving software in CR LF, and
// no receiver writes either byte inside a frame line. Each search goes on from the last find of
// its byte, so walking a whole text reads every byte at most twice, whatever mix of ends it holds.
class LineEndFinder {
 public:
  explicit LineEndFinder(std::string_view text)
      : text_(text), nextCr_(text.find('\r')), nextLf_(text.find('\n')) {}

  // The position of the first CR or LF at or after `from`, or npos when there is none.
  std::size_t Next(std::size_t from) {
    if (nextCr_ < from) nextCr_ = text_.find('\r', from);
    if (nextLf_ < from) nextLf_ = text_.find('\n', from);
    return nextCr_ < nextLf_ ? nextCr_ : nextLf_;
  }

  // Where the line after the line end at `end` starts: past CR LF as one end, past a lone CR or
  // LF otherwise.
  std::size_t After(std::size_t end) const {
    const bool crLf = text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n';
    return end + (crLf ? 2 : 1);
  }

 private:
  std::string_view text_;
  std::size_t nextCr_;
  std::size_t nextLf_;
};

// Calls onLine(std::string_view) for each line of `text`: pasted text, settings files and log
// bytes held in memory are all cut this way. A line ends at CR LF, a lone CR or a lone LF
// (LineEndFinder). The last line needs no line end; text that ends with a line end has no empty
// line after it, and empty text has no line.
template <typename OnLine>
void ForEachLine(std::string_view text, OnLine&& onLine) {
  LineEndFinder ends(text);
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = ends.Next(start);
    if (end == std::string_view::npos) {
      onLine(text.substr(start));
      return;
    }
    onLine(text.substr(start, end - start));
    start = ends.After(end);
  }
}

// The length of the longest prefix of log text `bytes` that consists of whole lines, each with
// its line end (LineEndFinder), and holds at most `maxLines` of them (at least 1); 0 when `bytes`
// holds no line end. A CR that is the last byte counts as a line end: a LF after it then starts
// the next part as an empty line, as it does between two blocks fed to one LogScanner. Cutting
// a log there lets separate LogScanners read its parts and find exactly the frames one scanner
// finds.
std::size_t WholeLinesLength(std::string_view bytes, std::size_t maxLines);

// What a LogScanner reports. Each frame arrives as FrameStart, then one or more pieces of its
// frame text, in order, then one FrameEnd; the pieces joined are the frame text exactly. A piece
// is valid only during the call.
class FrameTextSink {
 public:
  // A frame's text begins `textOffset` bytes after the first byte fed to the scanner (or, from a
  // parallel decoding, after the start of the log's text). Sinks that need no place ignore it.
  virtual void FrameStart(std::uint64_t /*textOffset*/) {}
  virtual void FramePiece(std::string_view piece) = 0;
  virtual void FrameEnd() = 0;

 protected:
  ~FrameTextSink() = default;
};

// Where the text fed to a LogScanner stands in its log file, for sinks that keep a frame's place
// in the file rather than its text.
class TextPlaceSource {
 public:
  // Where the text starts in the file when it is the file's bytes as they stand, so that byte n
  // of the text is byte n + TextStartInFile() of the file; nothing when the text is not the
  // file's bytes (UTF-16) or that is not known yet.
  virtual std::optional<std::uint64_t> TextStartInFile() const = 0;
  // The descriptor of the file the text is read from (-1 when none is open), for a reader of its
  // own to duplicate: a frame table reads the lines of its frames back through it.
  virtual int Descriptor() const = 0;

 protected:
  ~TextPlaceSource() = default;
};

// A sink for readers that need only the decoded part of each frame: it keeps the first
// DecodedFrameTextLength characters of the frame text, however long the line, and hands them to
// FrameHead when the frame ends.
class FrameHeadSink : public FrameTextSink {
 public:
  void FramePiece(std::string_view piece) final;
  void FrameEnd() final;

 protected:
  ~FrameHeadSink() = default;
  virtual void FrameHead(std::string_view head) = 0;

 private:
  std::string head_;
};

// Cuts log-file bytes, fed in blocks of any size, into lines as ForEachLine does and reports the
// frame text of every line that holds FrameMarker, the same frames wherever the blocks end (a CR
// LF split between two blocks ends the line and an empty one, which holds no frame). The last
// line needs no line end. Memory stays bounded whatever the line lengths:
// a line is never held whole; only the last 13 bytes of a line without a marker yet are kept, so
// a marker split across two blocks is still found.
class LogScanner {
 public:
  explicit LogScanner(FrameTextSink& sink) : sink_(sink) {}

  // Scans the next block of the file.
  void Feed(std::string_view block);
  // Ends the last line at the end of the file.
  void Finish();

 private:
  void ScanLineStart(std::string_view& segment, std::uint64_t segmentOffset);
  void EndLine();

  FrameTextSink& sink_;
  std::uint64_t fed_ = 0;  // the bytes fed before the current block
  bool inFrame_ = false;   // the current line's marker has been found
  std::string carry_;      // the tail of the current line while its marker is not found yet
};

}  // namespace core
