#pragma once

// Reading an opened log file into a fresh frame table on a worker thread, so that the window stays
// responsive while a long log loads: it paints, its progress moves and Cancel and Esc reach it.

#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "archive/archive_reader.h"
#include "core/file_problem.h"
#include "core/frame_table.h"
#include "core/log_file.h"
#include "core/log_follow.h"
#include "core/tlm_report_writer.h"

namespace app {

// Everything one log load reads with and into. Handed whole to the worker thread and handed back
// whole when the reading ends: while it reads, no other thread touches any of it.
struct LogLoad {
  // The log as opened: `follower` for a followed log (which goes on following it afterwards),
  // else `reader`; or, for a mission archive, `archive` alone, read in archive order.
  std::unique_ptr<core::LogFileReader> reader;
  std::unique_ptr<core::LogFollower> follower;
  std::unique_ptr<archive::ArchiveReader> archive;
  // The report the stored frames' lines go to while it is written; none while it is off.
  std::unique_ptr<core::TlmReportWriter> report;
  core::FrameTable frames;  // the fresh table, of the limit of the one on show
  // Filled by the reading.
  core::LoadTally tally;
  std::optional<core::FileProblem> readProblem;  // the log could not be read to its end
  std::int64_t lastArchiveId = 0;  // the archive's last frame read, its follow's start
  bool cancelled = false;

  // Where the text read stands in the file, for the frame table.
  const core::TextPlaceSource& Places() const {
    return follower ? static_cast<const core::TextPlaceSource&>(*follower) : *reader;
  }
  std::uint64_t SizeAtOpen() const {
    return follower ? follower->SizeAtOpen() : reader->SizeAtOpen();
  }
  bool LooksLikeUtf16WithoutMark() const {
    return follower ? follower->LooksLikeUtf16WithoutMark() : reader->LooksLikeUtf16WithoutMark();
  }
};

// One reading at a time on a thread of its own. Progress and the end come back as signals on the
// thread this object lives on (the window's).
class LogReaderThread : public QObject {
  Q_OBJECT

 public:
  LogReaderThread() = default;
  // A reading under way is cancelled and waited for; its load is dropped.
  ~LogReaderThread() override;
  LogReaderThread(const LogReaderThread&) = delete;
  LogReaderThread& operator=(const LogReaderThread&) = delete;

  // Reads every frame line of `load`'s log into its table, each stored frame's block written to
  // its report (a followed log through core::FrameTableLoader, any other on every processor
  // through core::LoadLog), or every frame of its archive (progress then counts frame ids, not
  // bytes), then sends finished with the load. A reading that was
  // under way is dropped first (Abandon).
  void Start(std::unique_ptr<LogLoad> load);

  // Stops the reading after the block in hand; finished then comes with `cancelled` set. Called
  // before Start, it stops the reading that Start begins.
  void Cancel() { cancelled_ = true; }

  // Cancels the reading under way and waits for it; it sends nothing more.
  void Abandon();

  bool Running() const { return thread_.joinable(); }

 signals:
  // `bytesRead` bytes of the log are read; sent a few dozen times a second at most.
  void progress(qint64 bytesRead);
  // The reading ended, whole, failed or cancelled; `load` is the window's again.
  void finished(std::shared_ptr<app::LogLoad> load);

 private:
  void Read(LogLoad& load, std::uint64_t generation);
  void ReadArchive(LogLoad& load, const std::function<bool(std::uint64_t)>& onBlock);

  std::thread thread_;
  std::atomic<bool> cancelled_ = false;
  // Counts the readings started; the end of one that was dropped is not delivered.
  std::uint64_t generation_ = 0;
};

}  // namespace app
