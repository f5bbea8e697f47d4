#pragma once

// Finding frame lines: cutting log-file bytes and pasted text into lines, and the marker search.

#include <cstddef>
#include <string>
#include <string_view>

namespace core {

// The position of the first FrameMarker in `line`, or npos. Any position of a line of any length.
std::size_t FindFrameMarker(std::string_view line);

// The frame text of `line` (from its first marker to its end), or an empty view when the line
// holds no marker. A second marker in the line is merely part of the frame text.
std::string_view FrameTextOf(std::string_view line);

// Calls onLine(std::string_view) for each line of pasted text. Only the pair CR LF separates lines;
// a lone CR or LF stays inside its line. An empty text has no line; otherwise n separators give
// n + 1 lines, the last one included even when it is empty.
template <typename OnLine>
void ForEachPastedLine(std::string_view text, OnLine&& onLine) {
  if (text.empty()) return;
  for (;;) {
    const std::size_t end = text.find("\r\n");
    if (end == std::string_view::npos) {
      onLine(text);
      return;
    }
    onLine(text.substr(0, end));
    text.remove_prefix(end + 2);
  }
}

// Calls onLine(std::string_view) for each line of file bytes held in memory, cut as log and
// settings files are: a line ends at CR LF or at a lone CR, and a lone LF is an ordinary
// character. The last line needs no line end; bytes that end with a line end have no empty line
// after it, and empty bytes have no line.
template <typename OnLine>
void ForEachFileLine(std::string_view bytes, OnLine&& onLine) {
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\r');
    onLine(bytes.substr(0, end));
    if (end == std::string_view::npos) return;
    bytes.remove_prefix(end + 1);
    if (!bytes.empty() && bytes.front() == '\n') bytes.remove_prefix(1);
  }
}

// What a LogScanner reports. Each frame arrives as one or more pieces of its frame text, in order,
// followed by one FrameEnd; the pieces joined are the frame text exactly. A piece is valid only
// during the call.
class FrameTextSink {
 public:
  virtual void FramePiece(std::string_view piece) = 0;
  virtual void FrameEnd() = 0;

 protected:
  ~FrameTextSink() = default;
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

// Cuts log-file bytes, fed in blocks of any size, into lines and reports the frame text of every
// line that holds FrameMarker. A line ends at CR LF or at a lone CR; a lone LF is an ordinary
// character. The last line needs no line end. Memory stays bounded whatever the line lengths:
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
  void ScanLineStart(std::string_view& rest);
  void EndLine();

  FrameTextSink& sink_;
  bool inFrame_ = false;  // the current line's marker has been found
  std::string carry_;     // the tail of the current line while its marker is not found yet
};

}  // namespace core
