#pragma once

// Reading a received-frames log file from disk.

#include <optional>
#include <string>

#include "decoding/file_problem.h"
#include "decoding/frame_lines.h"

namespace decoding {

// Reads the file at `path` in fixed-size blocks through a LogScanner into `sink`, so memory stays
// flat whatever the file's size. The file is only read, never changed. Returns the problem when
// the file cannot be opened or read (missing, no rights, a folder); frames reported before a read
// error have reached the sink. An empty file is no problem: it has no frame.
std::optional<FileProblem> ScanLogFile(const std::string& path, FrameTextSink& sink);

}  // namespace decoding
