#pragma once

// Adding the frames of logs to an archive, one transaction a log (or a batch of a growing log).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/frame_keys.h"
#include "archive/sqlite_database.h"
#include "core/file_problem.h"

namespace archive {

// The frames of one log: those the archive did not hold yet, and those it held already (heard
// before, by another station or in another log, or twice in this one).
struct ImportCounts {
  std::int64_t New = 0;
  std::int64_t Known = 0;
};

// Writes frames into one archive. Every change happens inside a transaction that Commit ends, so
// a failure, RollBack, a crash or kill -9 leave the archive as it was before Begin; readers (WAL)
// see whole transactions only. Other processes may import into the same archive in turn: a
// transaction waits for theirs to end and learns the frames they added.
class ArchiveWriter {
 public:
  // Opens the archive at `path` for writing, making a new one when the file is missing or empty
  // (OpenArchive's refusals apply).
  std::optional<core::FileProblem> Open(const std::string& path);

  // Begins the import of the log named `logPath` (as the log table keeps it): a transaction with
  // the log's row, its size and counts written by Commit.
  std::optional<core::FileProblem> BeginLog(const std::string& logPath);
  // Begins a further transaction of frames of the log of the last BeginLog (a log followed as it
  // grows): Commit then updates that log's row.
  std::optional<core::FileProblem> BeginMore();

  // Adds one frame of the log, its text from the marker on, found on line `lineNumber` (from 1):
  // a frame the archive does not hold becomes its next row; a frame it holds counts one
  // reception more and keeps its first log and line. A failure is kept for Commit.
  void AddFrame(std::string_view frameText, std::int64_t lineNumber);

  // Writes the log's size (`logSize` bytes) and its counts, and commits. On a failure, the
  // transaction is rolled back and the problem, naming the archive, returned.
  std::optional<core::FileProblem> Commit(std::uint64_t logSize);
  // Ends the transaction without a trace of it.
  void RollBack();

  // True when the archive holds no log at all: a new archive that no import has gone into yet.
  // False when it cannot tell.
  bool HoldsNoLog();

  // The counts of the log's frames committed so far, and those of the transaction under way.
  ImportCounts Committed() const { return committed_; }
  ImportCounts Pending() const { return pending_; }

 private:
  std::optional<core::FileProblem> Begin();
  std::optional<core::FileProblem> LearnNewFrames();
  void WriteReceptions();
  void Fail(const std::string& reason);

  std::string path_;
  Database database_;
  Statement insertFrame_;
  Statement addReception_;
  Statement framesAfter_;
  Statement insertLog_;
  Statement updateLog_;
  FrameKeys keys_;
  // The receptions the transaction adds to known frames, by id, written in id order by Commit:
  // in that order the rows are visited page after page instead of all over the file.
  std::vector<std::uint32_t> addedReceptions_;
  std::vector<std::int64_t> receivedAgain_;  // the ids with added receptions
  std::int64_t lastKnownId_ = 0;             // keys_ holds every frame up to this id
  std::int64_t logId_ = 0;
  ImportCounts committed_;
  ImportCounts pending_;
  std::optional<std::string> failure_;  // of the transaction under way
};

}  // namespace archive
