#pragma once

// Loading a log into a frame table on several threads, its report written in the same pass.

#include <optional>

#include "core/file_problem.h"
#include "core/frame_table.h"
#include "core/log_file.h"
#include "core/parallel_decode.h"
#include "core/tlm_report_writer.h"

namespace core {

// How a load of a log went.
struct LogLoadResult {
  LoadTally Tally;
  // What stopped the reading before the log's end (a read error, a file that became shorter).
  std::optional<FileProblem> Problem;
};

// Loads every frame line of the opened `log` into `table`, afresh, exactly as a
// FrameTableLoader(table, report, &log) fed by `log.ScanInto` does: the same frames in the same
// order, each with its place in the log (or its text), the same tally, and the report blocks of
// the stored frames alone, byte for byte. The difference is the work's place: the lines are found,
// the frames decoded and their report blocks made on `threads` threads by DecodeLog, and handed to
// the table and the report in file order on the calling thread. `report`, when given, is an open
// report. `onProgress` is DecodeLog's: once it
// returns false the load stops there, the table holding the frames delivered so far. Memory beyond
// the table's stays flat: a few blocks of 128 KiB with their frames and report text.
LogLoadResult LoadLog(LogFileReader& log, FrameTable& table, TlmReportWriter* report, int threads,
                      const DecodeProgress& onProgress = {});

}  // namespace core
